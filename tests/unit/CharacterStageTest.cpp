// The Weight and Character stage: the saturation curve, the drive law and the tone filters.
#include "processor/engine/Character.h"
#include "tests/support/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// Row indexes into td::colourTable, shared by the curve cases and the tone cases; characterRow
// clamps raw values into the 0 to 2 range these name.
constexpr int warm = 0;
constexpr int neutral = 1;
constexpr int bite = 2;

// One point on one Character's curve: the input x and the output expected within 1e-3.
struct CurveCase
{
    const char* name;
    int row;
    float x;
    float expected;
};

// Printing only the name makes gtest label each case by it instead of dumping the struct's bytes.
std::ostream& operator<< (std::ostream& os, const CurveCase& c) { return os << c.name; }

class SaturationCurve : public ::testing::TestWithParam<CurveCase> {};

// At full weight and without compression the drive is 1.1 x the Character's drive.
TEST_P (SaturationCurve, BendsTheTwoSidesUnevenly)
{
    const auto& c = GetParam();
    // The row index is cast to size_t because the table is indexed with an unsigned type.
    const auto& row = td::colourTable[(size_t) c.row];
    // Slam off, full weight and no reduction; by the DriveLaw test below this drive is 1.1 times
    // the row's own drive.
    const auto drive = td::DriveLaw (0.0f, row.drive).driveFor (1.0f, 0.0f);
    EXPECT_NEAR (td::saturate (c.x, row.bias, td::curveFor (drive, row.bias)), c.expected, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (
    Points, SaturationCurve,
    ::testing::Values (CurveCase { "Warm +0.1", warm, 0.1f, 0.0958f }, CurveCase { "Warm -0.1", warm, -0.1f, -0.1037f },
                       CurveCase { "Warm +0.5", warm, 0.5f, 0.386f }, CurveCase { "Warm -0.5", warm, -0.5f, -0.554f },
                       CurveCase { "Bite +0.5", bite, 0.5f, 0.419f }, CurveCase { "Bite -0.5", bite, -0.5f, -0.469f },
                       CurveCase { "zero stays zero", neutral, 0.0f, 0.0f }));

TEST (SaturationCurve, PassesZeroWithSlopeOne)
{
    for (const auto& row : td::colourTable)
        for (const float drive : { 0.05f, 1.1f, 8.0f })
        {
            const auto c = td::curveFor (drive, row.bias);
            // Central difference over plus and minus 1e-3, divided by the 2e-3 span, so a
            // symmetric curvature term cancels. A slope of 1 means small signals pass at unity
            // gain whatever the drive or bias; the 2e-3 tolerance absorbs float rounding.
            const auto slope = (td::saturate (1.0e-3f, row.bias, c) - td::saturate (-1.0e-3f, row.bias, c)) / 2.0e-3f;
            EXPECT_NEAR (slope, 1.0f, 2.0e-3f) << row.bias << " " << drive;
        }
}

// The strongest drive the path can reach (80 dB of mixed reduction with Slam) still gives a
// finite normalisation for every Character.
TEST (SaturationCurve, StaysFiniteAtTheLargestDrive)
{
    for (const auto& row : td::colourTable)
    {
        // Slam on, full weight and 80 dB of reduction together give the largest drive driveFor is
        // asked for here.
        const auto drive = td::DriveLaw (1.0f, row.drive).driveFor (1.0f, 80.0f);
        const auto c = td::curveFor (drive, row.bias);
        EXPECT_TRUE (std::isfinite (c.norm)) << row.bias;

        // Inputs of 1e6 in magnitude check that saturate cannot overflow into an infinity or NaN.
        for (const float x : { -1.0e6f, -1.0f, 0.3f, 1.0e6f })
            EXPECT_TRUE (std::isfinite (td::saturate (x, row.bias, c))) << x;
    }
}

// The constants of a whole sub-block are those of each sample alone, and keep silence silent.
TEST (SaturationCurve, BlockConstantsEqualTheSampleConstants)
{
    float drive[37], biasTanh[37], norm[37];

    // The drives run from 0.01 to 0.01 + 0.45 * 36 = 16.21, so small and large drives go through
    // one block call.
    for (int i = 0; i < 37; ++i)
        drive[i] = 0.01f + 0.45f * (float) i;

    td::curvesFor (drive, 0.34f, biasTanh, norm, 37);

    for (int i = 0; i < 37; ++i)
    {
        const auto c = td::curveFor (drive[i], 0.34f);
        // Exact equality: the block path must give the same bits as curveFor, not merely close
        // values.
        EXPECT_EQ (biasTanh[i], c.biasTanh) << i;
        EXPECT_EQ (norm[i], c.norm) << i;
        // Silence must stay exactly zero after the normalisation, with no offset left by the bias.
        EXPECT_EQ (td::saturate (0.0f, 0.34f, c), 0.0f) << i;
    }
}

// The oversampled block is saturated as each sample alone would be, whatever its length and
// factor; samples without drive pass unchanged, and the measure sums what changed.
TEST (SaturationCurve, OversampledBlockEqualsTheSampleCurve)
{
    constexpr float bias = 0.2f;

    // A shift of 1 or 2 means factors of 2 or 4; the odd lengths and 64 (the array size) cover
    // short and full blocks.
    for (const int shift : { 1, 2 })
        for (const int n : { 1, 2, 3, 5, 8, 31, 64 })
        {
            const auto factor = 1 << shift;
            float drive[64], biasTanh[64], norm[64];

            for (int k = 0; k < n; ++k)
                drive[k] = k % 7 == 3 ? 0.0f : 0.3f + 0.11f * (float) k;

            td::curvesFor (drive, bias, biasTanh, norm, n);

            juce::AudioBuffer<float> buffer (2, n * factor);

            for (int ch = 0; ch < 2; ++ch)
                for (int j = 0; j < n * factor; ++j)
                    buffer.setSample (ch, j, 0.9f * std::sin (0.05f * (float) j + (float) ch));

            // The buffer is copied before saturation so each expected value is computed from the
            // untouched input.
            const auto input = buffer;
            juce::dsp::AudioBlock<float> block (buffer);
            td::CharacterStage stage;
            stage.prepare (48000.0);
            stage.saturateOversampled (block, shift, bias, drive, biasTanh, norm);

            auto changedEnergy = 0.0;

            for (int ch = 0; ch < 2; ++ch)
                for (int j = 0; j < n * factor; ++j)
                {
                    // Each oversampled sample uses the constants of its base sample: with shift 2,
                    // j = 13 gives k = 3, whose drive is zero, so that sample must pass unchanged.
                    const auto k = j >> shift;
                    const auto x = input.getSample (ch, j);
                    const auto expected = drive[k] > 0.0f ? td::saturate (x, bias, { drive[k], biasTanh[k], norm[k] }) : x;
                    ASSERT_EQ (buffer.getSample (ch, j), expected) << "factor " << factor << " n " << n << " sample " << j;
                    changedEnergy += (double) (expected - x) * (expected - x);
                }

            // The tolerance is relative (1e-5 of the energy) plus a 1e-12 floor, so it stays above
            // zero even if nothing changed.
            EXPECT_NEAR (stage.weightDiffSum, changedEnergy, 1.0e-5 * changedEnergy + 1.0e-12) << factor << " " << n;
        }
}

TEST (DriveLaw, GrowsWithWeightReductionAndSlam)
{
    const td::DriveLaw plain (0.0f, 1.0f);
    const td::DriveLaw slam (1.0f, 1.0f);

    EXPECT_NEAR (plain.driveFor (1.0f, 0.0f), 1.1f, 1.0e-6f);
    // Weight enters as weight to the power 1.3: 0.4 gives 0.4^1.3 * 1.1, about 0.334.
    EXPECT_NEAR (plain.driveFor (0.4f, 0.0f), std::pow (0.4f, 1.3f) * 1.1f, 1.0e-6f);
    // 10 dB at 7 % per dB makes 1 + 0.7 = 1.7 times the plain drive of 1.1.
    EXPECT_NEAR (plain.driveFor (1.0f, 10.0f), 1.7f * 1.1f, 1.0e-5f);        // 7 % per dB
    // Slam raises the rate to 12 % per dB (1 + 1.2 = 2.2) and multiplies by 1.5, giving about
    // 3.63.
    EXPECT_NEAR (slam.driveFor (1.0f, 10.0f), 2.2f * 1.5f * 1.1f, 1.0e-5f);   // 12 % per dB, 1.5 x drive
}

// The tone filters at full weight: each at its own frequency gives the Character's gain.
struct ToneCase
{
    const char* name;
    int row;
    // A pointer to a Biquad member, so one test body can probe any of the stage's filters through
    // stage.*filter.
    Biquad td::CharacterStage::*filter;
    double frequency;
    double expectedDb;
};

std::ostream& operator<< (std::ostream& os, const ToneCase& c) { return os << c.name; }

class ToneFilters : public ::testing::TestWithParam<ToneCase> {};

// The aggregate follows ToneInputs' member order; the test below names two of its fields, weight
// and presence.
td::ToneInputs fullWeight (int row)
{
    const auto& r = td::colourTable[(size_t) row];
    return { 1.0f, td::emphasisDepthDb, r.lowShelfDb, r.lowMidDb, r.presenceDb, r.airDb };
}

TEST_P (ToneFilters, GiveTheCharacterGainAtFullWeight)
{
    const auto& c = GetParam();
    td::CharacterStage stage;
    stage.prepare (48000.0);
    // The true argument makes retune redesign every filter; the redesign test below shows it
    // returning true even when nothing moved.
    stage.retune (fullWeight (c.row), true);
    EXPECT_NEAR (kweptest::magnitudeDb (stage.*c.filter, c.frequency, 48000.0), c.expectedDb, 0.02);
}

INSTANTIATE_TEST_SUITE_P (
    Characters, ToneFilters,
    ::testing::Values (ToneCase { "Warm 95 Hz shelf", warm, &td::CharacterStage::lowShelf95, 5.0, 2.2 },
                       ToneCase { "Warm 320 Hz", warm, &td::CharacterStage::peak320, 320.0, -1.0 },
                       ToneCase { "Warm 3.4 kHz", warm, &td::CharacterStage::peak3400, 3400.0, 0.0 },
                       ToneCase { "Warm 11 kHz shelf", warm, &td::CharacterStage::highShelf11k, 11000.0, -0.6 },
                       ToneCase { "Bite 95 Hz shelf", bite, &td::CharacterStage::lowShelf95, 5.0, 0.8 },
                       ToneCase { "Bite 320 Hz", bite, &td::CharacterStage::peak320, 320.0, -1.5 },
                       ToneCase { "Bite 3.4 kHz", bite, &td::CharacterStage::peak3400, 3400.0, 1.6 },
                       ToneCase { "Bite 11 kHz shelf", bite, &td::CharacterStage::highShelf11k, 11000.0, 0.2 },
                       ToneCase { "Bite air above", bite, &td::CharacterStage::highShelf11k, 23000.0, 0.4 },
                       ToneCase { "emphasis before", bite, &td::CharacterStage::emphasisPre, 23000.0, -6.0 },
                       ToneCase { "emphasis after", bite, &td::CharacterStage::emphasisPost, 23000.0, 6.0 }));

// Sum of the four tone filters' responses at one frequency.
double toneDb (const td::CharacterStage& s, double frequency, double rate)
{
    // Summing the four responses in dB gives the response in dB of the four in series.
    return kweptest::magnitudeDb (s.lowShelf95, frequency, rate) + kweptest::magnitudeDb (s.peak320, frequency, rate)
           + kweptest::magnitudeDb (s.peak3400, frequency, rate) + kweptest::magnitudeDb (s.highShelf11k, frequency, rate);
}

TEST (ToneFilters, AreFlatAtWeightZeroAndThePairCancels)
{
    td::CharacterStage stage;
    stage.prepare (48000.0);
    auto inputs = fullWeight (warm);
    inputs.weight = 0.0f;
    // Only the weight drops to zero; the emphasis depth and the row's gains stay at their
    // full-weight values.
    stage.retune (inputs, true);

    for (const double f : { 20.0, 95.0, 320.0, 2400.0, 3400.0, 11000.0, 20000.0 })
    {
        EXPECT_NEAR (toneDb (stage, f, 48000.0), 0.0, 1.0e-4) << f;
        // The emphasis pair must cancel at every probed frequency, within 1e-4 dB.
        EXPECT_NEAR (kweptest::magnitudeDb (stage.emphasisPre, f, 48000.0) + kweptest::magnitudeDb (stage.emphasisPost, f, 48000.0),
                     0.0, 1.0e-4)
            << f;
    }
}

TEST (ToneFilters, AreRedesignedOnlyWhenAnInputMovedBeyondTheTolerance)
{
    td::CharacterStage stage;
    stage.prepare (48000.0);
    auto inputs = fullWeight (bite);
    ASSERT_TRUE (stage.retune (inputs, true));
    const auto before = stage.peak3400.b0;

    inputs.weight -= 0.00005f;
    // A weight change of 5e-5 is within the tolerance: retune reports no redesign and leaves b0
    // exactly as it was.
    EXPECT_FALSE (stage.retune (inputs, false));
    EXPECT_EQ (stage.peak3400.b0, before);

    // A presence change of 0.001 is beyond the tolerance, so the filters are redesigned and retune
    // returns true.
    inputs.presence -= 0.001f;
    EXPECT_TRUE (stage.retune (inputs, false));
    EXPECT_NE (stage.peak3400.b0, before);
    EXPECT_TRUE (stage.retune (inputs, true));
}

// Poles of a record inside the unit circle, by the stability triangle of a2 and a1.
bool isStable (const Biquad& f)
{
    // Assumes a denominator normalised as 1 + a1 z^-1 + a2 z^-2; both inequalities are strict, so
    // poles on the circle fail.
    return std::abs (f.a2) < 1.0f && std::abs (f.a1) < 1.0f + f.a2;
}

// At low rates the air shelf would sit at or beyond Nyquist; it stays below 0.45 of the rate.
TEST (ToneFilters, StayStableAtEveryRate)
{
    for (const double rate : { 8000.0, 11025.0, 16000.0, 22000.0, 22050.0, 24000.0, 44100.0, 192000.0, 384000.0 })
    {
        // At 48 kHz the shelf sits at 11000 Hz; at 8 kHz it must sit at or below 3600 Hz.
        EXPECT_LE (td::airShelfFrequency (rate), 0.45 * rate);

        for (const int row : { warm, neutral, bite })
        {
            td::CharacterStage stage;
            stage.prepare (rate);
            stage.retune (fullWeight (row), true);

            // Every rate and row is checked for all six filters, the emphasis pair included.
            for (auto* f : { &stage.emphasisPre, &stage.emphasisPost, &stage.lowShelf95, &stage.peak320, &stage.peak3400,
                             &stage.highShelf11k })
                EXPECT_TRUE (isStable (*f)) << rate << " row " << row;
        }
    }

    EXPECT_EQ (td::airShelfFrequency (48000.0), 11000.0);
}

TEST (Character, RowOfTheRawValueIsClamped)
{
    EXPECT_EQ (td::characterRow (-1.0f), 0);
    EXPECT_EQ (td::characterRow (0.0f), 0);
    // 1.9 gives row 1, so the raw value is truncated rather than rounded; 7.0 is clamped to the
    // last row.
    EXPECT_EQ (td::characterRow (1.9f), 1);
    EXPECT_EQ (td::characterRow (2.0f), 2);
    EXPECT_EQ (td::characterRow (7.0f), 2);
}
} // namespace
