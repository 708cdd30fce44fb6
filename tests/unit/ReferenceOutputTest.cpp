// Both modes sound as they did when the reference files were written: varied material with
// parameter moves, at three rates, within a rounding tolerance.
#include "tests/support/ReferenceMaterial.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using kweptest::ReferenceCase;

// Far below anything audible, far above the float rounding that reordering a sum may change.
constexpr float tolerance = 1.0e-6f;

std::string nameOf (const ::testing::TestParamInfo<ReferenceCase>& info)
{
    return (info.param.mode == 0 ? "TopDown" : "BottomUp") + std::to_string (static_cast<int> (info.param.sampleRate));
}

class ReferenceOutput : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P (ReferenceOutput, MatchesTheKeptOutput)
{
    const auto expected = kweptest::readFloats (std::string (KWEP_REFERENCE_DIR) + "/" + kweptest::referenceFileName (GetParam()));
    ASSERT_FALSE (expected.empty());

    const auto actual = kweptest::renderReference (GetParam());
    ASSERT_EQ (actual.size(), expected.size());

    size_t worst = 0;

    for (size_t i = 0; i < actual.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > std::abs (actual[worst] - expected[worst]))
            worst = i;

    EXPECT_LE (std::abs (actual[worst] - expected[worst]), tolerance)
        << "frame " << (worst / 2) * kweptest::referenceStride << " channel " << worst % 2 << ": " << actual[worst]
        << " against " << expected[worst];
}

INSTANTIATE_TEST_SUITE_P (BothModes, ReferenceOutput, ::testing::ValuesIn (kweptest::referenceCases()), nameOf);
} // namespace
