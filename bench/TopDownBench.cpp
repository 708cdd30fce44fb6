// Cost of the Top Down path per second of stereo audio, against JUCE's bare oversampler that
// it would otherwise wrap, and the cost of the path's own oversampler against JUCE's. Each
// iteration processes one second of audio in host blocks.
#include "bench/BenchSupport.h"
#include "processor/ParameterIds.h"
#include "processor/QN48AudioProcessor.h"
#include "processor/engine/HalfBandOversampler.h"
#include "processor/engine/TopDownOversampler.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// Everything here defaults to stereo: the input has two channels and JUCE's oversampler is built
// for two. Mono runs cut the input down to one channel.
constexpr int channels = 2;

// Programme-like input: two tones with a slow swell and a little noise, compressed by the
// default settings most of the time.
juce::AudioBuffer<float> makeInput (double rate, int numSamples)
{
    juce::AudioBuffer<float> input (channels, numSamples);
    // The fixed seed makes every run process the same noise.
    std::mt19937 random (3);
    std::normal_distribution<float> noise (0.0f, 0.02f);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / rate;
        // The swell moves between 0.2 and 1.0 at 2 Hz, so channel 0 peaks near 0.5 and channel 1
        // near 0.4, plus noise.
        const auto swell = 0.6f + 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 2.0 * t);
        input.setSample (0, i, swell * 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t) + noise (random));
        input.setSample (1, i, swell * 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 165.0 * t) + noise (random));
    }

    return input;
}

// Only Weight departs from the defaults. The mono layout, the parameter, the rate and the block
// size are all set before prepareToPlay, so the processor is prepared for them.
void topDown (benchmark::State& state, double rate, int blockSize, float weight, int numChannels)
{
    QN48AudioProcessor processor;

    if (numChannels == 1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (layout);
    }

    auto& weightParameter = *processor.apvts.getParameter (qn48::ids::weight);
    // convertTo0to1 maps a Weight such as 40 into the normalised range that setValueNotifyingHost
    // takes.
    weightParameter.setValueNotifyingHost (weightParameter.convertTo0to1 (weight));
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    juce::MidiBuffer midi;

    auto input = makeInput (rate, static_cast<int> (rate));
    // Keeping existing content while shrinking leaves only channel 0 for mono.
    input.setSize (numChannels, input.getNumSamples(), true);

    kwepbench::runSecondPerIteration (state, rate, blockSize, input,
                                      [&] (juce::AudioBuffer<float>& b) { processor.processBlock (b, midi); });
}

void topDownPath (benchmark::State& state)
{
    // The third argument is the Weight, 40 or 0, as registered through rates.
    topDown (state, static_cast<double> (state.range (0)), static_cast<int> (state.range (1)),
             static_cast<float> (state.range (2)), channels);
}

// The same with a mono bus, which runs its one channel through both lanes.
void topDownMono (benchmark::State& state)
{
    topDown (state, static_cast<double> (state.range (0)), static_cast<int> (state.range (1)),
             static_cast<float> (state.range (2)), 1);
}

// Selects which half of the round trip each oversampler benchmark times.
enum Direction
{
    upAndDown,
    upOnly,
    downOnly
};

// An oversampler as the path runs it, in sub-blocks of at most one grid period.
template <typename Oversampler>
void runOversampler (benchmark::State& state, Oversampler& oversampler, Direction direction)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    // One grid period is the largest sub-block, matching the size JUCE's oversampler is prepared
    // for through initProcessing.
    const auto period = static_cast<size_t> (kwep::gridLength);

    kwepbench::runSecondPerIteration (state, rate, blockSize, makeInput (rate, static_cast<int> (rate)),
                                      [&] (juce::AudioBuffer<float>& b)
    {
        juce::dsp::AudioBlock<float> whole (b);

        // If the host block is not a multiple of the period, the last sub-block holds the
        // remainder.
        for (size_t start = 0; start < whole.getNumSamples(); start += period)
        {
            auto subBlock = whole.getSubBlock (start, std::min (period, whole.getNumSamples() - start));

            // upAndDown runs up, then down, on each sub-block. upOnly skips the down step, and
            // downOnly calls processSamplesDown with no up step before it.
            if (direction != downOnly)
                oversampler.processSamplesUp (subBlock);

            if (direction != upOnly)
                oversampler.processSamplesDown (subBlock);
        }
    });
}

// JUCE's oversampler with the settings the path's own copies: the reference of every ratio.
void juceOversampler (benchmark::State& state, Direction direction)
{
    // The stage count follows the rate. The polyphase IIR half-band filter is used, and the two
    // true flags ask for maximum quality and integer latency.
    juce::dsp::Oversampling<float> oversampler (
        channels, static_cast<size_t> (td::oversamplingStagesFor (static_cast<double> (state.range (0)))),
        juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    // Preparing for one grid period covers every sub-block that runOversampler hands over.
    oversampler.initProcessing (static_cast<size_t> (kwep::gridLength));
    runOversampler (state, oversampler, direction);
}

void ownOversampler (benchmark::State& state, Direction direction)
{
    auto oversampler = td::makeOversampler (td::oversamplingStagesFor (static_cast<double> (state.range (0))));
    runOversampler (state, *oversampler, direction);
}

// These names are the ones BenchMain looks up to build its ratios.
void bareOversampler (benchmark::State& state) { juceOversampler (state, upAndDown); }
void bareOversamplerUp (benchmark::State& state) { juceOversampler (state, upOnly); }
void bareOversamplerDown (benchmark::State& state) { juceOversampler (state, downOnly); }
void ownOversamplerBoth (benchmark::State& state) { ownOversampler (state, upAndDown); }
void ownOversamplerUp (benchmark::State& state) { ownOversampler (state, upOnly); }
void ownOversamplerDown (benchmark::State& state) { ownOversampler (state, downOnly); }

// Registers every rate and block pair. With withWeight, each pair gets two entries, Weight 40 and
// Weight 0, for 12 in all; without it there are 6.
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

void oversamplerRates (benchmark::internal::Benchmark* b)
{
    // The names give the "/rate:…/block:…" suffix that BenchMain rebuilds when it looks up
    // results.
    b->ArgNames ({ "rate", "block" });
    rates (b, false);
}
} // namespace

BENCHMARK (topDownPath)->ArgNames ({ "rate", "block", "weight" })->Apply ([] (auto* b) { rates (b, true); });
// Mono runs only at 48 kHz with 512-sample blocks and Weight 40, the one case printMono reads.
BENCHMARK (topDownMono)->ArgNames ({ "rate", "block", "weight" })->Args ({ 48000, 512, 40 })->Unit (benchmark::kMillisecond);
BENCHMARK (bareOversampler)->Apply (oversamplerRates);
BENCHMARK (bareOversamplerUp)->Apply (oversamplerRates);
BENCHMARK (bareOversamplerDown)->Apply (oversamplerRates);
BENCHMARK (ownOversamplerBoth)->Apply (oversamplerRates);
BENCHMARK (ownOversamplerUp)->Apply (oversamplerRates);
BENCHMARK (ownOversamplerDown)->Apply (oversamplerRates);
