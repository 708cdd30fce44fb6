/*
 * Generates and measures test signals held as float vectors. sine underlies the generators:
 * steppedSine joins sines at changing levels, and bursts repeats one sine with silence between.
 * delayed shifts a signal within its length, and firstDifference compares sets of channels sample
 * by sample. peakDb and rmsDb measure a range clamped by endOf and convert through toDb.
 */
#include "tests/support/Signals.h"

#include <algorithm>
#include <cmath>

namespace kweptest
{
namespace
{
int endOf (const Signal& signal, int end)
{
    // Negative means the whole signal and too large is clamped: an end of 150 on 100 samples gives
    // 100.
    return end < 0 ? static_cast<int> (signal.size()) : std::min (end, static_cast<int> (signal.size()));
}
} // namespace

Signal sine (double frequency, double sampleRate, float amplitude, int numSamples)
{
    Signal out (static_cast<size_t> (numSamples));
    // Radians per sample: 1000 Hz at 48000 Hz gives about 0.1309.
    const double step = 2.0 * 3.14159265358979323846 * frequency / sampleRate;

    for (int i = 0; i < numSamples; ++i)
        out[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (step * i));

    return out;
}

Signal steppedSine (double frequency, double sampleRate, const std::vector<LevelStep>& steps)
{
    Signal out;

    for (const auto& step : steps)
    {
        // Each part is a fresh sine, which is why every step restarts at phase 0.
        const auto part = sine (frequency, sampleRate, fromDb (step.levelDb), step.numSamples);
        out.insert (out.end(), part.begin(), part.end());
    }

    return out;
}

Signal bursts (double frequency, double sampleRate, float amplitude, int burstSamples, int periodSamples,
               int numSamples)
{
    Signal out (static_cast<size_t> (numSamples), 0.0f);
    // One burst is computed and copied into each period; a burst longer than its period is
    // overwritten by the next, and the last one is cut at numSamples.
    const auto burst = sine (frequency, sampleRate, amplitude, burstSamples);

    // periodSamples must be above zero for the loop to advance.
    for (int start = 0; start < numSamples; start += periodSamples)
        for (int i = 0; i < burstSamples && start + i < numSamples; ++i)
            out[static_cast<size_t> (start + i)] = burst[static_cast<size_t> (i)];

    return out;
}

Signal delayed (const Signal& signal, int numSamples)
{
    Signal out (signal.size(), 0.0f);

    // Samples shifted past the end are dropped; a delay at or beyond the length leaves all zeros.
    for (size_t i = static_cast<size_t> (numSamples); i < signal.size(); ++i)
        out[i] = signal[i - static_cast<size_t> (numSamples)];

    return out;
}

int firstDifference (const std::vector<Signal>& a, const std::vector<Signal>& b)
{
    if (a.size() != b.size())
        return 0;

    auto first = -1;

    for (size_t ch = 0; ch < a.size(); ++ch)
    {
        const auto& x = a[ch];
        const auto& y = b[ch];
        const auto common = std::min (x.size(), y.size());
        size_t at = 0;

        while (at < common && x[at] == y[at])
            ++at;

        // The result is the smallest index over channels: mismatches at 10 left and 4 right give
        // 4, and equal prefixes of 5 and 8 samples give 5.
        if (at < common || x.size() != y.size())
            first = first < 0 ? static_cast<int> (at) : std::min (first, static_cast<int> (at));
    }

    return first;
}

float fromDb (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

float toDb (float linear)
{
    // The floor turns silence into -240 dB instead of minus infinity.
    return 20.0f * std::log10 (std::max (linear, 1.0e-12f));
}

float peakDb (const Signal& signal, int start, int end)
{
    float peak = 0.0f;

    // Only the end is clamped; start must lie in [0, size).
    for (int i = start; i < endOf (signal, end); ++i)
        peak = std::max (peak, std::abs (signal[static_cast<size_t> (i)]));

    return toDb (peak);
}

float rmsDb (const Signal& signal, int start, int end)
{
    const auto last = endOf (signal, end);
    double sum = 0.0;

    for (int i = start; i < last; ++i)
        sum += static_cast<double> (signal[static_cast<size_t> (i)]) * signal[static_cast<size_t> (i)];

    // An empty range counts as one sample, so it reads as silence at -240 dB, not a division by
    // zero.
    const auto count = std::max (1, last - start);
    return toDb (static_cast<float> (std::sqrt (sum / count)));
}
} // namespace kweptest
