// The static curve of the downward compressor: ratios, soft knees and Slam's over-compression.
#include "processor/engine/GainComputer.h"

#include <gtest/gtest.h>

namespace
{
struct CurvePoint
{
    const char* name;
    int ratioIndex;
    float overDb;
    float expectedDb;
};

std::ostream& operator<< (std::ostream& os, const CurvePoint& c) { return os << c.name; }

class StaticCurve : public ::testing::TestWithParam<CurvePoint> {};

TEST_P (StaticCurve, GivesItsReduction)
{
    const auto& c = GetParam();
    EXPECT_NEAR (qn48::staticGainReductionDb (c.overDb, c.ratioIndex), c.expectedDb, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (
    Points, StaticCurve,
    ::testing::Values (
        // Well above the 8 dB knee: slope x over.
        CurvePoint { "2:1 at +10", 0, 10.0f, 5.0f },
        CurvePoint { "4:1 at +10", 1, 10.0f, 7.5f },
        CurvePoint { "8:1 at +10", 2, 10.0f, 8.75f },
        CurvePoint { "20:1 at +10", 3, 10.0f, 9.5f },
        // The knee of 4:1, centred on the threshold.
        CurvePoint { "4:1 below the knee", 1, -4.0f, 0.0f },
        CurvePoint { "4:1 far below", 1, -30.0f, 0.0f },
        CurvePoint { "4:1 inside the knee", 1, -2.0f, 0.75f * 4.0f / 16.0f },
        CurvePoint { "4:1 at the threshold", 1, 0.0f, 0.75f },
        CurvePoint { "4:1 at the knee's top", 1, 4.0f, 3.0f },
        // Slam: slope 0.95, a 2 dB knee, and 0.35 dB more per dB above +4.
        CurvePoint { "Slam at +10", 4, 10.0f, 9.5f + 0.35f * 6.0f },
        CurvePoint { "Slam at the threshold", 4, 0.0f, 0.95f * 1.0f / 4.0f },
        CurvePoint { "Slam below its knee", 4, -1.0f, 0.0f },
        CurvePoint { "Slam at +4", 4, 4.0f, 0.95f * 4.0f },
        // Out-of-range indices are clamped rather than read past the table.
        CurvePoint { "index above Slam", 7, 10.0f, 11.6f },
        CurvePoint { "negative index", -1, 10.0f, 5.0f }));

// Above threshold + 4 dB Slam reduces by 1.3 dB per dB: the output falls as the input rises.
TEST (StaticCurve, SlamPullsTheOutputDownAsTheInputRises)
{
    auto previousOut = 5.0f - qn48::staticGainReductionDb (5.0f, 4);

    for (float over = 6.0f; over <= 30.0f; over += 1.0f)
    {
        const auto out = over - qn48::staticGainReductionDb (over, 4);
        EXPECT_NEAR (out, previousOut - 0.3f, 1.0e-4f) << over;
        previousOut = out;
    }

    // The plain ratios never turn the output down.
    for (int index = 0; index < 4; ++index)
        EXPECT_GT (20.0f - qn48::staticGainReductionDb (20.0f, index), 10.0f - qn48::staticGainReductionDb (10.0f, index));
}
} // namespace
