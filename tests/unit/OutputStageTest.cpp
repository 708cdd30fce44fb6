// The gain modes' state: "Auto" make-up, its bounds and hold, the ceiling, and the weight measure.
#include "processor/engine/OutputStage.h"
#include "processor/engine/TopDownMeters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

class OutputStageFixture : public ::testing::Test
{
protected:
    // Each test starts from a stage prepared at 48 kHz; the table cases prepare again so no state
    // carries from one row to the next.
    void SetUp() override { stage.prepare (rate); }

    // Runs the make-up for a number of 16-sample periods with fixed loudness values.
    void runMakeup (bool autoMode, float loudIn, float loudOut, int periods)
    {
        // The output loudness is held fixed for the whole run, while the input loudness is handed
        // in at every period.
        stage.loudOutMs = loudOut;

        for (int p = 0; p < periods; ++p)
        {
            // One target update per period, then makeupInterval gain reads to walk its ramp;
            // reading the gain without updating would only repeat the last ramp.
            stage.updateMakeup (autoMode, loudIn);

            for (int i = 0; i < td::OutputStage::makeupInterval; ++i)
                stage.nextMakeupGain();
        }
    }

    // Truncates to whole periods: 0.3 s is 14400 samples, or 900 periods of 16.
    int periodsFor (double seconds) const { return static_cast<int> (seconds * rate / td::OutputStage::makeupInterval); }

    td::OutputStage stage;
};

TEST_F (OutputStageFixture, AutoMakeupApproachesTheLoudnessDifferenceIn300Ms)
{
    // An input 10^0.6 times the output loudness asks for 6 dB, so the values are power-like
    // (10·log10). After one 300 ms time constant, 1 - e^-1 of it is reached, about 3.79 dB.
    runMakeup (true, 1.0e-2f, 1.0e-2f / std::pow (10.0f, 0.6f), periodsFor (0.3));
    EXPECT_NEAR (stage.autoMakeupDb, 6.0f * (1.0f - std::exp (-1.0f)), 0.05f);

    runMakeup (true, 1.0e-2f, 1.0e-2f / std::pow (10.0f, 0.6f), periodsFor (3.0));
    EXPECT_NEAR (stage.autoMakeupDb, 6.0f, 1.0e-3f);
    // The linear gain follows the dB value: 10^(6/20), about 1.995.
    EXPECT_NEAR (stage.autoMakeupGain, std::pow (10.0f, 6.0f / 20.0f), 1.0e-4f);
}

struct MakeupCase
{
    const char* name;
    bool autoMode;
    float loudIn, loudOut;
    float startDb, expectedDb;
};

TEST_F (OutputStageFixture, AutoMakeupStaysWithin24DbHoldsOnSilenceAndReturnsToZeroOtherwise)
{
    // Five seconds are many time constants, so each row shows where the make-up settles: clamped
    // at ±24 dB, unchanged when either loudness is near silence, and back at 0 dB when Auto is
    // off.
    const MakeupCase cases[] = {
        { "far too quiet", true, 1.0f, 1.0e-6f, 0.0f, 24.0f },
        { "far too loud", true, 1.0e-6f, 1.0f, 0.0f, -24.0f },
        { "silent input holds", true, 1.0e-7f, 1.0e-3f, 5.0f, 5.0f },
        { "silent output holds", true, 1.0e-3f, 1.0e-9f, -3.0f, -3.0f },
        { "Link falls back to 0", false, 1.0f, 1.0e-3f, 8.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        stage.prepare (rate);
        stage.autoMakeupDb = c.startDb;
        // Seeds the gain to match the dB start, so the ramp does not begin from unity.
        stage.autoMakeupGain = std::pow (10.0f, c.startDb / 20.0f);
        runMakeup (c.autoMode, c.loudIn, c.loudOut, periodsFor (5.0));
        EXPECT_NEAR (stage.autoMakeupDb, c.expectedDb, 1.0e-3f) << c.name;
        EXPECT_LE (std::abs (stage.autoMakeupDb), 24.0f) << c.name;
    }
}

// The make-up reaches the audio through a 16-sample ramp, never as a step.
TEST_F (OutputStageFixture, MakeupGainRampsOverSixteenSamples)
{
    // Input 0.1 against output 1e-3 asks for a large lift; one update moves the dB target, and the
    // ramp then runs from the prepared unity gain.
    stage.loudOutMs = 1.0e-3f;
    stage.updateMakeup (true, 1.0e-1f);
    const auto aim = std::pow (10.0f, stage.autoMakeupDb / 20.0f);
    float previous = stage.autoMakeupGain;

    for (int i = 0; i < td::OutputStage::makeupInterval; ++i)
    {
        const auto g = stage.nextMakeupGain();
        // Equal steps of (aim - 1) / 16 show a linear ramp that lands on the aim at the sixteenth
        // sample.
        EXPECT_NEAR (g - previous, (aim - 1.0f) / 16.0f, 1.0e-6f);
        previous = g;
    }

    EXPECT_NEAR (previous, aim, 1.0e-5f);
}

struct CeilingCase
{
    const char* name;
    float makeup;
    float linkedPeak;
    float dryPeak;
    float expected;
};

TEST_F (OutputStageFixture, CeilingCutsAtOnceButNeverBelowUnity)
{
    // The rows agree with the largest of 1.06 × dry / processed, 0.5 / processed and 1 / make-up,
    // capped at 1, where processed is linked peak × make-up. For example, "above" gives 1.06 × 0.6
    // / 1.2 = 0.53, and "within" would allow 0.795 but its floor 0.5 / 0.4 = 1.25 caps it at 1.
    const CeilingCase cases[] = {
        { "no make-up", 1.0f, 0.9f, 0.1f, 1.0f },
        { "within the ceiling", 2.0f, 0.2f, 0.3f, 1.0f },
        { "above 1.06 x dry peak", 2.0f, 0.6f, 0.6f, 1.06f * 0.6f / 1.2f },
        { "floor of 0.5", 2.0f, 0.3f, 0.1f, 0.5f / 0.6f },
        { "takes back the whole make-up, no more", 2.0f, 0.9f, 0.01f, 0.5f },
        { "silent processed peak", 4.0f, 0.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        stage.prepare (rate);
        stage.autoMakeupGain = c.makeup;
        EXPECT_NEAR (stage.ceilingFor (c.linkedPeak, c.dryPeak), c.expected, 1.0e-5f) << c.name;
        // The cut never takes more than the make-up adds, so the output is never quieter than
        // unity.
        EXPECT_GE (stage.ceilingGain * c.makeup, 1.0f - 1.0e-6f) << c.name;
    }
}

TEST_F (OutputStageFixture, CeilingRecoversOver80MsAndDryPeakDecaysOver1500Ms)
{
    stage.autoMakeupGain = 2.0f;
    // Processed 1.8 against a dry peak of 0.01 cuts as far as allowed, to 1 / make-up = 0.5.
    stage.ceilingFor (0.9f, 0.01f);
    ASSERT_NEAR (stage.ceilingGain, 0.5f, 1.0e-6f);

    const auto samples80Ms = static_cast<int> (0.08 * rate);
    for (int i = 0; i < samples80Ms; ++i)
        stage.ceilingFor (0.0f, 0.0f);

    // After one 80 ms time constant, the gain has recovered 1 - e^-1 of the way from 0.5 to 1.
    EXPECT_NEAR (stage.ceilingGain, 1.0f - 0.5f * std::exp (-1.0f), 1.0e-3f);

    // Preparing again resets the ceiling and the held dry peak, so the decay starts from 0.8
    // alone.
    stage.prepare (rate);
    stage.ceilingFor (0.0f, 0.8f);
    for (int i = 0; i < static_cast<int> (1.5 * rate); ++i)
        stage.ceilingFor (0.0f, 0.0f);

    EXPECT_NEAR (stage.dryPeakHeld, 0.8f * std::exp (-1.0f), 1.0e-3f);
}

TEST (GainModeHelpers, LinkMixAndBypass)
{
    // An amount of 1 gives the reciprocal and 0 gives unity; a zero gain comes back as 1e4, so the
    // result stays finite.
    EXPECT_FLOAT_EQ (td::linkGain (4.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ (td::linkGain (4.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (td::linkGain (0.0f, 1.0f), 1.0e4f);

    EXPECT_FLOAT_EQ (td::mixed (0.8f, 0.5f, 1.0f), 0.4f);
    EXPECT_FLOAT_EQ (td::mixed (0.8f, 0.5f, 0.0f), 0.8f);
    // Half the mix of a 0.5 gain is 0.75, a cut of about 2.5 dB; full mix of a zero gain reads 80
    // dB rather than infinity.
    EXPECT_NEAR (td::mixedReductionDb (0.5f, 0.5f), -20.0f * std::log10 (0.75f), 1.0e-4f);
    EXPECT_NEAR (td::mixedReductionDb (0.0f, 1.0f), 80.0f, 1.0e-3f);

    EXPECT_FLOAT_EQ (td::bypassFade (0.3f, -0.2f, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ (td::bypassFade (0.3f, -0.2f, 1.0f), -0.2f);
}

struct WeightMeasureCase
{
    const char* name;
    float previousDb;
    float diffSum, outSum, weight;
    float expectedDb;
};

TEST (WeightMeasure, SmoothsReplacesHoldsAndFallsSilent)
{
    // The rows read the measure as 10·log10(diff / out): 1e-3 gives -30. A -120 previous is
    // replaced outright; later readings move 0.1 of the gap, so -40 becomes -39.
    const WeightMeasureCase cases[] = {
        { "first measure replaces", -120.0f, 1.0e-3f, 1.0f, 0.4f, -30.0f },
        { "later ones are smoothed", -40.0f, 1.0e-3f, 1.0f, 0.4f, -39.0f },
        { "no difference reads -120", -40.0f, 0.0f, 1.0f, 0.4f, -40.0f + (-120.0f + 40.0f) * 0.1f },
        { "nothing saturated, stage on: holds", -35.0f, 0.0f, 0.0f, 0.4f, -35.0f },
        { "nothing saturated, stage off: -120", -35.0f, 0.0f, 0.0f, 0.001f, -120.0f },
    };

    for (const auto& c : cases)
    {
        auto measure = c.previousDb;
        EXPECT_NEAR (td::updateWeightMeasure (measure, c.diffSum, c.outSum, c.weight), c.expectedDb, 1.0e-3f) << c.name;
        // A call with nothing saturated and the stage on returns the measure as it stands,
        // whatever value the row left in it.
        EXPECT_EQ (measure, td::updateWeightMeasure (measure, 0.0f, 0.0f, 0.4f)) << c.name;
    }
}
} // namespace
