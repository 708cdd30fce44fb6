#pragma once

// A bare LV2 host on lilv (the copy that JUCE's hosting compiles in): it reads the built bundle's
// Turtle as hosts do and drives the plug-in's atom ports directly, for what JUCE's own LV2
// hosting does not do (it never sends a patch:Get, and it labels choices from the bundle itself).
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_processors/format_types/juce_LV2Common.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kwephost
{
// The host's urid:map and urid:unmap features.
class UridMap
{
public:
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::deque<std::string> uris; // URID n is uris[n - 1]; a deque keeps the strings in place
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map mapData { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapData { this, [] (LV2_URID_Unmap_Handle h, LV2_URID u) { return static_cast<UridMap*> (h)->unmap (u); } };
};

// The built bundle as lilv reads it (manifest and plug-in data).
class Lv2Bundle
{
public:
    Lv2Bundle();
    ~Lv2Bundle();

    Lv2Bundle (const Lv2Bundle&) = delete;
    Lv2Bundle& operator= (const Lv2Bundle&) = delete;

    // Null when the bundle holds no plug-in with our URI.
    const LilvPlugin* plugin() const { return found; }
    LilvWorld* world() const { return lilvWorld; }

    // Whether one of the bundle's files, read on its own, states that the plug-in is an `a` of
    // the class (a full URI).
    bool fileSaysPluginIs (const char* fileName, const char* classUri) const;

    // Whether one of the bundle's files, read on its own, names the file itself: what an empty
    // IRI, <>, resolves to. No answer when the file cannot be read.
    std::optional<bool> fileNamesItself (const char* fileName) const;

    struct ScalePoint
    {
        float value;
        std::string label;
    };

    // A parameter as the bundle describes it; id is our parameter ID.
    struct Parameter
    {
        std::string id;
        float minimum = 0, maximum = 0, defaultValue = 0;
        std::vector<ScalePoint> scalePoints;
    };

    // Every parameter the plug-in lists as writable.
    std::vector<Parameter> parameters() const;

    // The URI of one of the plug-in's presets, by its label; empty when there is none.
    std::string presetUri (const std::string& label) const;

    // The URI that names one of our parameters, and the other way round (empty if it names none).
    static std::string parameterUri (const std::string& id);
    static std::string parameterIdOf (const std::string& uri);

private:
    float floatOf (const LilvNode* subject, const char* predicate) const;

    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* found = nullptr;
};

// One instance of the plug-in, run block by block as a host's audio thread would.
class Lv2DirectInstance
{
public:
    enum class Activation
    {
        now,
        later // by activate(), as a host that restores a session first may do
    };

    Lv2DirectInstance (const Lv2Bundle& bundle, double sampleRate, int blockSize, Activation activation = Activation::now);
    ~Lv2DirectInstance();

    Lv2DirectInstance (const Lv2DirectInstance&) = delete;
    Lv2DirectInstance& operator= (const Lv2DirectInstance&) = delete;

    bool isValid() const { return instance != nullptr; }

    using Values = std::map<std::string, float>; // parameter ID -> plain value

    // Sets parameters by patch:Set messages in the next block.
    void queueSet (const Values& values);
    // Sends a patch:Get (no property, as Ardour asks) in the next block.
    void queueGet();
    // Forges the messages sent from now on as atom:Blank objects, as older hosts and forges
    // do, rather than as atom:Object.
    void forgeAsBlank (bool blank) { blankObjects = blank; }

    // Switches the plug-in on or off as a host's bypass does, through the input control port
    // designated lv2:enabled.
    void setEnabled (bool enabled);

    // Runs one block with what was queued; returns the patch:Set messages the plug-in sent.
    // Every audio input takes the block's samples from input (silence without it); what the
    // audio outputs gave is then in output().
    Values runBlock (const float* input = nullptr);

    size_t numOutputs() const { return outputs.size(); }
    const std::vector<float>& output (size_t channel) const { return audio[outputs[channel]]; }
    // The latency the plug-in reported on its output control port in the last block.
    int latencySamples() const { return static_cast<int> (latency); }

    // Saves the instance's state as a host saves a session, as Turtle text.
    std::string saveState();
    // Restores a state from such text.
    bool restoreState (const std::string& turtle);
    // Loads one of the bundle's presets, as a host's preset menu does.
    bool loadPreset (const std::string& presetUri);

    // Switches the plug-in on, as a host does before it runs an instance.
    void activate();
    // Switches the plug-in off, as a host does before it frees an instance.
    void deactivate();
    // Frees the instance now, on the calling thread, as a host's clean-up does: the plug-in's
    // cleanup runs first, then lilv lets go of its own parts. Nothing may be run afterwards.
    void cleanUp();

private:
    bool restore (LilvState* state);

    const Lv2Bundle& bundle;
    const int blockSize;
    UridMap urids;
    int32_t maxBlockLength;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;

    std::vector<std::vector<float>> audio;
    std::vector<size_t> inputs, outputs; // indices of the audio inputs and outputs in audio
    std::map<std::string, float> controls; // input control ports by symbol
    float* enabledPort = nullptr;
    float latency = 0;                     // the one output control port
    std::vector<uint64_t> inputBuffer, outputBuffer; // 64-bit words keep atoms aligned
    LV2_Atom_Forge forge;
    std::vector<std::pair<std::string, float>> pendingSets;
    bool pendingGet = false;
    bool blankObjects = false;

    LilvInstance* instance = nullptr;
    bool active = false;
};
} // namespace kwephost
