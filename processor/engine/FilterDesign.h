#pragma once

#include "processor/engine/Biquad.h"

// Coefficients from the Audio EQ Cookbook, computed in double precision with
// w0 = 2 pi f0 / rate. Each design takes its alpha as the divisor d in alpha = sin(w0) / d;
// the shelves use slope 1.
namespace filters
{
// alpha = sin(w0) / 1.4142: the Butterworth response of the second-order pass filters.
inline constexpr double butterworthDivisor = 1.4142;

// A of a peaking filter or shelf for a gain in dB (the centre gain of a peak is A squared).
double amplitudeForDb (double gainDb);

BiquadCoefficients lowPass (double rate, double f0, double alphaDivisor);
BiquadCoefficients highPass (double rate, double f0, double alphaDivisor);
BiquadCoefficients peaking (double rate, double f0, double alphaDivisor, double A);
BiquadCoefficients lowShelf (double rate, double f0, double A);
BiquadCoefficients highShelf (double rate, double f0, double A);
} // namespace filters
