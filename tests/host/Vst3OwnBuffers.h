#pragma once

// Drives a VST3 loaded through JUCE's host as a host with buffers of its own does. JUCE's host
// always processes in place and sends exactly the plug-in's own buses; other hosts hand the
// plug-in separate input and output channels, and some send buses the plug-in never asked for.
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace kwephost
{
// Calls the plug-in's audio processor directly, in blocks, with numBuses stereo buses each way
// in separate input and output buffers: the signal goes to both channels of the first input
// bus, silence to every other. Returns the channels of the first output bus, or nothing when
// the plug-in has no VST3 audio processor. The plug-in must have been prepared through JUCE's
// host (prepareToPlay) and takes no parameter changes here. Where asked, what the plug-in's
// process() calls allocated and locked, all blocks together, is added to duringProcess.
std::vector<kweptest::Signal> processWithOwnBuffers (juce::AudioPluginInstance& vst3, const kweptest::Signal& input,
                                                     int blockSize, int numBuses,
                                                     kweptest::HeapAndLockCounts* duringProcess = nullptr);
} // namespace kwephost
