#include "diagnostics/CallbackTiming.h"

namespace kwepdiag
{
namespace
{
// A callback that needs more than this share of its block's duration leaves the host little
// room for everything else it has to do in the same period.
constexpr float lateShareOfBlock = 0.5f;

float microseconds (juce::uint64 ticks, double ticksPerSecond)
{
    return static_cast<float> (static_cast<double> (ticks) / ticksPerSecond * 1000000.0);
}

// A load, a comparison and a store: a raise that meets the watcher's exchange may be lost,
// which is cheaper on the audio thread than a compare-exchange loop and good enough here.
void raise (std::atomic<float>& maximum, float value)
{
    if (value > maximum.load (std::memory_order_relaxed))
        maximum.store (value, std::memory_order_relaxed);
}
} // namespace

void countCallback (StartupTrace& trace, juce::uint64& lastBlockStartTicks, const CallbackTiming& timing) noexcept
{
    if (timing.numSamples <= 0 || ! (timing.sampleRate > 0.0))
        return;

    const auto callbackUs = microseconds (timing.endTicks - timing.startTicks, timing.ticksPerSecond);
    const auto blockUs = static_cast<float> (timing.numSamples * 1000000.0 / timing.sampleRate);
    const auto gapUs = lastBlockStartTicks == 0
                         ? 0.0f
                         : microseconds (timing.startTicks - lastBlockStartTicks, timing.ticksPerSecond) - blockUs;

    raise (trace.maxCallbackUs, callbackUs);
    raise (trace.maxGapUs, gapUs);

    if (callbackUs > lateShareOfBlock * blockUs)
        trace.lateBlocks.fetch_add (1);

    trace.blocks.fetch_add (1);
    trace.audioThread.store (pthread_self(), std::memory_order_relaxed);
    trace.lastBlockMs.store (juce::Time::getMillisecondCounterHiRes(), std::memory_order_relaxed);
    trace.blockMs.store (blockUs / 1000.0f, std::memory_order_relaxed);
    lastBlockStartTicks = timing.startTicks;
}
} // namespace kwepdiag
