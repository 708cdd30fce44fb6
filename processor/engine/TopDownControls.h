#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace td
{
// Where the Top Down smoothers head, from the raw parameter values.
struct Targets
{
    float inGain = 1.0f;   // linear
    float outGain = 1.0f;  // linear
    float mix = 1.0f;      // 0..1
    float compress = 1.0f; // 1 in, 0 out
    float bypass = 0.0f;   // 1 bypassed
    float weight = 0.4f;   // 0..1
    float link = 1.0f;     // 1 in "Link" and "Auto"
    int characterRow = 1;
    float slam = 0.0f;     // 1 with "Slam"
};

// The smoothed controls of the Top Down path. The per-sample ones are read with getNextValue;
// the voicing ones (emphasis, the Character row and Slam) step once per grid period.
struct Controls
{
    void prepare (double sampleRate, const Targets& targets);

    // At the start of a block: every target but Slam's, which moves on the grid.
    void setTargets (const Targets& targets);

    // On every grid line: the Slam target, then the voicing smoothers one grid period on.
    void gridStep (float slamTarget);

    juce::SmoothedValue<float> inGainSmooth, outGainSmooth, mixSmooth, compressSmooth, bypassSmooth,
        weightSmooth, linkSmooth;
    juce::SmoothedValue<float> emphasisSmooth, biasSmooth, lowShelfSmooth, lowMidSmooth, presenceSmooth,
        airSmooth, driveSmooth, slamSmooth;
};

// The next n values of a smoother, as n calls of getNextValue would give them. Once the ramp
// is done the rest is a plain fill, so that a settled control costs no test per sample.
inline void nextValues (juce::SmoothedValue<float>& smoother, float* values, int n)
{
    auto i = 0;

    for (; i < n && smoother.isSmoothing(); ++i)
        values[i] = smoother.getNextValue();

    std::fill (values + i, values + n, smoother.getTargetValue());
}
} // namespace td
