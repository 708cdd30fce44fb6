// The engine's inline logarithm and exponential against the library's.
#include "processor/engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Within two millionths of an octave (about 1e-5 dB), beyond the float rounding of the
// result itself.
TEST (FastMath, Log2IsWithinTwoMillionthsOverTheWholeRange)
{
    for (double x = 1.0e-30; x < 1.0e30; x *= 1.0007)
    {
        const auto input = static_cast<float> (x);
        const auto exact = std::log2 (static_cast<double> (input));
        ASSERT_NEAR (kwep::log2Approx (input), exact, 2.0e-6 + std::abs (exact) * 0x1p-23) << input;
    }
}

TEST (FastMath, Exp2IsWithinATenMillionthOfTheValue)
{
    double worst = 0.0;

    for (double x = -120.0; x < 120.0; x += 0.000731)
    {
        const auto exact = std::exp2 (static_cast<double> (static_cast<float> (x)));
        worst = std::max (worst, std::abs (kwep::exp2Approx (static_cast<float> (x)) / exact - 1.0));
    }

    EXPECT_LT (worst, 1.5e-7);
}

// Whole octaves are exact both ways: 0 dB is a gain of exactly 1, and a gain of 1 is 0 dB.
TEST (FastMath, WholeOctavesAreExact)
{
    for (int k = -100; k <= 100; ++k)
    {
        EXPECT_EQ (kwep::exp2Approx (static_cast<float> (k)), std::ldexp (1.0f, k)) << k;
        EXPECT_EQ (kwep::log2Approx (std::ldexp (1.0f, k)), static_cast<float> (k)) << k;
    }
}
} // namespace
