#pragma once

#include <cstddef>
#include <vector>

namespace td
{
// The dry signal and the input gain, delayed by the oversampler's latency so that they line
// up with the processed signal: the bypass fades to the dry signal, and "Link" undoes the
// input gain that was applied to the sample now leaving the oversampler.
struct DryDelay
{
    // Sized for the latency (at least one sample); the gain line holds the current gain.
    void prepare (int latency, float inputGain);

    // Silences the dry lines; the gain line keeps its values.
    void clearDry();

    // Fills the gain line with one gain, as prepare does, without allocating.
    void holdGain (float inputGain);

    // Over n samples: the delayed pairs and gains out, the raw input pairs and their gains in.
    void run (const float* inL, const float* inR, const float* gain, float* dryL, float* dryR, float* delayedGain,
              int n);

    // The last `length` inputs of each line, oldest first.
    std::vector<float> dryDelay[2];
    std::vector<float> gainDelay;
    int length = 0; // the latency; 0 passes straight through
};
} // namespace td
