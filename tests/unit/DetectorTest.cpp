// The detector of the downward compressor: held peak, two-speed envelope, side-chain filter.
#include "processor/engine/Detector.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

int samplesForMs (double ms)
{
    return static_cast<int> (ms * 0.001 * rate);
}

// A detector without side-chain filter, 4:1 at -20 dB; -10 dBFS then asks for 7.5 dB.
class DetectorFixture : public ::testing::Test
{
protected:
    void SetUp() override { start (160.0f); }

    void start (float releaseMs, float attackMs = 25.0f, float ratio = 1.0f)
    {
        detector.prepare (rate);
        detector.beginSubBlock ({ ratio, attackMs, releaseMs, 0.0f, -20.0f });
    }

    // Runs a constant level for a number of samples; returns the last reduction.
    float run (float level, int samples)
    {
        float gr = 0.0f;

        for (int i = 0; i < samples; ++i)
            gr = detector.reductionDb (level, level);

        return gr;
    }

    td::Detector detector;
    const float minus10 = kweptest::fromDb (-10.0f);
};

TEST_F (DetectorFixture, AttackFollowsItsExponential)
{
    for (const double ms : { 5.0, 25.0, 60.0 })
    {
        start (160.0f);
        const auto gr = run (minus10, samplesForMs (ms));
        EXPECT_NEAR (gr, 7.5 * (1.0 - std::exp (-ms / 25.0)), 0.01) << ms << " ms";
    }
}

// After the 15 ms hold the fast envelope releases with `release`; the slow one, which took
// 55 % of the reduction, releases 2.5 times slower and carries the tail once it is above.
TEST_F (DetectorFixture, ReleaseHasTwoSpeedsAfterTheHold)
{
    run (minus10, samplesForMs (2000.0));

    // A float one-pole this slow settles within about 1e-3 dB of its aim.
    ASSERT_NEAR (detector.grEnvSlow, 0.55f * 7.5f, 2.0e-3f);

    const auto hold = samplesForMs (15.0);
    EXPECT_NEAR (run (0.0f, hold), 7.5f, 1.0e-3f);

    run (0.0f, samplesForMs (100.0));
    EXPECT_NEAR (detector.grEnvFast, 7.5 * std::exp (-100.0 / 160.0), 0.01);

    const auto gr = run (0.0f, samplesForMs (500.0));
    EXPECT_NEAR (gr, 0.55 * 7.5 * std::exp (-600.0 / 400.0), 0.01);
    EXPECT_GT (gr, detector.grEnvFast);
}

struct SlowRelease
{
    float releaseMs;
    double slowMs;
};

TEST_F (DetectorFixture, SlowReleaseIsTwoAndAHalfTimesTheReleaseUpTo2500Ms)
{
    const SlowRelease cases[] = { { 160.0f, 400.0 }, { 800.0f, 2000.0 }, { 1000.0f, 2500.0 }, { 1200.0f, 2500.0 } };

    for (const auto& c : cases)
    {
        start (c.releaseMs);
        run (minus10, samplesForMs (2000.0));
        const auto slowStart = detector.grEnvSlow;
        run (0.0f, samplesForMs (15.0));

        // One slow time constant on, the slow envelope is the larger one.
        const auto gr = run (0.0f, samplesForMs (c.slowMs));
        EXPECT_NEAR (gr, slowStart * std::exp (-1.0), 0.005) << c.releaseMs;
    }
}

TEST_F (DetectorFixture, SlamAttacksFasterButNotBelowAThirdOfAMillisecond)
{
    const struct
    {
        float attackMs;
        double expectedMs;
    } cases[] = { { 0.5f, 0.3 }, { 25.0f, 15.0 }, { 50.0f, 30.0 } };

    for (const auto& c : cases)
    {
        start (160.0f, c.attackMs, 4.0f);
        EXPECT_NEAR (detector.attackCoef, std::exp (-1.0 / (c.expectedMs * 0.001 * rate)), 1.0e-6) << c.attackMs;
    }
}

// A transient is held at its peak for 15 ms after its last rise, then the detector drops at
// once to the current peak.
TEST_F (DetectorFixture, ShortTransientIsHeldFor15Ms)
{
    start (160.0f, 0.5f);
    run (1.0f, 10);
    run (minus10, samplesForMs (15.0) - 1);
    EXPECT_EQ (detector.scPeakHeld, 1.0f);

    run (minus10, 1);
    EXPECT_EQ (detector.scPeakHeld, 1.0f);
    run (minus10, 1);
    EXPECT_EQ (detector.scPeakHeld, minus10);
}

TEST_F (DetectorFixture, SidechainHighPassMovesOnlyBeyondHalfAHertz)
{
    auto settings = td::Detector::Settings { 1.0f, 25.0f, 160.0f, 80.0f, -20.0f };
    detector.beginSubBlock (settings);
    ASSERT_TRUE (detector.scHpf.inUse());
    const auto b0At80 = detector.scHpf.filter.b0;

    settings.sidechainHz = 80.4f;
    detector.beginSubBlock (settings);
    EXPECT_EQ (detector.scHpf.filter.b0, b0At80);
    EXPECT_EQ (detector.scHpf.frequency, 80.0f);

    settings.sidechainHz = 81.0f;
    detector.beginSubBlock (settings);
    EXPECT_NE (detector.scHpf.filter.b0, b0At80);

    // Down to 0.9 Hz it is out of use, and a rise to 1.2 Hz is too small to bring it back.
    settings.sidechainHz = 0.9f;
    detector.beginSubBlock (settings);
    EXPECT_FALSE (detector.scHpf.inUse());
    settings.sidechainHz = 1.2f;
    detector.beginSubBlock (settings);
    EXPECT_FALSE (detector.scHpf.inUse());
}

// The side-chain filter keeps low bass out of the detector: a 30 Hz tone at -10 dBFS is
// compressed with the filter off and barely with it at 300 Hz.
TEST_F (DetectorFixture, SidechainFilterKeepsBassOutOfTheDetector)
{
    const auto bass = kweptest::sine (30.0, rate, minus10, samplesForMs (1000.0));

    auto settle = [&] (float sidechainHz)
    {
        detector.prepare (rate);
        detector.beginSubBlock ({ 1.0f, 25.0f, 160.0f, sidechainHz, -20.0f });
        float gr = 0.0f;

        for (auto x : bass)
            gr = detector.reductionDb (x, x);

        return gr;
    };

    EXPECT_GT (settle (0.0f), 5.0f);
    EXPECT_LT (settle (300.0f), 0.5f);
}

TEST (GainForReduction, IsTheInverseDecibelGain)
{
    for (const float db : { 0.0f, 0.75f, 6.0f, 11.6f, 60.0f })
        EXPECT_NEAR (td::gainForReductionDb (db), std::pow (10.0f, -db / 20.0f), 1.0e-6f) << db;
}
} // namespace
