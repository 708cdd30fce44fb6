// The Top Down path as a host drives it: latency, compression, Weight, mix, gain modes,
// bypass, the 64-sample grid and the meters.
#include "processor/ParameterIds.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
namespace ids = qn48::ids;
using kweptest::Signal;

constexpr double rate = 48000.0;

int samplesFor (double seconds, double sampleRate = rate)
{
    return static_cast<int> (seconds * sampleRate);
}

struct Setting
{
    const char* id;
    float value;
};

// A processor with the compressor measured plainly: threshold -20 dB, no Weight, gain mode
// "Off"; further settings on top, all before preparation so that nothing ramps.
std::unique_ptr<kweptest::ProcessorHarness> makePlain (std::initializer_list<Setting> settings, int channels = 2,
                                                       double sampleRate = rate)
{
    auto h = std::make_unique<kweptest::ProcessorHarness> (channels);
    h->set (ids::threshold, -20.0f);
    h->set (ids::weight, 0.0f);
    h->set (ids::gainMode, 0.0f);

    for (const auto& s : settings)
        h->set (s.id, s.value);

    h->prepare (sampleRate, 512);
    return h;
}

// Output peak in dBFS of the last quarter second after a second of a 1 kHz sine.
float settledPeakDb (kweptest::ProcessorHarness& h, float inputDb, double frequency = 1000.0)
{
    const auto out = h.processCopies (kweptest::sine (frequency, rate, kweptest::fromDb (inputDb), samplesFor (1.25)), 512);
    return kweptest::peakDb (out[0], samplesFor (1.0));
}

TEST (TopDownLatency, IsTheOversamplersRoundedLatencyAtEveryRate)
{
    const struct
    {
        double rate;
        int stages;
        int latency;
    } cases[] = { { 8000.0, 2, 6 },  { 44100.0, 2, 6 }, { 48000.0, 2, 6 },  { 60000.0, 2, 6 },
                  { 60001.0, 1, 4 }, { 88200.0, 1, 4 }, { 96000.0, 1, 4 },  { 384000.0, 1, 4 } };

    for (const auto& c : cases)
    {
        kweptest::ProcessorHarness h;
        h.prepare (c.rate);
        auto& p = h.processor();
        EXPECT_EQ (p.oversamplingStages, c.stages) << c.rate;
        EXPECT_EQ (p.topDownLatency, static_cast<int> (std::lround (p.oversampler->getLatencyInSamples()))) << c.rate;
        EXPECT_EQ (p.topDownLatency, c.latency) << c.rate;
        EXPECT_EQ (p.getLatencySamples(), c.latency) << c.rate;
    }
}

// With nothing engaged the output is the input delayed by the reported latency, apart from the
// oversampler's filtering and the DC blocker.
TEST (TopDownLatency, NeutralSettingsDelayTheInputByTheReportedLatency)
{
    for (const double sampleRate : { 48000.0, 96000.0 })
    {
        auto h = makePlain ({ { ids::compress, 0.0f } }, 2, sampleRate);
        const auto in = kweptest::sine (1000.0, sampleRate, 0.5f, samplesFor (0.2, sampleRate));
        const auto out = h->processCopies (in, 256);
        const auto latency = h->processor().getLatencySamples();

        auto errorAtLag = [&] (int lag)
        {
            double sum = 0.0;

            for (size_t i = in.size() / 2; i < in.size(); ++i)
                sum += std::pow (out[0][i] - in[i - (size_t) lag], 2.0);

            return sum;
        };

        for (int lag = 0; lag < 16; ++lag)
        {
            if (lag == latency)
                continue;

            EXPECT_GT (errorAtLag (lag), 10.0 * errorAtLag (latency)) << sampleRate << " lag " << lag;
        }

        EXPECT_LT (errorAtLag (latency) / (double) (in.size() / 2), 1.0e-5) << sampleRate;
    }
}

struct ReductionCase
{
    const char* name;
    float ratio;
    float inputDb;
    float expectedDb;
};

std::ostream& operator<< (std::ostream& os, const ReductionCase& c) { return os << c.name; }

class SteadyReduction : public ::testing::TestWithParam<ReductionCase> {};

// A 1 kHz sine, threshold -20 dB, no Weight, gain mode "Off": the output peak sits below the
// input peak by the static curve's reduction.
TEST_P (SteadyReduction, MatchesTheStaticCurve)
{
    const auto& c = GetParam();
    auto h = makePlain ({ { ids::ratio, c.ratio } });
    EXPECT_NEAR (c.inputDb - settledPeakDb (*h, c.inputDb), c.expectedDb, 0.1f);
}

INSTANTIATE_TEST_SUITE_P (
    Ratios, SteadyReduction,
    ::testing::Values (ReductionCase { "ratio 2:1", 0.0f, -10.0f, 5.0f }, ReductionCase { "ratio 4:1", 1.0f, -10.0f, 7.5f },
                       ReductionCase { "ratio 8:1", 2.0f, -10.0f, 8.75f }, ReductionCase { "ratio 20:1", 3.0f, -10.0f, 9.5f },
                       ReductionCase { "Slam", 4.0f, -10.0f, 11.6f },
                       ReductionCase { "4:1 at the threshold", 1.0f, -20.0f, 0.75f },
                       ReductionCase { "4:1 at the knee's top", 1.0f, -16.0f, 3.0f },
                       ReductionCase { "4:1 below the knee", 1.0f, -25.0f, 0.0f },
                       ReductionCase { "Slam at the threshold", 4.0f, -20.0f, 0.2375f }));

TEST (TopDownCompression, SlamPullsTheOutputDownAsTheInputRises)
{
    auto quieter = makePlain ({ { ids::ratio, 4.0f } });
    auto louder = makePlain ({ { ids::ratio, 4.0f } });
    EXPECT_NEAR (settledPeakDb (*louder, -5.0f) - settledPeakDb (*quieter, -10.0f), -1.5f, 0.1f);
}

// Switching the compressor out fades the gain to 1 within 25 ms while the detector keeps
// measuring and the Weight stage keeps saturating.
TEST (TopDownCompression, CompressorOutReturnsToUnityWhileTheWeightStageRuns)
{
    auto h = makePlain ({ { ids::ratio, 1.0f }, { ids::weight, 40.0f } });
    auto& p = h->processor();
    const auto tone = kweptest::sine (1000.0, rate, kweptest::fromDb (-10.0f), samplesFor (0.5));
    auto compressed = h->processCopies (tone, 480);
    EXPECT_LT (kweptest::peakDb (compressed[0], samplesFor (0.4)), -16.0f);

    h->set (ids::compress, 0.0f);
    auto released = h->processCopies (tone, 480);
    const auto afterFade = samplesFor (0.025) + p.getLatencySamples();
    EXPECT_NEAR (kweptest::peakDb (released[0], afterFade), -10.0f, 0.3f);
    EXPECT_GT (p.detector.grEnvFast, 7.0f);

    p.grPeakDb.store (0.0f);
    h->processCopies (tone, 480);
    EXPECT_EQ (p.grPeakDb.load(), 0.0f);
    EXPECT_GT (p.weightDb.load(), -100.0f);

    // Back in: the measured reduction fades in again.
    h->set (ids::compress, 1.0f);
    auto back = h->processCopies (tone, 480);
    EXPECT_LT (kweptest::peakDb (back[0], afterFade), -16.0f);
}

struct MixCase
{
    float mixPercent;
    float expectedReductionDb;
};

// 4:1 reduces a -10 dBFS sine by 7.5 dB (gain 0.4217); the mix blends it with the uncompressed
// signal linearly, and the meter still shows the compressor's reduction.
TEST (TopDownMix, BlendsTheCompressedAndTheUncompressedSignal)
{
    const auto gain = std::pow (10.0f, -7.5f / 20.0f);
    const MixCase cases[] = { { 0.0f, 0.0f }, { 50.0f, -20.0f * std::log10 (1.0f + (gain - 1.0f) * 0.5f) }, { 100.0f, 7.5f } };

    for (const auto& c : cases)
    {
        auto h = makePlain ({ { ids::ratio, 1.0f }, { ids::mix, c.mixPercent } });
        EXPECT_NEAR (-10.0f - settledPeakDb (*h, -10.0f), c.expectedReductionDb, 0.1f) << c.mixPercent;
        EXPECT_NEAR (h->processor().grPeakDb.load(), 7.5f, 0.05f) << c.mixPercent;
    }
}

struct GainModeCase
{
    const char* name;
    float gainMode;
    float inputDb;
    float outputDb;
    float expectedChangeDb;
};

// Without compression or Weight: "Off" keeps the input gain, "Link" undoes it; the output gain
// applies in every mode.
TEST (TopDownGainModes, LinkUndoesTheInputGain)
{
    const GainModeCase cases[] = {
        { "Off +12", 0.0f, 12.0f, 0.0f, 12.0f },  { "Link +12", 1.0f, 12.0f, 0.0f, 0.0f },
        { "Link -24", 1.0f, -24.0f, 0.0f, 0.0f }, { "Link +12 out -6", 1.0f, 12.0f, -6.0f, -6.0f },
        { "Off out +6", 0.0f, 0.0f, 6.0f, 6.0f },
    };

    for (const auto& c : cases)
    {
        auto h = makePlain ({ { ids::compress, 0.0f }, { ids::gainMode, c.gainMode }, { ids::input, c.inputDb },
                              { ids::output, c.outputDb } });
        EXPECT_NEAR (settledPeakDb (*h, -30.0f) + 30.0f, c.expectedChangeDb, 0.05f) << c.name;
    }
}

// "Auto" on a sine compressed by 6 dB: the make-up climbs to the loudness difference with a
// 0.3 s time constant and the output returns to the input level.
TEST (TopDownGainModes, AutoMatchesTheInputLoudness)
{
    auto h = makePlain ({ { ids::ratio, 1.0f }, { ids::gainMode, 2.0f } });
    auto& stage = h->processor().outputStage;
    const auto tone = kweptest::sine (1000.0, rate, kweptest::fromDb (-12.0f), samplesFor (0.5));

    h->processCopies (tone, 512);
    const auto early = stage.autoMakeupDb;
    EXPECT_GT (early, 2.0f);
    EXPECT_LT (early, 5.9f);

    for (int i = 0; i < 5; ++i)
        h->processCopies (tone, 512);

    EXPECT_NEAR (stage.autoMakeupDb, 6.0f, 0.1f);
    const auto out = h->processCopies (tone, 512);
    EXPECT_NEAR (kweptest::peakDb (out[0]), -12.0f, 0.15f);
}

// Slam under "Auto" asks for more make-up than +24 dB. After each pause the detector has
// released, so a returning note would leave far louder than it came in: the ceiling holds
// every output sample within 1.06 times the recent dry peak (at least 0.5).
TEST (TopDownGainModes, CeilingBoundsTheMadeUpPeaks)
{
    auto h = makePlain ({ { ids::ratio, 4.0f }, { ids::threshold, -30.0f }, { ids::gainMode, 2.0f } });
    auto& stage = h->processor().outputStage;
    const auto tone = kweptest::sine (220.0, rate, 0.5f, samplesFor (0.5));
    const Signal pause ((size_t) samplesFor (0.7), 0.0f);
    float loudest = 0.0f, lowestCeiling = 1.0f;

    for (int i = 0; i < 4; ++i)
        for (const auto* section : { &tone, &pause })
            for (size_t start = 0; start < section->size(); start += 512)
            {
                const auto end = std::min (section->size(), start + 512);
                const auto out = h->processCopies (Signal (section->begin() + (long) start, section->begin() + (long) end), 512);
                loudest = std::max (loudest, std::pow (10.0f, kweptest::peakDb (out[0]) / 20.0f));
                lowestCeiling = std::min (lowestCeiling, stage.ceilingGain);
            }

    EXPECT_LE (loudest, 0.53f + 1.0e-5f);
    EXPECT_GT (loudest, 0.45f);
    EXPECT_LT (lowestCeiling, 0.5f);
    EXPECT_LE (stage.autoMakeupDb, 24.0f);
    EXPECT_GT (stage.autoMakeupDb, 20.0f);
}

// Bypass fades to the raw input delayed by the latency, without input or output gain.
TEST (TopDownBypass, ReachesTheDelayedDrySignalWithin25Ms)
{
    for (const int channels : { 1, 2 })
    {
        auto h = makePlain ({ { ids::input, 6.0f }, { ids::output, -6.0f }, { ids::weight, 60.0f }, { ids::gainMode, 2.0f } },
                            channels);
        h->processCopies (kweptest::sine (500.0, rate, 0.5f, samplesFor (0.2)), 512);
        h->set (ids::bypass, 1.0f);

        std::vector<Signal> in (2);
        in[0] = kweptest::sine (500.0, rate, 0.5f, samplesFor (0.1));
        in[1] = kweptest::sine (700.0, rate, 0.25f, samplesFor (0.1));
        in.resize ((size_t) channels);
        auto out = in;
        h->process (out, 512);

        const auto latency = (size_t) h->processor().getLatencySamples();
        for (size_t ch = 0; ch < in.size(); ++ch)
            for (auto i = (size_t) samplesFor (0.025); i < in[ch].size(); ++i)
                ASSERT_NEAR (out[ch][i], in[ch][i - latency], 1.0e-6f) << channels << " channels, sample " << i;
    }
}

// A 30 Hz tone far below the compressor's reach through "Warm" at full weight comes out
// louder by the 95 Hz shelf, with hardly any harmonics.
TEST (TopDownWeight, WarmLiftsTheLowEndAtFullWeight)
{
    auto h = makePlain ({ { ids::colour, 0.0f }, { ids::weight, 100.0f } });
    const auto in = kweptest::sine (30.0, rate, kweptest::fromDb (-40.0f), samplesFor (1.5));
    const auto out = h->processCopies (in, 512);
    EXPECT_NEAR (kweptest::rmsDb (out[0], samplesFor (1.0)) - kweptest::rmsDb (in, samplesFor (1.0)), 2.2f, 0.25f);
}

// Character changes ramp over 60 ms in grid steps: the filters are redesigned on the lines of
// the stream's 64-sample grid, whatever the host's blocks.
TEST (TopDownWeight, CharacterRampsInGridSteps)
{
    auto h = makePlain ({ { ids::colour, 0.0f }, { ids::weight, 100.0f } });
    auto& p = h->processor();
    h->processCopies (kweptest::sine (100.0, rate, 0.1f, 100), 7);

    h->set (ids::colour, 2.0f);
    std::vector<int> changes;
    auto last = p.character.peak3400.b0;

    for (int i = 100; i < 100 + samplesFor (0.08); ++i)
    {
        h->processCopies (Signal (1, 0.01f), 1);

        if (p.character.peak3400.b0 != last)
        {
            changes.push_back (i);
            last = p.character.peak3400.b0;
        }
    }

    ASSERT_FALSE (changes.empty());
    EXPECT_EQ (changes.front(), 128);

    for (const auto at : changes)
        EXPECT_EQ (at % 64, 0) << at;

    // 60 ms at 48 kHz is 45 grid periods.
    EXPECT_NEAR (static_cast<int> (changes.size()), 45, 1);
    EXPECT_FLOAT_EQ (p.smoothers.biasSmooth.getCurrentValue(), td::colourTable[2].bias);
}

// The same stream cut into different host blocks gives the same output, bit for bit.
TEST (TopDownGrid, OutputDoesNotDependOnTheHostBlockSize)
{
    const auto length = samplesFor (0.4);
    std::vector<Signal> in (2, Signal ((size_t) length));
    std::mt19937 random (7);
    std::normal_distribution<float> noise (0.0f, 0.05f);

    for (int i = 0; i < length; ++i)
    {
        const auto envelope = 0.5f + 0.5f * (float) std::sin (2.0 * 3.14159265 * 3.0 * i / rate);
        in[0][(size_t) i] = envelope * 0.7f * (float) std::sin (2.0 * 3.14159265 * 220.0 * i / rate) + noise (random);
        in[1][(size_t) i] = envelope * 0.5f * (float) std::sin (2.0 * 3.14159265 * 330.0 * i / rate) + noise (random);
    }

    auto render = [&] (int blockSize)
    {
        auto h = makePlain ({ { ids::ratio, 4.0f }, { ids::weight, 70.0f }, { ids::gainMode, 2.0f }, { ids::colour, 0.0f },
                              { ids::input, 6.0f } });
        auto out = in;
        h->process (out, blockSize);
        return out;
    };

    const auto reference = render (64);

    for (const int blockSize : { 1, 65, 1000 })
    {
        const auto out = render (blockSize);

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < (size_t) length; ++i)
                ASSERT_EQ (out[ch][i], reference[ch][i]) << "block " << blockSize << " channel " << ch << " sample " << i;
    }
}

// Every rate a host may use, mono and stereo, with non-finite and loud input: finite output.
TEST (TopDownRobustness, OutputIsFiniteAtEveryRateAndLayout)
{
    const double rates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0,
                             88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (const auto sampleRate : rates)
        for (const int channels : { 1, 2 })
        {
            auto h = std::make_unique<kweptest::ProcessorHarness> (channels);
            h->set (ids::weight, 100.0f);
            h->set (ids::colour, 2.0f);
            h->set (ids::input, 24.0f);
            h->set (ids::ratio, 4.0f);
            h->prepare (sampleRate, 512);

            auto in = kweptest::sine (sampleRate / 5.0, sampleRate, 1.0f, samplesFor (0.1, sampleRate));
            for (size_t i = 0; i < in.size(); i += 97)
                in[i] = bad[(i / 97) % std::size (bad)];

            const auto out = h->processCopies (in, 512);
            double energy = 0.0;

            for (const auto& channel : out)
                for (auto y : channel)
                {
                    ASSERT_TRUE (std::isfinite (y)) << sampleRate << " Hz, " << channels << " channels";
                    energy += (double) y * y;
                }

            EXPECT_GT (energy, 1.0e-2) << sampleRate;
        }
}

// Coming back from Bottom Up, the dry delay holds no stale audio.
TEST (TopDownModes, EnteringTopDownClearsTheDryDelay)
{
    auto h = makePlain ({ { ids::bypass, 1.0f } });
    h->processCopies (kweptest::sine (1000.0, rate, 0.5f, samplesFor (0.1)), 512);

    h->set (ids::mode, 1.0f);
    h->processCopies (Signal (64, 0.0f), 64);
    h->set (ids::mode, 0.0f);

    const auto out = h->processCopies (Signal (64, 0.0f), 64);
    for (auto y : out[0])
        EXPECT_NEAR (y, 0.0f, 1.0e-6f);
}

struct MeterCase
{
    int channels;
    float inputGainDb;
};

// The meters see each sub-block: the reduction, the input after the input gain, the processed
// output before the bypass fade, and the sums of squares of both.
TEST (TopDownMeters, ReportWhatTheSubBlocksSaw)
{
    for (const auto c : { MeterCase { 2, 0.0f }, MeterCase { 1, 0.0f }, MeterCase { 2, 6.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, input " << c.inputGainDb);
        auto h = makePlain ({ { ids::ratio, 1.0f }, { ids::input, c.inputGainDb }, { ids::threshold, -20.0f + c.inputGainDb } },
                            c.channels);
        auto& p = h->processor();
        const auto tone = kweptest::sine (1000.0, rate, kweptest::fromDb (-10.0f), samplesFor (1.0));
        h->processCopies (tone, 480);

        p.grPeakDb.store (0.0f);
        p.inPeakDb.store (-120.0f);
        p.outPeakDb.store (-120.0f);
        p.sumCount.store (0);
        for (auto* sum : { &p.inSumSq[0], &p.inSumSq[1], &p.outSumSq[0], &p.outSumSq[1] })
            sum->store (0.0);

        const auto liftBefore = p.liftPeakDb.load();
        h->processCopies (Signal (tone.begin(), tone.begin() + 480), 480);

        EXPECT_NEAR (p.grPeakDb.load(), 7.5f, 0.05f);
        EXPECT_NEAR (p.inPeakDb.load(), -10.0f + c.inputGainDb, 0.01f);
        EXPECT_NEAR (p.outPeakDb.load(), -17.5f + c.inputGainDb, 0.1f);
        EXPECT_EQ (p.sumCount.load(), 480);

        // 480 samples are ten periods: a mean square of half the squared amplitude.
        const auto inMs = 0.5 * std::pow (10.0, (-10.0 + c.inputGainDb) / 10.0);
        EXPECT_NEAR (p.inSumSq[0].load() / 480.0, inMs, inMs * 1.0e-3);
        EXPECT_EQ (p.inSumSq[1].load(), p.inSumSq[0].load());
        EXPECT_NEAR (10.0 * std::log10 (p.outSumSq[0].load() / 480.0 / inMs), -7.5, 0.1);
        EXPECT_EQ (p.liftPeakDb.load(), liftBefore);
    }
}

// A silent block raises no peak and adds zeros and its sample count.
TEST (TopDownMeters, SilenceRaisesNoPeak)
{
    auto h = makePlain ({});
    auto& p = h->processor();
    h->processCopies (Signal (512, 0.0f), 512);

    EXPECT_EQ (p.inPeakDb.load(), -120.0f);
    EXPECT_EQ (p.outPeakDb.load(), -120.0f);
    EXPECT_EQ (p.grPeakDb.load(), 0.0f);
    EXPECT_EQ (p.inSumSq[0].load(), 0.0);
    EXPECT_EQ (p.sumCount.load(), 512);
}

// The weight measure shows the saturation's work; with the stage off it falls to -120.
TEST (TopDownMeters, WeightMeasureFollowsTheStage)
{
    auto h = makePlain ({ { ids::weight, 60.0f } });
    auto& p = h->processor();
    const auto tone = kweptest::sine (200.0, rate, 0.5f, samplesFor (0.2));
    h->processCopies (tone, 512);
    const auto loaded = p.weightDb.load();
    EXPECT_GT (loaded, -80.0f);
    EXPECT_LT (loaded, 0.0f);

    h->set (ids::weight, 0.0f);
    h->processCopies (tone, 512);
    h->processCopies (tone, 512);
    EXPECT_EQ (p.weightDb.load(), -120.0f);
}
} // namespace
