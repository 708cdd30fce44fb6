#pragma once

#include <juce_core/juce_core.h>

namespace qn48ui
{
// The longest paint times since the refresh timer last reported them, in ms: the graph's and
// the panel's. Message thread only.
extern double traceDisplayMs;
extern double traceContentMs;

// Times a paint over its scope and keeps the longest time in its target.
class TracePaint
{
public:
    explicit TracePaint (double& targetMs);
    ~TracePaint();

    double& target;
    juce::int64 startTicks;

private:
    JUCE_DECLARE_NON_COPYABLE (TracePaint)
};
} // namespace qn48ui
