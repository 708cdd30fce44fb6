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

// Peak and RMS level in dBFS of samples [start, end) (end < 0 means to the end).
float peakDb (const Signal& signal, int start = 0, int end = -1);
float rmsDb (const Signal& signal, int start = 0, int end = -1);
} // namespace kweptest
