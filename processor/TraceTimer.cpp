/*
 * When it is destroyed, the timer reports one callback's sample count, sample rate, and start and
 * end ticks to the owner's trace, unless no trace is set.
 */
#include "diagnostics/CallbackTiming.h"
#include "processor/QN48AudioProcessor.h"

QN48AudioProcessor::TraceTimer::~TraceTimer()
{
    if (owner.trace == nullptr)
        return;

    kwepdiag::countCallback (*owner.trace, owner.lastBlockStartTicks,
                             { numSamples, owner.sampleRate, startTicks,
                               static_cast<juce::uint64> (juce::Time::getHighResolutionTicks()),
                               static_cast<double> (juce::Time::getHighResolutionTicksPerSecond()) });
}
