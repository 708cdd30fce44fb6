/*
 * Scoped timer for paints: the constructor notes the start ticks, and the destructor raises its
 * target to the elapsed milliseconds if that is larger.
 */
#include "editor/kit/TracePaint.h"

namespace qn48ui
{
double traceDisplayMs = 0.0;
double traceContentMs = 0.0;

TracePaint::TracePaint (double& targetMs)
    : target (targetMs), startTicks (juce::Time::getHighResolutionTicks())
{
}

TracePaint::~TracePaint()
{
    const auto elapsedMs = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks) * 1000.0;
    target = juce::jmax (target, elapsedMs);
}
} // namespace qn48ui
