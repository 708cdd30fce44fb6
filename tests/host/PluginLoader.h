#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>
#include <vector>

namespace kwephost
{
enum class Format
{
    vst3,
    lv2
};

const char* formatName (Format format);
inline std::ostream& operator<< (std::ostream& os, Format f) { return os << formatName (f); }

// The formats the suite loads; tests are instantiated once for each.
inline const std::vector<Format> allFormats { Format::vst3, Format::lv2 };

// Loads the built plug-in binary of a format (where this build put it) as a DAW would, and
// never a copy installed where hosts look for plug-ins. Returns null and fills error when it cannot.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, double sampleRate, int blockSize,
                                                       juce::String& error);

// To be called at the start of main(), before any thread starts: loadPlugin points HOME
// elsewhere for a moment, which other threads survive only if the variable already exists.
void makeSureHomeIsSet();

// The parameter of a loaded plug-in that carries one of our string IDs, or null.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                              const juce::String& parameterId);

// The ID that a format's host sees for one of our string IDs.
juce::String hostParameterId (Format format, const juce::String& parameterId);

// Runs the plug-in over a signal copied to each channel, in blocks; returns the channels.
std::vector<std::vector<float>> runPlugin (juce::AudioPluginInstance& plugin, const std::vector<float>& input,
                                           int numChannels, int blockSize);

// Plays stereo blocks of silence and runs the message loop between them, as a DAW does,
// until the plug-in reports the expected latency or about two seconds have passed; returns
// the latency it reports then. Both are needed: the LV2 host reads the latency port after a
// run, while a VST3 plug-in announces a change from its own message thread and the host
// takes it on this one.
int playUntilLatency (juce::AudioPluginInstance& plugin, int expected, int blockSize);
} // namespace kwephost
