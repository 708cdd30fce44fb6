#pragma once

#include "processor/engine/Biquad.h"

namespace kweptest
{
// Magnitude of a filter's response at a frequency, in dB, from its stored coefficients.
double magnitudeDb (const Biquad& filter, double frequency, double sampleRate);
} // namespace kweptest
