// The engine's tanh: as accurate as the maths library's, the same on vectors and alone.
#include "processor/engine/VectorTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
float ulpsFrom (float value, double exact)
{
    const auto rounded = static_cast<float> (exact);
    const auto ulp = std::nextafter (std::abs (rounded), std::numeric_limits<float>::infinity()) - std::abs (rounded);
    return static_cast<float> (std::abs (value - exact) / ulp);
}

TEST (VectorTanh, IsWithinTwoUlpsEverywhere)
{
    float worst = 0.0f;

    for (double x = -12.0; x <= 12.0; x += 3.0e-5)
    {
        const auto xf = static_cast<float> (x);
        worst = std::max (worst, ulpsFrom (td::tanhOf (xf), std::tanh (static_cast<double> (xf))));
    }

    for (const float tiny : { 1.0e-30f, 1.0e-12f, 3.0e-7f, 1.0e-4f, 0.01f })
        worst = std::max (worst, ulpsFrom (td::tanhOf (tiny), std::tanh (static_cast<double> (tiny))));

    EXPECT_LT (worst, 2.0f);
}

TEST (VectorTanh, KeepsSignZeroAndLimits)
{
    EXPECT_EQ (td::tanhOf (0.0f), 0.0f);
    EXPECT_TRUE (std::signbit (td::tanhOf (-0.0f)));
    EXPECT_EQ (td::tanhOf (-0.3f), -td::tanhOf (0.3f));

    for (const float big : { 10.0f, 20.0f, 1.0e30f, std::numeric_limits<float>::infinity() })
    {
        EXPECT_EQ (td::tanhOf (big), 1.0f) << big;
        EXPECT_EQ (td::tanhOf (-big), -1.0f) << big;
    }
}

// Arrays of any length give what the scalar gives, element for element, so results do not
// depend on how a stream is cut: with every value below the polynomial's limit, every value
// above it, and both mixed.
TEST (VectorTanh, ArrayEqualsScalarForEveryLength)
{
    const struct
    {
        const char* name;
        float first, step;
    } ranges[] = { { "small", -0.5f, 0.05f }, { "large", 0.6f, 0.37f }, { "mixed", -3.0f, 0.37f } };

    for (const auto& range : ranges)
        for (int n = 0; n <= 19; ++n)
        {
            std::vector<float> values ((size_t) n);

            for (int i = 0; i < n; ++i)
                values[(size_t) i] = range.first + range.step * (float) i;

            auto expected = values;
            td::tanhInPlace (values.data(), n);

            for (int i = 0; i < n; ++i)
                EXPECT_EQ (values[(size_t) i], td::tanhOf (expected[(size_t) i])) << range.name << " " << n << " " << i;
        }
}
} // namespace
