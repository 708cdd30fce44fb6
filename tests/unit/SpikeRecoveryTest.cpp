// Absurd but finite input: one sample or one whole block far beyond full scale (what a block
// of uninitialised host memory holds) in the middle of a tone. The output stays finite, Bypass
// passes the delayed dry signal, and within a few seconds the output is back to what the tone
// gives without the spike.
#include "processor/ParameterIds.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
namespace ids = qn48::ids;
using kweptest::Signal;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Top Down compresses the tone by about 7 dB (and "Auto" makes that up); Bottom Up lifts its
// quieter tone by about 5 dB. The spike lands on a block boundary once both are under way.
constexpr float topDownToneDb = -6.0f;
constexpr float topDownThresholdDb = -20.0f;
constexpr float bottomUpToneDb = -36.0f;
constexpr double toneHz = 1000.0;
constexpr int spikeAt = 24 * blockSize;

// The level is compared over windows of ten periods of the tone, from the spike to the end.
constexpr int window = 480;
constexpr float toleranceDb = 0.5f;
constexpr double settledSeconds = 0.5; // compared after the recovery time, too

// The detectors and envelopes forget a spike within a second. The Top Down "Auto" make-up
// matches loudness averaged over 2 s, so it takes longer, as after any +24 dBFS burst of the
// same length (about 5 s after a whole block here).
constexpr double recoverySeconds = 1.0;
constexpr double autoRecoverySeconds = 6.0;

// Bottom Up clips its output here, whatever comes in.
constexpr float bottomUpLimit = 64.0f;

struct Spike
{
    float value;
    int samples;
};

const Spike spikes[] = { { 1.0e6f, 1 },         { 1.0e10f, 1 },         { 1.0e22f, 1 },         { 3.0e38f, 1 },
                         { 1.0e6f, blockSize }, { 1.0e10f, blockSize }, { 1.0e22f, blockSize }, { 3.0e38f, blockSize } };

enum GainMode
{
    off,
    link,
    autoGain
};

struct Setting
{
    bool bottomUp;
    GainMode gainMode;
    float weight;
    bool bypass;
};

std::string describe (const Setting& s)
{
    const char* gainModes[] = { "Off", "Link", "Auto" };
    return std::string (s.bottomUp ? "BottomUp" : "TopDown") + " " + gainModes[s.gainMode] + " Weight"
           + std::to_string (static_cast<int> (s.weight)) + (s.bypass ? " Bypass" : "");
}

std::ostream& operator<< (std::ostream& os, const Setting& s) { return os << describe (s); }

std::string nameOf (const Setting& s)
{
    return kweptest::testName (describe (s));
}

std::string nameOfCase (const ::testing::TestParamInfo<Setting>& c)
{
    return nameOf (c.param);
}

struct Run
{
    Signal output;
    int latency;
};

Run run (const Setting& s, const Signal& input)
{
    kweptest::ProcessorHarness h;
    h.set (ids::mode, s.bottomUp ? 1.0f : 0.0f);
    h.set (ids::gainMode, static_cast<float> (s.gainMode));
    h.set (ids::weight, s.weight);
    h.set (ids::bypass, s.bypass ? 1.0f : 0.0f);
    h.set (ids::threshold, topDownThresholdDb);
    h.prepare (rate, blockSize);
    return { h.processCopies (input, blockSize)[0], h.processor().getLatencySamples() };
}

// How long after the spike's start the output level last differed from the clean one by
// more than the tolerance, in seconds.
double secondsToRecover (const Signal& clean, const Signal& spiked)
{
    const auto length = static_cast<int> (clean.size());
    auto lastOff = spikeAt;

    for (int start = spikeAt; start + window <= length; start += window)
        if (std::abs (kweptest::rmsDb (spiked, start, start + window) - kweptest::rmsDb (clean, start, start + window))
            > toleranceDb)
            lastOff = start + window;

    return (lastOff - spikeAt) / rate;
}

class SpikeRecovery : public ::testing::TestWithParam<Setting>
{
};

TEST_P (SpikeRecovery, OutputStaysFiniteAndComesBack)
{
    const auto& setting = GetParam();
    const auto makeupHeard = ! setting.bottomUp && setting.gainMode == autoGain && ! setting.bypass;
    const auto recovery = makeupHeard ? autoRecoverySeconds : recoverySeconds;
    const auto length = spikeAt + static_cast<int> ((recovery + settledSeconds) * rate);
    const auto toneDb = setting.bottomUp ? bottomUpToneDb : topDownToneDb;
    const auto tone = kweptest::sine (toneHz, rate, kweptest::fromDb (toneDb), length);
    const auto clean = run (setting, tone).output;

    for (const auto& spike : spikes)
    {
        SCOPED_TRACE (::testing::Message() << spike.value << " for " << spike.samples << " samples");
        auto input = tone;
        std::fill_n (input.begin() + spikeAt, spike.samples, spike.value);
        const auto [out, latency] = run (setting, input);

        const auto nonFinite = std::find_if (out.begin(), out.end(), [] (float x) { return ! std::isfinite (x); });
        ASSERT_EQ (nonFinite, out.end()) << "sample " << (nonFinite - out.begin());

        if (setting.bypass)
        {
            for (int i = latency; i < length; ++i)
            {
                const auto dry = input[static_cast<size_t> (i - latency)];
                const auto expected = setting.bottomUp ? std::clamp (dry, -bottomUpLimit, bottomUpLimit) : dry;
                ASSERT_NEAR (out[static_cast<size_t> (i)], expected, 1.0e-6f * std::max (1.0f, std::abs (expected)))
                    << "sample " << i;
            }
        }

        EXPECT_LE (secondsToRecover (clean, out), recovery);
    }
}

std::vector<Setting> settings()
{
    std::vector<Setting> all;

    for (const auto bottomUp : { false, true })
        for (const auto gainMode : { off, link, autoGain })
            for (const auto weight : { 0.0f, 40.0f })
                for (const auto bypass : { false, true })
                    all.push_back ({ bottomUp, gainMode, weight, bypass });

    return all;
}

INSTANTIATE_TEST_SUITE_P (Table, SpikeRecovery, ::testing::ValuesIn (settings()), nameOfCase);

// The editor's meters keep what they read (peak holds, smoothed levels): a spike, driven
// harder by the input gain, must reach them as a finite level.
class SpikeMeters : public ::testing::TestWithParam<bool>
{
};

TEST_P (SpikeMeters, FieldsTheEditorReadsStayFinite)
{
    kweptest::ProcessorHarness h;
    h.set (ids::mode, GetParam() ? 1.0f : 0.0f);
    h.set (ids::input, 24.0f);
    h.prepare (rate, blockSize);
    h.processCopies (Signal (static_cast<size_t> (blockSize), 3.0e38f), blockSize);

    auto& p = h.processor();
    EXPECT_TRUE (std::isfinite (p.inPeakDb.load()));
    EXPECT_TRUE (std::isfinite (p.outPeakDb.load()));

    for (size_t channel = 0; channel < 2; ++channel)
    {
        EXPECT_TRUE (std::isfinite (p.inSumSq[channel].load())) << channel;
        EXPECT_TRUE (std::isfinite (p.outSumSq[channel].load())) << channel;
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, SpikeMeters, ::testing::Values (false, true),
                          [] (const auto& c) { return std::string (c.param ? "BottomUp" : "TopDown"); });
} // namespace
