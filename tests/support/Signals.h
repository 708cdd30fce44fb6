#pragma once

#include <vector>

namespace kweptest
{
// One channel of samples.
using Signal = std::vector<float>;

// A sine of the given peak amplitude (linear), starting at phase 0.
Signal sine (double frequency, double sampleRate, float amplitude, int numSamples);

// Linear amplitude of a level in dBFS, and back.
float fromDb (float db);
float toDb (float linear);

// A sine whose peak level steps through levels (dBFS), each held for its number of samples.
// Each step starts again at phase 0, so a level change at a whole period starts at a zero
// crossing.
struct LevelStep
{
    float levelDb;
    int numSamples;
};

Signal steppedSine (double frequency, double sampleRate, const std::vector<LevelStep>& steps);

// Bursts of a sine (burstSamples long, starting at phase 0) every periodSamples, silence between.
Signal bursts (double frequency, double sampleRate, float amplitude, int burstSamples, int periodSamples,
               int numSamples);

// The signal delayed by a number of samples (zeros in front), at its own length.
Signal delayed (const Signal& signal, int numSamples);

// The first sample at which two sets of channels differ (compared with ==), or -1. Where one
// channel is shorter, they differ where it ends; where the channel counts differ, at 0.
int firstDifference (const std::vector<Signal>& a, const std::vector<Signal>& b);

// Peak and RMS level in dBFS of samples [start, end) (end < 0 means to the end).
float peakDb (const Signal& signal, int start = 0, int end = -1);
float rmsDb (const Signal& signal, int start = 0, int end = -1);
} // namespace kweptest
