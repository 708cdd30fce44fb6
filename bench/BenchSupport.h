#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace kwepbench
{
// The counter every benchmark reports: seconds of audio processed per second of CPU.
inline constexpr const char* realTimeFactor = "realtime";

// Runs one second of the input per iteration through process(block), copying each host block
// in first (the processing is in place), and reports the real-time factor.
template <typename Process>
void runSecondPerIteration (benchmark::State& state, double rate, int blockSize,
                            const juce::AudioBuffer<float>& input, Process&& process)
{
    const auto blocks = static_cast<int> (std::ceil (rate / blockSize));
    const auto channels = input.getNumChannels();
    juce::AudioBuffer<float> block (channels, blockSize);

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            const auto start = (b * blockSize) % (input.getNumSamples() - blockSize + 1);

            for (int ch = 0; ch < channels; ++ch)
                block.copyFrom (ch, 0, input, ch, start, blockSize);

            process (block);
        }

        benchmark::ClobberMemory();
    }

    state.counters[realTimeFactor] =
        benchmark::Counter (blocks * blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace kwepbench
