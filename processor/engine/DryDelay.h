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
    struct Taken
    {
        float dryL, dryR, inputGain;
    };

    // Sized for the latency (at least one sample); the gain line holds the current gain.
    void prepare (int latency, float inputGain);

    // Silences the dry lines; the gain line keeps its values.
    void clearDry();

    // Takes the delayed pair and gain out and puts the raw input pair and its gain in.
    Taken step (float xL, float xR, float g)
    {
        if (length == 0)
            return { xL, xR, g };

        const auto pos = static_cast<size_t> (dryDelayPos);
        const Taken out { dryDelay[0][pos], dryDelay[1][pos], gainDelay[pos] };
        dryDelay[0][pos] = xL;
        dryDelay[1][pos] = xR;
        gainDelay[pos] = g;

        if (++dryDelayPos == length)
            dryDelayPos = 0;

        return out;
    }

    // step over n samples: the delayed pairs and gains out, the inputs and their gains in.
    void run (const float* inL, const float* inR, const float* gain, float* dryL, float* dryR, float* delayedGain,
              int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto t = step (inL[i], inR[i], gain[i]);
            dryL[i] = t.dryL;
            dryR[i] = t.dryR;
            delayedGain[i] = t.inputGain;
        }
    }

    std::vector<float> dryDelay[2];
    std::vector<float> gainDelay;
    int dryDelayPos = 0;
    int length = 0; // the latency; 0 passes straight through
};
} // namespace td
