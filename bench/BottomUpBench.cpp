// Real-time factor of the Bottom Up mode: seconds of stereo audio processed per second of
// CPU time, through the whole callback (engine, output limit, meters, LEARN bookkeeping).
#include "bench/BenchSupport.h"
#include "processor/ParameterIds.h"
#include "processor/QN48AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// One second of material that keeps every part of the engine busy: quiet passages that are
// lifted, louder ones above the threshold, level swings that count as transients, and noise.
juce::AudioBuffer<float> material (double rate)
{
    const auto length = static_cast<int> (rate);
    juce::AudioBuffer<float> out (2, length);
    juce::Random random (1234);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        const auto swell = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 3.0 * t);
        const auto level = 0.002 + 0.1 * swell * swell * swell;

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto tone = std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * ch) * t);
            out.setSample (ch, i, static_cast<float> (level * tone + 0.001 * (random.nextDouble() - 0.5)));
        }
    }

    return out;
}

void bottomUp (benchmark::State& state, int numChannels)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));

    QN48AudioProcessor processor;

    if (numChannels == 1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (layout);
    }

    auto* mode = processor.apvts.getParameter (qn48::ids::mode);
    mode->setValueNotifyingHost (1.0f);
    auto* colour = processor.apvts.getParameter (qn48::ids::colour);
    colour->setValueNotifyingHost (colour->convertTo0to1 (static_cast<float> (state.range (2))));
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::MidiBuffer midi;
    auto input = material (rate);
    input.setSize (numChannels, input.getNumSamples(), true);

    kwepbench::runSecondPerIteration (state, rate, blockSize, input,
                                      [&] (juce::AudioBuffer<float>& b) { processor.processBlock (b, midi); });
}

void bottomUpRealTimeFactor (benchmark::State& state) { bottomUp (state, 2); }
void bottomUpMono (benchmark::State& state) { bottomUp (state, 1); }
} // namespace

// Every Character: "Warm" and "Bite" run two more filters per channel than "Neutral".
BENCHMARK (bottomUpRealTimeFactor)
    ->ArgNames ({ "rate", "block", "colour" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 64, 512 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (bottomUpMono)->ArgNames ({ "rate", "block", "colour" })->Args ({ 48000, 512, 1 })->Unit (benchmark::kMillisecond);
