// The upward compressor on its own: look-ahead, the lift curve, gate, focus, release and
// voicing, driven through bu::Engine with settings filled in directly.
#include "processor/engine/BottomUpEngine.h"
#include "tests/support/Signals.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;
constexpr int second = 48000;

// A prepared engine fed a mono or stereo stream in blocks, the way the callback feeds it.
struct EngineRun
{
    explicit EngineRun (const bu::Params& p = {}, double sampleRate = rate) : params (p)
    {
        engine.prepare (sampleRate, params);
    }

    kweptest::Signal run (kweptest::Signal left, int blockSize = 64)
    {
        for (size_t start = 0; start < left.size(); start += static_cast<size_t> (blockSize))
        {
            const auto n = std::min (static_cast<size_t> (blockSize), left.size() - start);
            engine.process (left.data() + start, nullptr, static_cast<int> (n), params, phase);
        }

        return left;
    }

    bu::Params params;
    bu::Engine engine;
    int phase = 0;
};

// The level change of a stepped tone at a whole number of 1 kHz periods.
int periods (double seconds)
{
    return static_cast<int> (std::lround (seconds * 1000.0)) * static_cast<int> (rate / 1000.0);
}

TEST (BottomUpLookahead, IsOnePointFiveMillisecondsRoundedHalfAway)
{
    const struct
    {
        double rate;
        int samples;
    } cases[] = { { 44100.0, 66 }, { 48000.0, 72 }, { 88200.0, 132 }, { 96000.0, 144 }, { 8000.0, 12 },
                  { 384000.0, 576 }, { 1000.0, 2 }, { 3000.0, 5 }, { 100.0, 1 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (bu::lookaheadFor (c.rate), c.samples) << c.rate;

        bu::Engine engine;
        engine.prepare (c.rate, {});
        EXPECT_EQ (engine.lookahead.load(), c.samples) << c.rate;
        EXPECT_EQ (engine.delaySize, c.samples + 1) << c.rate;
    }
}

// With nothing lifted, the output is exactly the input, one look-ahead later.
TEST (BottomUpLookahead, DelaysTheSignalByTheLookahead)
{
    bu::Params p;
    p.upMix = 0.0f;
    EngineRun run (p);
    const auto input = kweptest::sine (1000.0, rate, kweptest::fromDb (-40.0f), second / 10);
    EXPECT_EQ (run.run (input), kweptest::delayed (input, 72));
}

struct SteadyLiftCase
{
    const char* name;
    float levelDb;
    float expectedLiftDb;
    float upRange = 8.0f;
    float upRatio = 2.0f;
    float upFocus = 30.0f;
};

std::ostream& operator<< (std::ostream& os, const SteadyLiftCase& c) { return os << c.name; }

class SteadyLift : public ::testing::TestWithParam<SteadyLiftCase> {};

// A steady 1 kHz tone at the defaults (threshold -26, floor -50) and the case's settings:
// the lift settles on the curve, and the output is louder by just that much.
TEST_P (SteadyLift, SettlesOnTheCurve)
{
    const auto& c = GetParam();
    bu::Params p;
    p.upRange = c.upRange;
    p.upRatio = c.upRatio;
    p.upFocus = c.upFocus;
    EngineRun run (p);

    const auto input = kweptest::sine (1000.0, rate, kweptest::fromDb (c.levelDb), 2 * second);
    const auto output = run.run (input);

    EXPECT_NEAR (run.engine.currentLiftDb, c.expectedLiftDb, 0.03f);
    const auto last = static_cast<int> (input.size());
    EXPECT_NEAR (kweptest::rmsDb (output, last - second / 10, last) - kweptest::rmsDb (input, last - second / 10, last),
                 c.expectedLiftDb, 0.05f);
}

INSTANTIATE_TEST_SUITE_P (
    Curve, SteadyLift,
    ::testing::Values (SteadyLiftCase { "above the threshold", -20.0f, 0.0f },
                       SteadyLiftCase { "at the threshold, in the knee", -26.0f, 0.375f },
                       SteadyLiftCase { "4 dB below the threshold", -30.0f, 2.0f },
                       SteadyLiftCase { "soft landing below the range", -40.0f, 6.958f },
                       SteadyLiftCase { "fade-in 3 dB above the gate", -47.0f, 2.531f },
                       SteadyLiftCase { "below the closed gate", -53.0f, 0.0f },
                       SteadyLiftCase { "ratio 1.2: 1 dB per 6 dB", -38.0f, 2.0f, 8.0f, 1.2f },
                       SteadyLiftCase { "ratio 4", -30.0f, 3.0f, 8.0f, 4.0f },
                       SteadyLiftCase { "range reached", -40.0f, 5.0f, 5.0f },
                       SteadyLiftCase { "inside the landing", -40.0f, 6.625f, 7.0f },
                       SteadyLiftCase { "no range", -40.0f, 0.0f, 0.0f },
                       SteadyLiftCase { "attack focus -100 keeps a tenth", -40.0f, 0.696f, 8.0f, 2.0f, -100.0f },
                       SteadyLiftCase { "sustain focus +100, no transients", -40.0f, 6.958f, 8.0f, 2.0f, 100.0f }),
    [] (const auto& instance) { return kweptest::testName (instance.param.name); });

struct GateCase
{
    float fromDb, toDb;
    bool open;
};

// The gate (at -50 dB here) opens above -48 and closes below -52; in between it stays as it was.
TEST (BottomUpGate, KeepsItsStateInsideTheHysteresis)
{
    const GateCase cases[] = { { -45.0f, -49.0f, true },  { -55.0f, -49.0f, false }, { -45.0f, -51.5f, true },
                               { -45.0f, -52.5f, false }, { -55.0f, -48.5f, false }, { -55.0f, -47.5f, true } };

    for (const auto& c : cases)
    {
        EngineRun run;
        run.run (kweptest::steppedSine (1000.0, rate, { { c.fromDb, periods (0.5) }, { c.toDb, periods (0.5) } }));
        EXPECT_EQ (run.engine.gateOpen, c.open) << c.fromDb << " to " << c.toDb;
    }
}

// A sharp 10 dB jump is a transient: sustain focus +100 takes all the lift away while it
// lasts; without focus the lift only falls to about the curve's 2 dB for the new level.
TEST (BottomUpFocus, SustainFocusRemovesTheLiftDuringATransient)
{
    const struct
    {
        float focus;
        float minDb, maxDb;
    } cases[] = { { 100.0f, 0.0f, 0.2f }, { 0.0f, 1.5f, 2.1f } };

    for (const auto& c : cases)
    {
        bu::Params p;
        p.upFocus = c.focus;
        EngineRun run (p);
        run.run (kweptest::sine (1000.0, rate, kweptest::fromDb (-40.0f), periods (1.0)));
        ASSERT_NEAR (run.engine.currentLiftDb, 6.958f, 0.03f);

        run.run (kweptest::sine (1000.0, rate, kweptest::fromDb (-30.0f), 72), 72);
        EXPECT_GT (run.engine.transient, 0.9f);
        EXPECT_GE (run.engine.currentLiftDb, c.minDb) << "focus " << c.focus;
        EXPECT_LE (run.engine.currentLiftDb, c.maxDb) << "focus " << c.focus;
    }
}

// The automatic release speed follows the crest factor of the detector signal: dense
// material releases at 20 dB/s, peaky material at up to 120 dB/s.
TEST (BottomUpRelease, AutomaticSpeedFollowsTheCrestFactor)
{
    const auto dense = kweptest::sine (1000.0, rate, kweptest::fromDb (-30.0f), 3 * second);
    const auto peaky = kweptest::bursts (1000.0, rate, kweptest::fromDb (-10.0f), 48, second / 4, 3 * second);

    EngineRun denseRun, peakyRun;
    denseRun.run (dense);
    peakyRun.run (peaky);

    EXPECT_NEAR (denseRun.engine.releaseSpeed, 20.0f, 0.5f);
    EXPECT_GT (peakyRun.engine.releaseSpeed, 115.0f);
    EXPECT_LE (peakyRun.engine.releaseSpeed, 120.0f);
}

struct RiseCase
{
    const char* name;
    float upRelease;
    float releaseSpeed; // dB/s, for the automatic release
    int samples;
    float expectedLiftDb;
    float tolerance;
};

// From no lift, toward the 6.96 dB of a steady -40 dB tone: the automatic release rises in
// a straight line at its speed, a fixed release exponentially with its time constant.
TEST (BottomUpRelease, LiftRisesAtTheReleaseSpeedOrTime)
{
    const RiseCase cases[] = {
        { "auto at 20 dB/s for 10 ms", 1000.0f, 20.0f, 480, 0.2f, 0.005f },
        { "auto at 120 dB/s for 1 ms", 1000.0f, 120.0f, 48, 0.117f, 0.004f },
        { "fixed 100 ms for 100 ms", 100.0f, 0.0f, 4800, 6.958f * (1.0f - std::exp (-1.0f)), 0.05f },
    };

    for (const auto& c : cases)
    {
        bu::Params p;
        p.upFocus = 0.0f;
        p.upRelease = c.upRelease;
        EngineRun run (p);
        const auto tone = kweptest::sine (1000.0, rate, kweptest::fromDb (-40.0f), periods (1.0) + c.samples);
        run.run (kweptest::Signal (tone.begin(), tone.end() - c.samples));
        ASSERT_NEAR (run.engine.currentLiftDb, 6.958f, 0.03f) << c.name;

        run.engine.currentLiftDb = 0.0f;
        if (c.releaseSpeed > 0.0f)
            run.engine.releaseSpeed = c.releaseSpeed;

        run.run (kweptest::Signal (tone.end() - c.samples, tone.end()));
        EXPECT_NEAR (run.engine.currentLiftDb, c.expectedLiftDb, c.tolerance) << c.name;
    }
}

struct VoicingCase
{
    const char* name;
    int colour;
    double frequency;
    float minDb, maxDb;
};

// The lift of a -40 dB tone (6.96 dB when unvoiced) through each Character voicing.
TEST (BottomUpVoicing, CharacterShapesTheLift)
{
    const VoicingCase cases[] = {
        { "Neutral low", 1, 100.0, 6.9f, 7.0f },      { "Neutral high", 1, 6000.0, 6.9f, 7.0f },
        { "Warm low, with its shelf", 0, 100.0, 7.5f, 9.0f },
        { "Warm high", 0, 6000.0, -3.0f, 2.0f },      { "Bite low", 2, 100.0, -3.0f, 2.0f },
        { "Bite presence", 2, 2800.0, 8.0f, 10.5f },
    };

    for (const auto& c : cases)
    {
        bu::Params p;
        p.upHpf = 0.0f; // the detector sees every test frequency alike
        p.colour = c.colour;
        EngineRun run (p);
        const auto input = kweptest::sine (c.frequency, rate, kweptest::fromDb (-40.0f), 2 * second);
        const auto output = run.run (input);
        const auto last = static_cast<int> (input.size());
        const auto gainDb = kweptest::rmsDb (output, last - second / 10, last) - kweptest::rmsDb (input, last - second / 10, last);
        EXPECT_GE (gainDb, c.minDb) << c.name;
        EXPECT_LE (gainDb, c.maxDb) << c.name;
    }
}

// A Character chosen later glides in and, once it has, sounds as it does when chosen from the
// start: the voicing it brings in runs from then on, the one it leaves stops counting.
TEST (BottomUpVoicing, ACharacterChosenLaterSoundsAsFromTheStart)
{
    const auto input = kweptest::sine (300.0, rate, kweptest::fromDb (-40.0f), 3 * second / 2);
    const auto switchAt = second / 2;

    for (const int colour : { 0, 2 })
    {
        bu::Params chosen;
        chosen.colour = colour;
        EngineRun later, fromStart (chosen);

        auto output = later.run (kweptest::Signal (input.begin(), input.begin() + switchAt));
        later.params.colour = colour;
        const auto rest = later.run (kweptest::Signal (input.begin() + switchAt, input.end()));
        output.insert (output.end(), rest.begin(), rest.end());
        const auto reference = fromStart.run (input);

        for (size_t i = input.size() - second / 10; i < input.size(); ++i)
            ASSERT_NEAR (output[i], reference[i], 1.0e-6f) << "colour " << colour << ", sample " << i;
    }
}

// "Link" and "Auto" undo the input gain; the detector still sees the hotter signal, so
// a -30 dB tone with +12 dB input is above the threshold and is not lifted.
TEST (BottomUpGainMode, UndoesTheInputGain)
{
    for (const bool gainModeOn : { true, false })
    {
        bu::Params p;
        p.input = 12.0f;
        p.gainModeOn = gainModeOn;
        EngineRun run (p);
        const auto input = kweptest::sine (1000.0, rate, kweptest::fromDb (-30.0f), second);
        const auto output = run.run (input);

        EXPECT_EQ (run.engine.currentLiftDb, 0.0f);
        EXPECT_NEAR (kweptest::rmsDb (output, second / 2) - kweptest::rmsDb (input, second / 2), gainModeOn ? 0.0f : 12.0f,
                     0.01f)
            << "gain mode " << gainModeOn;
    }
}

// Idle (bypass, or compressor out) gives the input delayed by the look-ahead, whatever the
// lift and the gains would do.
TEST (BottomUpIdle, GivesTheDelayedInput)
{
    bu::Params p;
    p.idle = true;
    p.input = 9.0f;
    p.output = -6.0f;
    p.gainModeOn = false;
    EngineRun run (p);
    const auto input = kweptest::sine (1000.0, rate, kweptest::fromDb (-49.0f), second / 2);
    const auto output = run.run (input);
    const auto expected = kweptest::delayed (input, 72);

    ASSERT_GT (run.engine.currentLiftDb, 5.0f);
    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_NEAR (output[i], expected[i], 1.0e-7f) << i;
}

// Stereo channels are detected together and lifted alike; a mono stream gives exactly the
// left channel of a stereo stream with equal channels.
TEST (BottomUpChannels, MonoEqualsStereoWithEqualChannels)
{
    auto left = kweptest::steppedSine (440.0, rate, { { -35.0f, second / 4 }, { -45.0f, second / 4 } });
    auto right = left;
    auto mono = left;

    bu::Engine stereoEngine, monoEngine;
    const bu::Params p;
    stereoEngine.prepare (rate, p);
    monoEngine.prepare (rate, p);
    int stereoPhase = 0, monoPhase = 0;
    stereoEngine.process (left.data(), right.data(), static_cast<int> (left.size()), p, stereoPhase);
    monoEngine.process (mono.data(), nullptr, static_cast<int> (mono.size()), p, monoPhase);

    EXPECT_EQ (left, mono);
    EXPECT_EQ (right, mono);
}

// The 16- and 32-sample cadences run on unsigned counters: after days of running they wrap
// and the engine goes on exactly as before.
TEST (BottomUpCounters, WrapWithoutChangingTheResult)
{
    const auto input = kweptest::steppedSine (1000.0, rate, { { -45.0f, second / 2 }, { -30.0f, second / 2 } });

    EngineRun fresh, longRunning;
    longRunning.engine.crestCount = std::numeric_limits<std::uint32_t>::max() - 64 * 50 + 1;
    longRunning.engine.histCount = std::numeric_limits<std::uint32_t>::max() - 64 * 70 + 1;

    EXPECT_EQ (longRunning.run (input), fresh.run (input));
    EXPECT_EQ (longRunning.engine.levelHistogram, fresh.engine.levelHistogram);
    EXPECT_LT (longRunning.engine.histCount, 64u * second);
}

// reset, on entering the mode, clears everything a stretch of the other mode would leave
// stale: the delay lines, the lift, the detector and the histogram.
TEST (BottomUpReset, StartsOverWithoutStaleState)
{
    EngineRun used, fresh;
    const auto input = kweptest::sine (1000.0, rate, kweptest::fromDb (-40.0f), second);
    used.run (input);
    ASSERT_GT (used.engine.currentLiftDb, 5.0f);

    used.engine.reset (used.params);
    used.phase = 0;
    const auto histCount = used.engine.histCount;
    fresh.engine.histCount = histCount;

    EXPECT_EQ (used.run (input), fresh.run (input));
    EXPECT_EQ (used.engine.levelHistogram, fresh.engine.levelHistogram);
}
} // namespace
