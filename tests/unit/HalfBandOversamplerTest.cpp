// The Weight stage's oversampler against JUCE's juce::dsp::Oversampling<float> with the same
// settings: the same latency, and the same bits up and down, sample for sample, in any cut of
// the stream into blocks, for both of its implementations; and its pre-filter on the way up.
#include "processor/engine/FilterDesign.h"
#include "processor/engine/HalfBandOversampler.h"
#include "processor/engine/TopDownOversampler.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>

namespace
{
using Lanes = td::HalfBandOversampler::Lanes;

constexpr int maxBlock = 512;

struct Case
{
    double rate;
    int channels;
    Lanes lanes;
};

std::ostream& operator<< (std::ostream& os, const Case& c)
{
    return os << "rate " << kweptest::decimal (c.rate) << ", " << (c.channels == 1 ? "mono" : "stereo") << ", "
              << (c.lanes == Lanes::sse2 ? "SSE2" : "scalar");
}

std::string nameOf (const ::testing::TestParamInfo<Case>& info)
{
    std::ostringstream name;
    name << static_cast<int> (info.param.rate) << (info.param.channels == 1 ? "Mono" : "Stereo")
         << (info.param.lanes == Lanes::sse2 ? "Sse2" : "Scalar");
    return name.str();
}

std::vector<Case> cases()
{
    std::vector<Case> list;

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const auto channels : { 1, 2 })
            for (const auto lanes : { Lanes::scalar, Lanes::sse2 })
                if (lanes == Lanes::scalar || td::HalfBandOversampler::widest() == Lanes::sse2)
                    list.push_back ({ rate, channels, lanes });

    return list;
}

using Channels = std::vector<std::vector<float>>;

float uniform (std::mt19937& random)
{
    return static_cast<float> (random() >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// Full-scale noise, a logarithmic sweep up to near the Nyquist frequency, and quiet and tiny
// noise that stops, so that the filters' states decay through the denormal range.
std::vector<std::pair<const char*, Channels>> signals (double rate, int channels)
{
    const auto length = static_cast<size_t> (rate / 4);
    std::mt19937 random (7);
    std::vector<std::pair<const char*, Channels>> list;

    auto make = [&] (const char* name, auto&& sample)
    {
        Channels c ((size_t) channels, std::vector<float> (length));

        for (size_t i = 0; i < length; ++i)
            for (size_t ch = 0; ch < c.size(); ++ch)
                c[ch][i] = sample (i, ch);

        list.emplace_back (name, std::move (c));
    };

    make ("noise", [&] (size_t, size_t) { return uniform (random); });
    make ("sweep", [&] (size_t i, size_t ch)
    {
        const auto t = static_cast<double> (i) / rate, span = 0.25, f0 = 20.0, f1 = 0.45 * rate;
        const auto k = std::log (f1 / f0);
        return static_cast<float> (0.9 * std::sin (2.0 * M_PI * f0 * span / k * (std::exp (t / span * k) - 1.0) + (double) ch));
    });
    make ("quiet noise into silence", [&] (size_t i, size_t) { return i < length / 8 ? 1.0e-5f * uniform (random) : 0.0f; });
    make ("tiny noise into silence", [&] (size_t i, size_t) { return i < length / 8 ? 1.0e-37f * uniform (random) : 0.0f; });
    return list;
}

// Something for the down path that the up path did not make: a hard clip of the oversampled
// signal, as a saturation between the two would do.
void distort (juce::dsp::AudioBlock<float> block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            block.setSample ((int) ch, (int) i, juce::jlimit (-0.5f, 0.5f, 1.5f * block.getSample ((int) ch, (int) i)));
}

// Index of the first sample that differs in any bit (a zero's sign too), or -1.
long firstDifference (const juce::dsp::AudioBlock<float>& a, const juce::dsp::AudioBlock<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return 0;

    for (size_t ch = 0; ch < a.getNumChannels(); ++ch)
        for (size_t i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getChannelPointer (ch) + i, b.getChannelPointer (ch) + i, sizeof (float)) != 0)
                return static_cast<long> (i);

    return -1;
}

// Runs block (start, n) over a stream of length samples cut into blocks of random sizes from 1
// to maxBlock; stops at the first block after which a test assertion failed.
template <typename Block>
void inRandomBlocks (int length, unsigned seed, Block&& block)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> blockSizes (1, maxBlock);

    for (int start = 0; start < length && ! ::testing::Test::HasFatalFailure();)
    {
        const auto n = std::min (blockSizes (random), length - start);
        block (start, n);
        start += n;
    }
}

// Block views of n samples from start of each channel.
std::vector<float*> pointersAt (Channels& channels, int start)
{
    std::vector<float*> pointers;

    for (auto& ch : channels)
        pointers.push_back (ch.data() + start);

    return pointers;
}

class HalfBandOversamplerMatchesJuce : public ::testing::TestWithParam<Case> {};

TEST_P (HalfBandOversamplerMatchesJuce, LatencyAndEverySampleBothWays)
{
    const auto& c = GetParam();
    const auto stages = td::oversamplingStagesFor (c.rate);

    for (const auto flushDenormals : { false, true })
        for (auto& [name, input] : signals (c.rate, c.channels))
        {
            SCOPED_TRACE (std::string (name) + (flushDenormals ? ", denormals flushed" : ""));
            std::optional<juce::ScopedNoDenormals> flush;

            if (flushDenormals)
                flush.emplace();

            juce::dsp::Oversampling<float> reference ((size_t) c.channels, (size_t) stages,
                                                      juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
            reference.initProcessing (maxBlock);
            td::HalfBandOversampler ours (c.channels, stages, maxBlock, c.lanes);

            ASSERT_EQ (ours.getLatencyInSamples(), reference.getLatencyInSamples());
            ASSERT_EQ (ours.getOversamplingFactor(), reference.getOversamplingFactor());

            auto theirs = input;
            auto mine = input;

            inRandomBlocks (static_cast<int> (input[0].size()), 11, [&] (int start, int n)
            {
                auto theirPointers = pointersAt (theirs, start);
                auto myPointers = pointersAt (mine, start);
                juce::dsp::AudioBlock<float> theirBlock (theirPointers.data(), theirPointers.size(), (size_t) n);
                juce::dsp::AudioBlock<float> myBlock (myPointers.data(), myPointers.size(), (size_t) n);

                const auto theirUp = reference.processSamplesUp (theirBlock);
                const auto myUp = ours.processSamplesUp (myBlock);
                ASSERT_EQ (firstDifference (myUp, theirUp), -1) << "up, block at " << start;

                distort (theirUp);
                distort (myUp);
                reference.processSamplesDown (theirBlock);
                ours.processSamplesDown (myBlock);
                ASSERT_EQ (firstDifference (myBlock, theirBlock), -1) << "down, block at " << start;
            });
        }
}

// A filter run in the loop on the way up gives the oversampler the same input, to the bit, as the
// same filter run over the block before it, in any cut of the stream into blocks.
TEST_P (HalfBandOversamplerMatchesJuce, PreFilterInTheLoopAsBeforeIt)
{
    const auto& c = GetParam();
    const auto stages = td::oversamplingStagesFor (c.rate);
    const auto shelf = filters::highShelf (c.rate, 2400.0, filters::amplitudeForDb (-6.0));

    for (auto& [name, input] : signals (c.rate, c.channels))
    {
        SCOPED_TRACE (name);
        td::HalfBandOversampler before (c.channels, stages, maxBlock, c.lanes), inLoop (c.channels, stages, maxBlock, c.lanes);
        Biquad filterBefore, filterInLoop;
        filterBefore.setCoefficients (shelf);
        filterInLoop.setCoefficients (shelf);

        auto filtered = input;
        auto unfiltered = input;

        inRandomBlocks (static_cast<int> (input[0].size()), 13, [&] (int start, int n)
        {
            auto filteredPointers = pointersAt (filtered, start);
            auto unfilteredPointers = pointersAt (unfiltered, start);

            for (size_t ch = 0; ch < filteredPointers.size(); ++ch)
                for (int i = 0; i < n; ++i)
                    filteredPointers[ch][i] = filterBefore.process (filteredPointers[ch][i], static_cast<int> (ch));

            juce::dsp::AudioBlock<float> filteredBlock (filteredPointers.data(), filteredPointers.size(), (size_t) n);
            juce::dsp::AudioBlock<float> unfilteredBlock (unfilteredPointers.data(), unfilteredPointers.size(), (size_t) n);
            const auto expected = before.processSamplesUp (filteredBlock);
            const auto actual = inLoop.processSamplesUp (unfilteredBlock, &filterInLoop);
            ASSERT_EQ (firstDifference (actual, expected), -1) << "block at " << start;
        });
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, HalfBandOversamplerMatchesJuce, ::testing::ValuesIn (cases()), nameOf);

// A reset returns it to silence, as JUCE's does.
TEST (HalfBandOversampler, ResetForgetsThePast)
{
    td::HalfBandOversampler fresh (2, 2, maxBlock), used (2, 2, maxBlock);

    auto run = [] (td::HalfBandOversampler& o, float level)
    {
        std::vector<float> left (256, level), right (256, -level);
        float* pointers[] = { left.data(), right.data() };
        juce::dsp::AudioBlock<float> block (pointers, 2, 256);
        o.processSamplesUp (block);
        o.processSamplesDown (block);
        return std::vector<std::vector<float>> { left, right };
    };

    run (used, 0.5f);
    used.reset();
    EXPECT_EQ (run (used, 0.25f), run (fresh, 0.25f));
}
} // namespace
