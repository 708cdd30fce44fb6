// The Bottom Up mode as the host drives it: latency, settings from the parameters, the
// grid, channels, rates, the output limit and the mode changes.
#include "processor/ParameterIds.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace ids = qn48::ids;
using kweptest::ProcessorHarness;
using kweptest::bottomUpHarness;
using kweptest::Signal;

constexpr double rate = 48000.0;
constexpr int second = 48000;
constexpr int lookahead48k = 72;

// Quiet and loud passages, a burst and a gap: everything that moves the engine's state.
Signal programme (double sampleRate, int numSamples, double frequency)
{
    Signal out (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto level = t < 0.1 ? 0.01 : t < 0.2 ? 0.2 : t < 0.25 ? 0.0 : t < 0.3 ? 0.003 : 0.03;
        out[static_cast<size_t> (i)] = static_cast<float> (level * std::sin (2.0 * 3.141592653589793 * frequency * t));
    }

    return out;
}

TEST (BottomUpLatency, FollowsTheModeOnTheMessageThread)
{
    ProcessorHarness harness;
    harness.prepare (rate, 256);
    auto& processor = harness.processor();
    const auto topDown = processor.topDownLatency.load();
    ASSERT_EQ (processor.getLatencySamples(), topDown);
    ASSERT_NE (topDown, lookahead48k);

    const Signal block (256, 0.0f);

    for (const auto& [mode, expected] : { std::pair { 1.0f, lookahead48k }, std::pair { 0.0f, topDown } })
    {
        harness.set (ids::mode, mode);
        harness.processCopies (block, 256);
        EXPECT_TRUE (kweptest::pumpMessagesUntil ([&] { return processor.getLatencySamples() == expected; }, 10000))
            << "mode " << mode << ": latency " << processor.getLatencySamples();
    }
}

TEST (BottomUpLatency, IsTheLookaheadFromPreparation)
{
    const struct
    {
        double rate;
        int latency;
    } cases[] = { { 44100.0, 66 }, { 48000.0, 72 }, { 88200.0, 132 }, { 96000.0, 144 } };

    for (const auto& c : cases)
        EXPECT_EQ (bottomUpHarness (2, c.rate)->processor().getLatencySamples(), c.latency) << c.rate;
}

struct IdleCase
{
    const char* parameter;
    float value;
};

// Bypass and a switched-out compressor fade, with the 30 ms time constant of the settings,
// to the input delayed by the look-ahead.
TEST (BottomUpIdle, BypassAndCompressorOutFadeToTheDelayedInput)
{
    for (const auto& c : { IdleCase { ids::bypass, 1.0f }, IdleCase { ids::compress, 0.0f } })
    {
        auto harness = bottomUpHarness();
        harness->set (ids::input, 6.0f);
        const auto tone = kweptest::sine (1000.0, rate, kweptest::fromDb (-46.0f), second);
        const auto expected = kweptest::delayed (tone, lookahead48k);

        const Signal lifted (tone.begin(), tone.begin() + second / 2);
        const auto before = harness->processCopies (lifted, 512);
        ASSERT_GT (harness->processor().engine.currentLiftDb, 5.0f);

        harness->set (c.parameter, c.value);
        const auto after = harness->processCopies (Signal (tone.begin() + second / 2, tone.end()), 512);

        // What is left of the lift one period after the switch, and 30 ms later.
        auto leftOver = [&] (int start)
        {
            float peak = 0.0f;
            for (int i = start; i < start + 48; ++i)
                peak = std::max (peak, std::abs (after[0][(size_t) i] - expected[(size_t) (second / 2 + i)]));
            return peak;
        };

        EXPECT_NEAR (leftOver (1440) / leftOver (0), std::exp (-1.0f), 0.05f) << c.parameter;

        for (int i = second / 2 - 4800; i < second / 2; ++i)
            ASSERT_NEAR (after[1][(size_t) i], expected[(size_t) (second / 2 + i)], 1.0e-6f) << c.parameter << " " << i;
    }
}

TEST (BottomUpMix, NoLiftMixGivesTheDelayedInput)
{
    auto harness = bottomUpHarness();
    harness->set (ids::upMix, 0.0f);
    harness->prepare (rate, 512);
    const auto tone = programme (rate, second / 2, 700.0);
    const auto out = harness->processCopies (tone, 512);

    EXPECT_EQ (out[0], kweptest::delayed (tone, lookahead48k));
    EXPECT_GT (harness->processor().liftPeakDb.load(), 5.0f); // the lift is still computed and shown
}

class BottomUpBlockSize : public ::testing::TestWithParam<int> {};

// The chunks follow the 64-sample grid of the stream, so any cutting into blocks gives the
// same output, bit for bit, in mono and in stereo.
TEST_P (BottomUpBlockSize, GivesTheSameOutputAsAnyOther)
{
    for (const int channels : { 1, 2 })
    {
        std::vector<Signal> reference { programme (rate, second / 2, 1000.0) };
        if (channels == 2)
            reference.push_back (programme (rate, second / 2, 330.0));

        auto cut = reference;
        bottomUpHarness (channels)->process (reference, 512);
        bottomUpHarness (channels)->process (cut, GetParam());

        for (size_t ch = 0; ch < reference.size(); ++ch)
            EXPECT_EQ (cut[ch], reference[ch]) << channels << " channels, channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (Sizes, BottomUpBlockSize, ::testing::Values (1, 64, 65, 1000));

// A mono stream gives exactly the left channel of a stereo stream with equal channels, and
// only its one channel is written.
TEST (BottomUpChannels, MonoIsTheStereoPathWithEqualChannels)
{
    const auto tone = programme (rate, second / 2, 1000.0);
    const auto stereo = bottomUpHarness (2)->processCopies (tone, 512);
    const auto mono = bottomUpHarness (1)->processCopies (tone, 512);

    EXPECT_EQ (mono[0], stereo[0]);
    EXPECT_EQ (stereo[1], stereo[0]);
}

class BottomUpRate : public ::testing::TestWithParam<double> {};

// From 8 kHz to 384 kHz: the reported latency is the look-ahead, the output stays finite,
// and a steady -40 dB tone gets the same lift.
TEST_P (BottomUpRate, LiftsAlikeAndStaysFinite)
{
    const auto sampleRate = GetParam();
    auto harness = bottomUpHarness (2, sampleRate, 1024);
    EXPECT_EQ (harness->processor().getLatencySamples(), bu::lookaheadFor (sampleRate));

    const auto length = static_cast<int> (sampleRate * 1.5);
    auto input = programme (sampleRate, length / 3, 1000.0);
    const auto tone = kweptest::sine (1000.0, sampleRate, kweptest::fromDb (-40.0f), length);
    input.insert (input.end(), tone.begin(), tone.end());

    const auto out = harness->processCopies (input, 1024);

    for (const auto& channel : out)
        for (const auto sample : channel)
            ASSERT_TRUE (std::isfinite (sample));

    EXPECT_NEAR (harness->processor().engine.currentLiftDb, 6.958f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P (Rates, BottomUpRate,
                          ::testing::Values (8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
                                             192000.0, 352800.0, 384000.0),
                          [] (const auto& instance) { return std::to_string (static_cast<int> (instance.param)) + "Hz"; });

// Non-finite samples are read as silence: the output is the one zeros give, and finite.
TEST (BottomUpInput, NonFiniteSamplesAreProcessedAsZero)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    auto dirty = programme (rate, second / 4, 1000.0);
    auto clean = dirty;

    for (size_t i = 0; i < dirty.size(); i += 53)
    {
        dirty[i] = bad[(i / 53) % std::size (bad)];
        clean[i] = 0.0f;
    }

    const auto dirtyOut = bottomUpHarness()->processCopies (dirty, 256);
    const auto cleanOut = bottomUpHarness()->processCopies (clean, 256);
    EXPECT_EQ (dirtyOut, cleanOut);

    for (const auto sample : dirtyOut[0])
        ASSERT_TRUE (std::isfinite (sample));
}

// The most extreme settings on a hot input cannot push the output past +/-64.
TEST (BottomUpOutput, IsLimitedToSixtyFour)
{
    auto harness = bottomUpHarness();
    harness->set (ids::input, 24.0f);
    harness->set (ids::output, 24.0f);
    harness->set (ids::gainMode, 0.0f);
    harness->set (ids::upRange, 24.0f);
    harness->set (ids::upThreshold, -6.0f);

    auto input = kweptest::sine (200.0, rate, 1000.0f, second / 4);
    const auto quiet = kweptest::sine (200.0, rate, 0.002f, second / 4);
    input.insert (input.end(), quiet.begin(), quiet.end());

    const auto out = harness->processCopies (input, 512);
    float peak = 0.0f;

    for (const auto& channel : out)
        for (const auto sample : channel)
        {
            ASSERT_TRUE (std::isfinite (sample));
            peak = std::max (peak, std::abs (sample));
        }

    EXPECT_EQ (peak, 64.0f);
}

// Coming back from Top Down, the engine starts clean: the delay line holds no audio from
// before, and the lift starts from nothing.
TEST (BottomUpModeChange, EnteringBottomUpStartsFromACleanEngine)
{
    auto harness = bottomUpHarness();
    const auto tone = kweptest::sine (1000.0, rate, kweptest::fromDb (-40.0f), second / 2);
    harness->processCopies (tone, 512);
    ASSERT_GT (harness->processor().engine.currentLiftDb, 5.0f);

    harness->set (ids::mode, 0.0f);
    harness->processCopies (Signal (tone.begin(), tone.begin() + 4096), 512);
    harness->set (ids::mode, 1.0f);
    const auto out = harness->processCopies (Signal (tone.begin(), tone.begin() + 128), 128);

    for (int i = 0; i < lookahead48k; ++i)
        ASSERT_EQ (out[0][(size_t) i], 0.0f) << i;

    EXPECT_LT (harness->processor().engine.currentLiftDb, 0.5f);
    EXPECT_EQ (harness->processor().bottomUpPhase, 128 % 64);
}
} // namespace
