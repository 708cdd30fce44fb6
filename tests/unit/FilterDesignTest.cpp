// The cookbook designs: gains where each filter type is defined by them.
#include "processor/engine/FilterDesign.h"
#include "platform/VectorOps.h"
#include "tests/support/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One rate for both the designs and the magnitude probes, so they agree on what Nyquist is.
constexpr double rate = 48000.0;

// Coefficients are designed once when the cases are built; each case carries its own tolerance,
// since the high shelf probed at 23900 Hz, near Nyquist, gets 0.05 dB.
struct ResponseCase
{
    const char* name;
    BiquadCoefficients coefficients;
    double frequency;
    double expectedDb;
    double toleranceDb;
};

std::ostream& operator<< (std::ostream& os, const ResponseCase& c) { return os << c.name; }

class CookbookResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P (CookbookResponse, HasItsDefiningGain)
{
    const auto& c = GetParam();
    Biquad filter;
    filter.setCoefficients (c.coefficients);
    EXPECT_NEAR (kweptest::magnitudeDb (filter, c.frequency, rate), c.expectedDb, c.toleranceDb);
}

const double plus4dB = filters::amplitudeForDb (4.0);
const double minus3dB = filters::amplitudeForDb (-3.0);

// Butterworth corners are at -3.01 dB; a high-pass at Q 0.5 gives -6.02 dB, a gain of 0.5 at its
// corner; shelves reach half their dB gain at their midpoint.
INSTANTIATE_TEST_SUITE_P (
    Designs, CookbookResponse,
    ::testing::Values (
        ResponseCase { "low-pass corner", filters::lowPass (rate, 1000.0, filters::butterworthDivisor), 1000.0, -3.01, 0.01 },
        ResponseCase { "low-pass pass band", filters::lowPass (rate, 1000.0, filters::butterworthDivisor), 20.0, 0.0, 0.01 },
        ResponseCase { "high-pass corner", filters::highPass (rate, 80.0, filters::butterworthDivisor), 80.0, -3.01, 0.01 },
        ResponseCase { "high-pass pass band", filters::highPass (rate, 80.0, filters::butterworthDivisor), 5000.0, 0.0, 0.01 },
        ResponseCase { "high-pass with Q 0.5", filters::highPass (rate, 38.0, 1.0), 38.0, -6.02, 0.01 },
        ResponseCase { "peak centre", filters::peaking (rate, 2800.0, 1.8, plus4dB), 2800.0, 4.0, 0.001 },
        ResponseCase { "peak far away", filters::peaking (rate, 2800.0, 1.8, plus4dB), 20.0, 0.0, 0.01 },
        ResponseCase { "low shelf low end", filters::lowShelf (rate, 220.0, minus3dB), 5.0, -3.0, 0.01 },
        ResponseCase { "low shelf midpoint", filters::lowShelf (rate, 220.0, minus3dB), 220.0, -1.5, 0.01 },
        ResponseCase { "low shelf high end", filters::lowShelf (rate, 220.0, minus3dB), 15000.0, 0.0, 0.01 },
        ResponseCase { "high shelf high end", filters::highShelf (rate, 1681.0, plus4dB), 23900.0, 4.0, 0.05 },
        ResponseCase { "high shelf midpoint", filters::highShelf (rate, 1681.0, plus4dB), 1681.0, 2.0, 0.01 },
        ResponseCase { "high shelf low end", filters::highShelf (rate, 1681.0, plus4dB), 10.0, 0.0, 0.01 }));

TEST (Biquad, RunsTwoChannelsApartAndRetunesWithoutLosingState)
{
    Biquad filter;
    filter.setCoefficients (filters::lowPass (rate, 500.0, filters::butterworthDivisor));

    // 2000 samples of 1 on channel 0 settle the 500 Hz low-pass at its unity DC gain.
    for (int i = 0; i < 2000; ++i)
        filter.process (1.0f, 0);

    EXPECT_NEAR (filter.process (1.0f, 0), 1.0f, 1.0e-3f);
    // Channel 1 still gives 0 for an input of 0, so channel 0's state did not leak into it.
    EXPECT_EQ (filter.process (0.0f, 1), 0.0f);

    // New coefficients keep the state, so the output stays within 2e-2 of 1 instead of restarting
    // from zero.
    filter.setCoefficients (filters::lowPass (rate, 600.0, filters::butterworthDivisor));
    EXPECT_NEAR (filter.process (1.0f, 0), 1.0f, 2.0e-2f);

    filter.reset();
    EXPECT_EQ (filter.s1[0], 0.0f);
    EXPECT_EQ (filter.s2[0], 0.0f);
}

TEST (VectorOps, ClipAndClear)
{
    float data[] = { -100.0f, -64.0f, 0.5f, 64.0f, 70.0f };
    // Clipping works in place: -100 becomes -64 and 70 becomes 64, while in-range values are
    // unchanged.
    kwepmac::vclip (data, -64.0f, 64.0f, data, 5);
    EXPECT_EQ (data[0], -64.0f);
    EXPECT_EQ (data[2], 0.5f);
    EXPECT_EQ (data[4], 64.0f);

    kwepmac::vclr (data, 5);
    for (auto v : data)
        EXPECT_EQ (v, 0.0f);
}
} // namespace
