#pragma once

// A bare VST3 host: it loads the built binary and drives the plug-in through the VST3
// interfaces alone, with no framework's hosting in between, for what hosts do that JUCE's own
// hosting does not. JUCE's host, for one, takes a restart request and returns at once, doing
// the work later on its message thread; other hosts do the work before they return.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <optional>
#include <string>

namespace kwephost
{
// The queryInterface of an object the host owns and hands the plug-in for a while: it answers
// for FUnknown and its one interface. Such objects outlive every use the plug-in makes of
// them, so their addRef and release count nothing.
template <typename Interface>
Steinberg::tresult queryHostObject (Interface* object, const Steinberg::TUID iid, void** obj)
{
    using Steinberg::FUnknownPrivate::iidEqual;

    if (iidEqual (iid, Steinberg::FUnknown::iid) || iidEqual (iid, Interface::iid))
    {
        *obj = object;
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

// The context the host hands both halves of the plug-in: a name, and no objects made for it
// (a component connected straight to its controller needs none).
class BareHostApplication final : public Steinberg::Vst::IHostApplication
{
public:
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override { return queryHostObject (this, iid, obj); }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// The built VST3's binary (never a copy installed where hosts look), loaded as a host loads a
// module: dlopen, its entry point, its factory.
class Vst3Module
{
public:
    Vst3Module();
    // Lets go of the factory and leaves the module (ModuleExit); see the definition for why the
    // binary stays loaded.
    ~Vst3Module();

    // Null when the module could not be loaded; error() says why.
    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    const std::string& error() const { return problem; }

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

private:
    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    std::string problem;
};

// One instance of the plug-in: its audio effect component and the separate controller that
// the component names, made from the module's factory, initialised with the host's context and
// connected to each other, the controller holding the host's component handler. Made and
// released on the host's UI thread, as hosts do.
class Vst3BareInstance
{
public:
    Vst3BareInstance (const Vst3Module& module, Steinberg::FUnknown* hostContext,
                      Steinberg::Vst::IComponentHandler* handler);
    // Disconnects, terminates and releases both halves.
    ~Vst3BareInstance();

    // False when an interface is missing or a call failed; error() says which.
    bool isValid() const { return processor() != nullptr; }
    const std::string& error() const { return problem; }

    Steinberg::Vst::IComponent* component() const { return audioEffect; }
    Steinberg::Vst::IEditController* controller() const { return editController; }
    Steinberg::Vst::IAudioProcessor* processor() const { return audioProcessor; }

    // The ID of the parameter that the controller lists under this title.
    std::optional<Steinberg::Vst::ParamID> parameterId (const std::u16string& title) const;

    // What a host sets before it activates the plug-in: the processing (real time, 32-bit
    // samples), one stereo bus each way, and those main buses switched on. False if the plug-in
    // refuses any of it.
    bool setUpStereo (double sampleRate, Steinberg::int32 maxSamplesPerBlock);

    Vst3BareInstance (const Vst3BareInstance&) = delete;
    Vst3BareInstance& operator= (const Vst3BareInstance&) = delete;

private:
    void fail (const std::string& what);

    Steinberg::Vst::IComponent* audioEffect = nullptr;
    Steinberg::Vst::IEditController* editController = nullptr;
    Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    bool componentInitialised = false;
    bool controllerInitialised = false;
    bool connected = false;
    std::string problem;
};
} // namespace kwephost
