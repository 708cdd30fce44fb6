/*
 * Evaluates a biquad's transfer function on the unit circle at one frequency and returns its
 * magnitude in dB.
 */
#include "tests/support/FilterResponse.h"

#include <cmath>
#include <complex>

namespace kweptest
{
double magnitudeDb (const Biquad& f, double frequency, double sampleRate)
{
    const auto w = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    // z1 is z^-1 at angle w. For example, 12 kHz at 48 kHz gives w = pi/2, so z1 = -i and z2 = -1.
    const std::complex<double> z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    const auto numerator = static_cast<double> (f.b0) + static_cast<double> (f.b1) * z1 + static_cast<double> (f.b2) * z2;
    const auto denominator = 1.0 + static_cast<double> (f.a1) * z1 + static_cast<double> (f.a2) * z2;
    return 20.0 * std::log10 (std::abs (numerator / denominator));
}
} // namespace kweptest
