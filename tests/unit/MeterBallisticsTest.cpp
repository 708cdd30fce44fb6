// The refresh tick's ballistics, tick by tick, without a window.
#include "editor/MeterBallistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace qn48ui::meters;

// One shared tolerance for the float ballistics, wide enough for rounding that builds up over
// several chained ticks such as the 7.628617 step.
constexpr float tolerance = 1e-4f;

// The boundary pair 1499.9 and 1500.0 pins the cold-start wait at exactly 1.5 s, inclusive, while
// a warm start opens at 0 ms.
TEST (MeterBallistics, FontGateOpensWhenWarmOrAfterOneAndAHalfSeconds)
{
    struct Case { bool warm; double elapsedMs; bool opens; };
    const Case cases[] = {
        { false, 0.0, false }, { false, 1499.9, false }, { false, 1500.0, true }, { false, 4000.0, true },
        { true, 0.0, true },   { true, 700.0, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fontGateOpens (c.warm, c.elapsedMs), c.opens) << c.warm << " " << c.elapsedMs;
}

// A single 12 dB spike: 0.55 of the way up on its tick, then 10 % of the distance down per tick.
TEST (MeterBallistics, GainReductionSpikeRisesFastAndDecaysSlowly)
{
    // Rising uses 0.55 of the gap and falling 0.1 of the gap toward the new peak, not toward zero:
    // 4.8114 with peak 4 gives 4.8114 - 0.1 × 0.8114 = 4.73026, then peak 10 gives 4.73026 + 0.55
    // × 5.26974 = 7.628617.
    struct Case { float peak; float expected; };
    const Case ticks[] = { { 12.0f, 6.6f }, { 0.0f, 5.94f }, { 0.0f, 5.346f }, { 0.0f, 4.8114f },
                           { 4.0f, 4.73026f }, { 10.0f, 7.628617f } };

    float shown = 0.0f;

    for (const auto& t : ticks)
    {
        shown = followReduction (shown, t.peak);
        EXPECT_NEAR (shown, t.expected, tolerance) << t.peak;
    }
}

TEST (MeterBallistics, PeakFallsSixTenthsPerTickAndItsSmoothingFollowsByThreeTenths)
{
    struct Case { float fall, peak, expectedFall; };
    // The rows agree with the larger of the new peak and the fall minus 0.6: -6.6 with peak -7.0
    // gives -7.0, because -7.2 would be lower, while peak -7.5 gives -7.2.
    const Case falls[] = { { -120.0f, -6.0f, -6.0f }, { -6.0f, -120.0f, -6.6f }, { -6.6f, -6.5f, -6.5f },
                           { -6.6f, -7.0f, -7.0f }, { -6.6f, -7.5f, -7.2f } };

    for (const auto& c : falls)
        EXPECT_NEAR (fallingPeak (c.fall, c.peak), c.expectedFall, tolerance) << c.fall << " " << c.peak;

    // The smoothing moves 0.3 of the gap: -120 + 0.3 × 100 = -90 and -20 + 0.3 × (-10) = -23.
    EXPECT_NEAR (smoothedFall (-120.0f, -20.0f), -90.0f, tolerance);
    EXPECT_NEAR (smoothedFall (-20.0f, -30.0f), -23.0f, tolerance);
}

TEST (MeterBallistics, HoldKeepsAPeakNinetyTicksThenFallsHalfADecibelButNotBelowTheFall)
{
    PeakHold hold;
    float fall = -120.0f;
    // The first tick takes the fall straight up to the peak, so the hold starts from -10.
    fall = fallingPeak (fall, -10.0f);
    hold = holdPeak (hold, fall);
    EXPECT_EQ (hold.db, -10.0f);

    // The loop runs a few ticks past holdTicks, so both the held stretch and the
    // half-decibel-per-tick fall after it are checked; the fall below drops 0.6 per tick and so
    // stays under the hold throughout.
    for (int tick = 1; tick <= 93; ++tick)
    {
        fall = fallingPeak (fall, silenceDb);
        hold = holdPeak (hold, fall);

        const auto expected = tick <= holdTicks ? -10.0f : -10.0f - 0.5f * (float) (tick - holdTicks);
        EXPECT_NEAR (hold.db, expected, tolerance) << "tick " << tick;
    }

    // Falling slower than the level would take it under the level: it stops there.
    EXPECT_NEAR (holdPeak ({ -10.0f, 95 }, -10.2f).db, -10.2f, tolerance);
    // A new peak at or over the hold takes it over and starts the count again.
    const auto risen = holdPeak ({ -10.0f, 95 }, -10.0f);
    EXPECT_EQ (risen.db, -10.0f);
    EXPECT_EQ (risen.ticks, 0);
}

TEST (MeterBallistics, AudioGoesAfterNinetySilentTicksAndReturnsAtOnce)
{
    int silent = 0;

    for (int tick = 1; tick <= 90; ++tick)
    {
        // -80 is below the silence mark, so each tick adds one; audio counts as present only while
        // fewer than 90 silent ticks have gathered.
        silent = silentTicksAfter (silent, -80.0f);
        EXPECT_EQ (audioPresent (silent), tick < 90) << "tick " << tick;
    }

    EXPECT_EQ (silentTicksAfter (silent, -70.0f), 91);   // at -70 it is still silence
    // Any level just over -70 resets the count to zero, so one loud tick brings the audio back.
    silent = silentTicksAfter (silent, -69.9f);
    EXPECT_EQ (silent, 0);
    EXPECT_TRUE (audioPresent (silent));
}

TEST (MeterBallistics, HarmonicMeterHeadsForTheWeightUnlessBypassedOrSilent)
{
    struct Case { bool bypassed; int silent; float expected; };
    // At 89 silent ticks audio still counts as present, so the weight is the target; from 90 on,
    // or when bypassed, the target is the -120 floor.
    const Case targets[] = { { false, 0, -12.0f }, { false, 89, -12.0f }, { false, 90, -120.0f }, { true, 0, -120.0f } };

    for (const auto& c : targets)
        EXPECT_EQ (harmonicTarget (c.bypassed, c.silent, -12.0f), c.expected) << c.bypassed << " " << c.silent;

    // The meter climbs by 0.4 of the gap (-120 + 0.4 × 100 = -80) and falls by 0.08 (-20 - 0.08 ×
    // 100 = -28).
    EXPECT_NEAR (followHarmonic (-120.0f, -20.0f), -80.0f, tolerance);
    EXPECT_NEAR (followHarmonic (-20.0f, -120.0f), -28.0f, tolerance);
}

TEST (MeterBallistics, CompressorKnobsFadeToAQuarterWhileTheCompressorIsOut)
{
    EXPECT_EQ (compressorKnobAlpha (true), 1.0f);
    EXPECT_EQ (compressorKnobAlpha (false), 0.25f);
}

TEST (MeterBallistics, RightMeterRmsLevelAndNeedle)
{
    // 100 samples of a full-scale square on the louder channel: RMS 1.
    EXPECT_NEAR (rmsAfter (0.0, 100.0, 25.0, 100), 0.13, 1e-9);
    EXPECT_NEAR (rmsAfter (0.5, 4.0, 25.0, 100), 0.5, 1e-9);
    EXPECT_EQ (rmsAfter (0.3, 10.0, 10.0, 0), 0.3);     // no samples: the level holds

    // Both readings carry the same +3.01 dB offset: full scale reads 3.01 and zero reads -120 +
    // 3.01.
    EXPECT_NEAR (levelDbOf (1.0), 3.01f, tolerance);
    EXPECT_NEAR (levelDbOf (0.0), -116.99f, tolerance);

    struct Case { float levelDb; bool present; float vu; };
    // The rows agree with level + 18 dB clamped to -24..+6 VU: -30 gives -12, -10 would give +8
    // and stops at +6, and no audio rests at -24.
    const Case targets[] = { { -18.0f, true, 0.0f }, { -10.0f, true, 6.0f }, { -60.0f, true, -24.0f },
                             { -30.0f, true, -12.0f }, { -18.0f, false, -24.0f } };

    for (const auto& c : targets)
        EXPECT_EQ (rightNeedleTargetVu (c.levelDb, c.present), c.vu) << c.levelDb << " " << c.present;

    // The needle gain moves 0.19 of the way to the gain of its target VU: 0 VU is gain 1, so from
    // 0 it reaches 0.19; -20 VU is gain 0.1.
    EXPECT_NEAR (needleGainAfter (0.0f, 0.0f), 0.19f, tolerance);
    EXPECT_NEAR (needleGainAfter (1.0f, -20.0f), 1.0f + (0.1f - 1.0f) * 0.19f, tolerance);
    EXPECT_NEAR (needleVuOf (1.0f), 0.0f, tolerance);
    EXPECT_NEAR (needleVuOf (0.0f), -80.0f, tolerance);
}

TEST (MeterBallistics, LeftNeedlesFollowByAQuarterAndRestWhileTheCompressorIsOut)
{
    // Both rows move 0.23 of the gap: toward 10 while the compressor is in, and toward 0 while it
    // is out, so 10 - 2.3 = 7.7.
    EXPECT_NEAR (leftNeedleAfter (0.0f, 10.0f, true), 2.3f, tolerance);
    EXPECT_NEAR (leftNeedleAfter (10.0f, 10.0f, false), 7.7f, tolerance);
}

TEST (MeterBallistics, LampsStayLitThirtyTicksAfterTheLastTickOverTheirMark)
{
    // Any tick over the mark reloads the count to 30; each quiet tick takes one off, and the count
    // stops at zero on tick 31.
    int ticks = lampTicksAfter (0, true);
    EXPECT_EQ (ticks, 30);

    for (int tick = 1; tick <= 31; ++tick)
    {
        ticks = lampTicksAfter (ticks, false);
        EXPECT_EQ (ticks, std::max (30 - tick, 0)) << "tick " << tick;
    }

    EXPECT_EQ (lampTicksAfter (12, true), 30);
}

TEST (MeterBallistics, LadderLightsTwelveSegmentsFromMinus48ToPlus3)
{
    struct Case { float fall, hold; bool present; int lit, heldSegment; };
    // Twelve segments over the 51 dB from -48 to +3 are 4.25 dB each. The rows agree with rounding
    // to the nearest segment: -36 dB is 12 / 4.25 = 2.8 and lights 3, and a hold at -20 is 6.6 and
    // marks segment 7.
    const Case cases[] = {
        { -48.0f, -48.0f, true, 0, 0 },
        { -43.75f, -120.0f, true, 1, 0 },
        { 3.0f, 3.0f, true, 12, 12 },
        { 10.0f, 10.0f, true, 12, 12 },
        { 0.0f, 0.0f, false, 0, 0 },           // no audio: dark whatever the level
        { -21.5625f, -120.0f, true, 6, 0 },    // 6.2 segments
        { -120.0f, -43.75f, true, 0, 1 },
        { -36.0f, -20.0f, true, 3, 7 },
    };

    for (const auto& c : cases)
    {
        const auto levels = ladderLevels (c.fall, c.hold, c.present);
        EXPECT_EQ (levels.lit, c.lit) << c.fall;
        EXPECT_EQ (levels.hold, c.heldSegment) << c.hold;
    }

    // The hold segment shows only above the bottom one.
    const auto bottomHeld = ladderLevels (-120.0f, -43.75f, true);
    for (int i = 0; i < ladderSegments; ++i)
        EXPECT_FALSE (ladderSegmentLit (bottomHeld, i)) << i;

    const LadderLevels threeAndSeven { 3, 7 };
    for (int i = 0; i < ladderSegments; ++i)
        EXPECT_EQ (ladderSegmentLit (threeAndSeven, i), i < 3 || i == 6) << i;
}

TEST (MeterBallistics, MeterRepaintCoversBothMetersAndTheLadderInsideThePanel)
{
    // The results are the union of the given meter rectangles grown by 2 px on each side and
    // clipped to this panel. For example, 60..700 by 26..214 becomes 58, 24, 644, 192, and the
    // off-panel row is cut to 0..292 by 498..540.
    const juce::Rectangle<int> panel (0, 0, 760, 540);

    struct Case { juce::Rectangle<float> left, right; juce::Rectangle<int> expected; };
    const Case cases[] = {
        { { 60, 26, 300, 188 }, { 400, 26, 300, 188 }, { 58, 24, 644, 192 } },
        { { 60, 226, 300, 188 }, { 400, 226, 300, 188 }, { 58, 224, 644, 192 } },
        { {}, { 400, 26, 300, 188 }, { 398, 24, 304, 192 } },
        { { 60, 26, 300, 0 }, {}, {} },
        { { -10, 500, 300, 100 }, {}, { 0, 498, 292, 42 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (meterRepaintArea (c.left, c.right, panel), c.expected) << c.left.toString() << " " << c.right.toString();
}
} // namespace
