// LEARN's reading of a level histogram: threshold and floor from the material.
#include "editor/LearnAnalysis.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using qn48ui::LearnResult;

bu::LevelHistogram histogram (const std::function<void (bu::LevelHistogram&)>& fill)
{
    bu::LevelHistogram counts {};
    fill (counts);
    return counts;
}

void addRange (bu::LevelHistogram& counts, int first, int last, std::uint32_t each)
{
    for (int k = first; k <= last; ++k)
        counts[(size_t) k] += each;
}

struct LearnCase
{
    std::string name;
    bu::LevelHistogram counts;
    std::optional<LearnResult> expected;
};

void PrintTo (const LearnCase& c, std::ostream* os)
{
    *os << c.name;
}

class LearnAnalysisTable : public ::testing::TestWithParam<LearnCase>
{
};

TEST_P (LearnAnalysisTable, SetsThresholdAndFloor)
{
    const auto& c = GetParam();
    const auto result = qn48ui::analyseLearn (c.counts);

    ASSERT_EQ (result.has_value(), c.expected.has_value());

    if (result)
    {
        EXPECT_EQ (result->thresholdDb, c.expected->thresholdDb);
        EXPECT_EQ (result->floorDb, c.expected->floorDb);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Material, LearnAnalysisTable,
    ::testing::Values (
        // All in one bin: the floor peak is the material itself; the floor goes 5 dB over the
        // empty bin above it, then 12 dB under the threshold.
        LearnCase { "OneBin", histogram ([] (auto& h) { h[66] = 300; }), LearnResult { -30.0f, -42.0f } },
        // Spread material without a quiet peak: 6 dB under the 90 % level, floor 8 dB under
        // the 2 % level.
        LearnCase { "Uniform", histogram ([] (auto& h) { addRange (h, 40, 79, 50); }), LearnResult { -27.0f, -64.0f } },
        // A noise floor under the material: the floor sits just above the noise, clamped to -72.
        LearnCase { "NoiseFloorUnderMaterial", histogram ([] (auto& h)
                    {
                        h[15] = 100; h[16] = 400; h[17] = 100;
                        addRange (h, 56, 76, 100);
                    }),
                    LearnResult { -33.0f, -72.0f } },
        LearnCase { "FewerThan200Counts", histogram ([] (auto& h) { h[66] = 150; h[20] = 49; }), std::nullopt },
        LearnCase { "Exactly200Counts", histogram ([] (auto& h) { h[66] = 200; }), LearnResult { -30.0f, -42.0f } },
        LearnCase { "Empty", bu::LevelHistogram {}, std::nullopt },
        // A 2 % level above bin 89 leaves no body: any floor peak counts, the threshold
        // stops at -12.
        LearnCase { "LoudOnly", histogram ([] (auto& h) { h[92] = 300; }), LearnResult { -12.0f, -24.0f } },
        // Everything at the top bin: the peak runs to the last bin and no gap is found; the
        // floor then follows the threshold.
        LearnCase { "TopBin", histogram ([] (auto& h) { h[95] = 500; }), LearnResult { -12.0f, -24.0f } },
        // Quiet material: the threshold stops at -54, the floor at -72 and the threshold
        // keeps 12 dB above it.
        LearnCase { "VeryQuiet", histogram ([] (auto& h) { addRange (h, 2, 20, 40); }), LearnResult { -54.0f, -72.0f } }),
    [] (const auto& instance) { return kweptest::testName (instance.param.name); });

TEST (LearnAnalysis, ThresholdStaysTwelveAboveTheFloorAndFloorWithinLimits)
{
    // Every single-bin and two-bin histogram: the limits hold whatever the material.
    for (int a = 0; a < bu::histogramBins; ++a)
    {
        for (int b = a; b < bu::histogramBins; b += 7)
        {
            const auto counts = histogram ([&] (auto& h) { h[(size_t) a] += 150; h[(size_t) b] += 350; });
            const auto result = qn48ui::analyseLearn (counts);
            ASSERT_TRUE (result.has_value());
            EXPECT_GE (result->floorDb, -72.0f) << a << " " << b;
            EXPECT_LE (result->floorDb, -20.0f) << a << " " << b;
            EXPECT_GE (result->thresholdDb, result->floorDb + 12.0f) << a << " " << b;
            EXPECT_LE (result->thresholdDb, -12.0f) << a << " " << b;
        }
    }
}
} // namespace
