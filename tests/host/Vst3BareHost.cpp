/*
 * Loads the built VST3 binary by hand and builds one plug-in instance from it through the VST3
 * interfaces alone. Vst3Module opens the bundle's shared object, calls its ModuleEntry and takes
 * the factory. Vst3BareInstance asks that factory for the first audio effect class, initialises
 * the component, then makes and initialises the controller the component names. It connects the
 * two both ways and gives the controller the host's handler. Each step records the first failure
 * and stops, and the destructors undo, in reverse order, only the steps whose flags or pointers
 * show they were done.
 */
#include "tests/host/Vst3BareHost.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/utsname.h>

namespace kwephost
{
namespace
{
using namespace Steinberg;

// Where a Linux VST3 bundle keeps the binary for this machine: Contents/<machine>-linux/,
// named as the bundle without its extension.
std::filesystem::path binaryInBundle (const std::filesystem::path& bundle)
{
    // The machine field of uname names the folder. For example, a bundle Foo.vst3 on an x86_64
    // machine gives Foo.vst3/Contents/x86_64-linux/Foo.so, because stem() drops the .vst3
    // extension.
    utsname machine {};

    // An empty path is the failure result; the module constructor checks for it and reports the
    // architecture as the cause.
    if (uname (&machine) != 0)
        return {};

    return bundle / "Contents" / (std::string (machine.machine) + "-linux") / (bundle.stem().string() + ".so");
}

template <typename Function>
Function symbolOf (void* library, const char* name)
{
    // dlsym yields null for a symbol the binary does not export, so every caller tests the cast
    // result before calling it.
    return reinterpret_cast<Function> (dlsym (library, name));
}

template <typename Interface>
Interface* interfaceOf (FUnknown* object)
{
    Interface* found = nullptr;

    // Under the FUnknown contract, a successful queryInterface hands back a new reference, so each
    // result must later be released on its own.
    if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&found)) != kResultOk)
        return nullptr;

    return found;
}

template <typename Interface>
void releaseAndClear (Interface*& object)
{
    // Clearing the pointer means a second call, or a destructor run after a failed set-up, does
    // nothing.
    if (object != nullptr)
        object->release();

    object = nullptr;
}
} // namespace

//==============================================================================
tresult PLUGIN_API BareHostApplication::getName (Vst::String128 name)
{
    constexpr std::u16string_view ours = u"KWEP bare test host";
    // The whole 128-unit buffer is zeroed first, so the shorter copied name is always followed by
    // a terminating null.
    std::fill_n (name, 128, Vst::TChar {});
    std::copy (ours.begin(), ours.end(), name);
    return kResultOk;
}

tresult PLUGIN_API BareHostApplication::createInstance (TUID, TUID, void** obj)
{
    *obj = nullptr;
    // The host makes no objects for the plug-in, and the out pointer is cleared so the caller
    // never reads a stale value.
    return kNotImplemented;
}

//==============================================================================
Vst3Module::Vst3Module()
{
    const auto binary = binaryInBundle (KWEP_VST3_BUNDLE);

    if (binary.empty())
    {
        problem = "cannot tell this machine's architecture, which names the bundle's binary folder";
        return;
    }

    // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here and not in the
    // middle of a test. RTLD_LOCAL keeps the plug-in's symbols out of the global lookup used by
    // later loads.
    library = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        // dlerror can return null, and the fallback text then stands in for the reason.
        const auto* why = dlerror();
        problem = "cannot load '" + binary.string() + "': " + (why != nullptr ? why : "no reason given");
        return;
    }

    using EntryFunction = bool PLUGIN_API (*) (void*);
    using FactoryFunction = IPluginFactory* PLUGIN_API (*)();
    const auto entry = symbolOf<EntryFunction> (library, "ModuleEntry");
    const auto getFactory = symbolOf<FactoryFunction> (library, "GetPluginFactory");

    if (entry == nullptr || getFactory == nullptr)
    {
        problem = "'" + binary.string() + "' exports no ModuleEntry or no GetPluginFactory";
        return;
    }

    // This flag makes the destructor call ModuleExit only if ModuleEntry ran and accepted.
    entered = entry (library);

    if (! entered)
    {
        problem = "ModuleEntry refused";
        return;
    }

    // The module hands out the factory with a reference the caller owns.
    pluginFactory = getFactory();

    if (pluginFactory == nullptr)
        problem = "GetPluginFactory returned no factory";
}

Vst3Module::~Vst3Module()
{
    // The factory reference is let go before ModuleExit, so no reference into the module outlives
    // the exit call.
    releaseAndClear (pluginFactory);

    // ModuleExit is looked up only now; if the binary does not export it, nothing is called.
    if (entered)
        if (const auto exit = symbolOf<bool PLUGIN_API (*)()> (library, "ModuleExit"))
            exit();

    // The binary stays loaded (no dlclose), as JUCE's own host keeps a module until the host
    // shuts down. The plug-in's JUCE detaches the threads it starts, its message thread among
    // them: stopping one waits until its work is done, not until it has left the binary's code,
    // and unmapping the code under a thread still leaving would crash this process now and then.
}

//==============================================================================
Vst3BareInstance::Vst3BareInstance (const Vst3Module& module, FUnknown* hostContext, Vst::IComponentHandler* handler)
{
    // A module that failed to load leaves a null factory, and its error text becomes this
    // instance's error.
    auto* factory = module.factory();

    if (factory == nullptr)
    {
        fail (module.error());
        return;
    }

    std::optional<PClassInfo> effectClass;

    // The first class in the audio effect category is taken; any later ones are ignored.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info {};

        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            effectClass = info;
            break;
        }
    }

    if (! effectClass.has_value())
    {
        fail ("the factory lists no audio effect class");
        return;
    }

    if (factory->createInstance (effectClass->cid, Vst::IComponent::iid, reinterpret_cast<void**> (&audioEffect)) != kResultOk
        || audioEffect == nullptr)
    {
        // The pointer is reset on any failure, so the destructor never releases an object this
        // instance does not hold.
        audioEffect = nullptr;
        fail ("the factory made no component");
        return;
    }

    // This flag gates terminate() in the destructor, so only a half that initialised successfully
    // is terminated.
    componentInitialised = audioEffect->initialize (hostContext) == kResultOk;

    if (! componentInitialised)
    {
        fail ("the component's initialize failed");
        return;
    }

    TUID controllerClass {};

    // The factory is asked for the controller only if the component first named a controller
    // class.
    if (audioEffect->getControllerClassId (controllerClass) != kResultOk
        || factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&editController)) != kResultOk
        || editController == nullptr)
    {
        editController = nullptr;
        fail ("the component names no controller the factory makes");
        return;
    }

    controllerInitialised = editController->initialize (hostContext) == kResultOk;

    if (! controllerInitialised)
    {
        fail ("the controller's initialize failed");
        return;
    }

    // Each result holds its own reference, and the destructor releases each one separately.
    componentConnection = interfaceOf<Vst::IConnectionPoint> (audioEffect);
    controllerConnection = interfaceOf<Vst::IConnectionPoint> (editController);

    if (componentConnection == nullptr || controllerConnection == nullptr)
    {
        fail ("the component or the controller is no connection point");
        return;
    }

    // Both directions must succeed. The connected flag also decides whether the destructor
    // disconnects.
    connected = componentConnection->connect (controllerConnection) == kResultOk
                && controllerConnection->connect (componentConnection) == kResultOk;

    if (! connected)
    {
        fail ("the component and the controller refused to connect");
        return;
    }

    if (editController->setComponentHandler (handler) != kResultOk)
    {
        fail ("the controller refused the component handler");
        return;
    }

    // isValid() tests this pointer, and any earlier failure returns before it is set. A non-null
    // processor therefore means every step succeeded.
    audioProcessor = interfaceOf<Vst::IAudioProcessor> (audioEffect);

    if (audioProcessor == nullptr)
        fail ("the component is no audio processor");
}

Vst3BareInstance::~Vst3BareInstance()
{
    // Teardown runs in reverse of set-up: the processor reference goes first, then the disconnects
    // and the connection points, then the terminates (controller before component), and last the
    // two halves.
    releaseAndClear (audioProcessor);

    if (connected)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    releaseAndClear (componentConnection);
    releaseAndClear (controllerConnection);

    if (controllerInitialised)
        editController->terminate();

    if (componentInitialised)
        audioEffect->terminate();

    releaseAndClear (editController);
    releaseAndClear (audioEffect);
}

void Vst3BareInstance::fail (const std::string& what)
{
    // Only the first failure is kept, so error() names the step that broke first.
    if (problem.empty())
        problem = what;
}

std::optional<Vst::ParamID> Vst3BareInstance::parameterId (const std::u16string& title) const
{
    // A failed instance has no controller, and the lookup then answers with no ID.
    if (editController == nullptr)
        return std::nullopt;

    for (int32 i = 0; i < editController->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};

        // The whole UTF-16 title is compared up to its terminating null. The first parameter with
        // exactly that title wins.
        if (editController->getParameterInfo (i, info) == kResultOk && std::u16string (info.title) == title)
            return info.id;
    }

    return std::nullopt;
}

bool Vst3BareInstance::setUpStereo (double sampleRate, int32 maxSamplesPerBlock)
{
    if (! isValid())
        return false;

    // The aggregate fills processMode, symbolicSampleSize, maxSamplesPerBlock and sampleRate, in
    // that order.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxSamplesPerBlock, sampleRate };
    Vst::SpeakerArrangement input = Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement output = Vst::SpeakerArr::kStereo;

    // The steps run in the order hosts use before setActive: processing set-up, then bus
    // arrangement, then bus activation. The first refusal stops the chain.
    return audioProcessor->setupProcessing (setup) == kResultOk
           && audioProcessor->setBusArrangements (&input, 1, &output, 1) == kResultOk
           && audioEffect->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
           && audioEffect->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk;
}
} // namespace kwephost
