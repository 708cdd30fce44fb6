#pragma once

#include "diagnostics/StartupTrace.h"

namespace kwepdiag
{
// One audio callback as the trace times it: its block and the tick counts around it.
struct CallbackTiming
{
    int numSamples;
    double sampleRate;
    juce::uint64 startTicks;
    juce::uint64 endTicks;
    double ticksPerSecond;
};

// Adds one callback to the trace's counters and moves lastBlockStartTicks (the start of the
// previous counted callback, 0 = none) on to it. A callback with no samples or before a valid
// sample rate is not counted. Runs on the audio thread: atomics only, no lock, no allocation.
void countCallback (StartupTrace& trace, juce::uint64& lastBlockStartTicks, const CallbackTiming& timing) noexcept;
} // namespace kwepdiag
