/*
 * Computes normalised biquad coefficients for low-pass, high-pass, peaking and shelving filters
 * from a sample rate and a frequency. Each design gets cos and sin of w0 from angleOf and builds
 * the six raw coefficients. It then passes them to normalised, which divides the other five by a0
 * so the result carries no a0. The peak and shelves take the A that amplitudeForDb gives. No state
 * is kept between calls.
 */
#include "processor/engine/FilterDesign.h"

#include <cmath>

namespace filters
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

struct Angle
{
    double cosW0, sinW0;
};

Angle angleOf (double rate, double f0)
{
    const auto w0 = twoPi * f0 / rate;
    return { std::cos (w0), std::sin (w0) };
}

BiquadCoefficients normalised (double b0, double b1, double b2, double a0, double a1, double a2)
{
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

// 2 sqrt(A) alpha of a slope-1 shelf, whose alpha is sin(w0) / 2 x sqrt(2).
double shelfTerm (const Angle& w, double A)
{
    return std::sqrt (A) * w.sinW0 * std::sqrt (2.0);
}
} // namespace

double amplitudeForDb (double gainDb)
{
    // Divides by 40, not 20, because A is the square root of the linear gain: 6 dB gives A ≈ 1.41,
    // so a peak's centre gain A² ≈ 2.
    return std::pow (10.0, gainDb / 40.0);
}

BiquadCoefficients lowPass (double rate, double f0, double alphaDivisor)
{
    const auto w = angleOf (rate, f0);
    const auto alpha = w.sinW0 / alphaDivisor;
    return normalised ((1.0 - w.cosW0) / 2.0, 1.0 - w.cosW0, (1.0 - w.cosW0) / 2.0,
                       1.0 + alpha, -2.0 * w.cosW0, 1.0 - alpha);
}

BiquadCoefficients highPass (double rate, double f0, double alphaDivisor)
{
    const auto w = angleOf (rate, f0);
    const auto alpha = w.sinW0 / alphaDivisor;
    // The numerator sums to zero (b0 + b1 + b2 = 0), so DC is fully removed.
    return normalised ((1.0 + w.cosW0) / 2.0, -(1.0 + w.cosW0), (1.0 + w.cosW0) / 2.0,
                       1.0 + alpha, -2.0 * w.cosW0, 1.0 - alpha);
}

BiquadCoefficients peaking (double rate, double f0, double alphaDivisor, double A)
{
    const auto w = angleOf (rate, f0);
    const auto alpha = w.sinW0 / alphaDivisor;
    // With A = 1, numerator and denominator match and the filter passes everything unchanged.
    return normalised (1.0 + alpha * A, -2.0 * w.cosW0, 1.0 - alpha * A,
                       1.0 + alpha / A, -2.0 * w.cosW0, 1.0 - alpha / A);
}

BiquadCoefficients lowShelf (double rate, double f0, double A)
{
    const auto w = angleOf (rate, f0);
    const auto t = shelfTerm (w, A);
    return normalised (A * ((A + 1.0) - (A - 1.0) * w.cosW0 + t),
                       2.0 * A * ((A - 1.0) - (A + 1.0) * w.cosW0),
                       A * ((A + 1.0) - (A - 1.0) * w.cosW0 - t),
                       (A + 1.0) + (A - 1.0) * w.cosW0 + t,
                       -2.0 * ((A - 1.0) + (A + 1.0) * w.cosW0),
                       (A + 1.0) + (A - 1.0) * w.cosW0 - t);
}

BiquadCoefficients highShelf (double rate, double f0, double A)
{
    const auto w = angleOf (rate, f0);
    const auto t = shelfTerm (w, A);
    return normalised (A * ((A + 1.0) + (A - 1.0) * w.cosW0 + t),
                       -2.0 * A * ((A - 1.0) + (A + 1.0) * w.cosW0),
                       A * ((A + 1.0) + (A - 1.0) * w.cosW0 - t),
                       (A + 1.0) - (A - 1.0) * w.cosW0 + t,
                       2.0 * ((A - 1.0) - (A + 1.0) * w.cosW0),
                       (A + 1.0) - (A - 1.0) * w.cosW0 - t);
}
} // namespace filters
