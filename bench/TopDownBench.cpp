// Cost of the Top Down path per second of stereo audio, against the bare oversampler that it
// wraps. Each iteration processes one second of audio in host blocks.
#include "bench/BenchSupport.h"
#include "processor/ParameterIds.h"
#include "processor/QN48AudioProcessor.h"
#include "processor/engine/TopDownOversampler.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr int channels = 2;

// Programme-like input: two tones with a slow swell and a little noise, compressed by the
// default settings most of the time.
juce::AudioBuffer<float> makeInput (double rate, int numSamples)
{
    juce::AudioBuffer<float> input (channels, numSamples);
    std::mt19937 random (3);
    std::normal_distribution<float> noise (0.0f, 0.02f);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / rate;
        const auto swell = 0.6f + 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 2.0 * t);
        input.setSample (0, i, swell * 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t) + noise (random));
        input.setSample (1, i, swell * 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 165.0 * t) + noise (random));
    }

    return input;
}

void topDownPath (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));

    QN48AudioProcessor processor;
    auto& weight = *processor.apvts.getParameter (qn48::ids::weight);
    weight.setValueNotifyingHost (weight.convertTo0to1 (static_cast<float> (state.range (2))));
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    juce::MidiBuffer midi;

    kwepbench::runSecondPerIteration (state, rate, blockSize, makeInput (rate, static_cast<int> (rate)),
                                      [&] (juce::AudioBuffer<float>& b) { processor.processBlock (b, midi); });
}

// The oversampler as the path builds it, up and straight down again, in the path's sub-blocks of
// at most one grid period.
void bareOversampler (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto period = static_cast<size_t> (kwep::gridLength);

    const auto oversampler = td::makeOversampler (td::oversamplingStagesFor (rate));

    kwepbench::runSecondPerIteration (state, rate, blockSize, makeInput (rate, static_cast<int> (rate)),
                                      [&] (juce::AudioBuffer<float>& b)
    {
        juce::dsp::AudioBlock<float> whole (b);

        for (size_t start = 0; start < whole.getNumSamples(); start += period)
        {
            auto subBlock = whole.getSubBlock (start, std::min (period, whole.getNumSamples() - start));
            oversampler->processSamplesUp (subBlock);
            oversampler->processSamplesDown (subBlock);
        }
    });
}

void rates (benchmark::internal::Benchmark* b, bool withWeight)
{
    for (const auto rate : { 44100, 48000, 96000 })
        for (const auto block : { 64, 512 })
        {
            if (withWeight)
            {
                b->Args ({ rate, block, 40 });
                b->Args ({ rate, block, 0 });
            }
            else
            {
                b->Args ({ rate, block });
            }
        }

    b->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (topDownPath)->ArgNames ({ "rate", "block", "weight" })->Apply ([] (auto* b) { rates (b, true); });
BENCHMARK (bareOversampler)->ArgNames ({ "rate", "block" })->Apply ([] (auto* b) { rates (b, false); });
