#pragma once

#include "processor/engine/Biquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace td
{
// JUCE's half-band polyphase IIR oversampler at its best quality with an integer latency
// (juce::dsp::Oversampling<float>, one or two 2x stages), computed to the same bits: the same
// filters, the same operations in the same order on every sample, and the same fractional
// delay. It runs both channels and both polyphase branches in the four lanes of a vector, the
// two stages of each direction in one loop, and keeps its delay line in a power-of-two ring.
// Mono runs the left channel through both lanes of a pair.
class HalfBandOversampler
{
public:
    // How the lanes are computed: plain scalar code that builds everywhere, or SSE2.
    enum class Lanes
    {
        scalar,
        sse2
    };

    // The widest implementation this build has.
    static Lanes widest();

    // Sized for blocks of up to maxBlockSize samples; allocates, so not on the audio thread.
    HalfBandOversampler (int numChannels, int stages, int maxBlockSize, Lanes lanes = widest());

    float getLatencyInSamples() const noexcept { return latency; }
    size_t getOversamplingFactor() const noexcept { return static_cast<size_t> (factor); }

    void reset() noexcept;

    // Filters the block up into an internal buffer and returns it; processSamplesDown filters that
    // buffer (changed in place by the caller or not) back down into the block. With a
    // preFilter, each input frame first passes that stereo filter (its state kept in the
    // record), as running it over the block beforehand would, in the oversampler's own loop.
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input,
                                                   Biquad* preFilter = nullptr) noexcept;
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    // First-order allpass sections of each chain, in the direct and in the delayed branch: the
    // first stage's (at the base rate) and the second's, up and down. Where the delayed branch
    // is one section shorter, its lanes take their output before the last section.
    template <size_t directSections, size_t delayedSections>
    struct Chain
    {
        static_assert (delayedSections == directSections || delayedSections + 1 == directSections);
        static constexpr size_t sections = directSections;
        static constexpr size_t delayed = delayedSections;

        // Per section, the coefficient and the state of each lane.
        alignas (16) float coefficients[sections][4];
        alignas (16) float states[sections][4];
    };

    using FirstUpChain = Chain<4, 3>;
    using SecondUpChain = Chain<3, 2>;
    using FirstDownChain = Chain<3, 3>;
    using SecondDownChain = Chain<2, 2>;

    // The delay that rounds the latency up to whole samples (JUCE's Thiran delay line), over a
    // ring of the last ringSize frames.
    static constexpr int ringSize = 16;

    struct Delay
    {
        bool active = false;
        bool whole = false; // no fraction left: the older sample is not read
        int samples = 0;
        float alpha = 0.0f;
        alignas (16) float ring[ringSize][4] {};
        alignas (16) float last[4] {};
        unsigned position = 0;
    };

    // Everything the loops carry from one block to the next.
    struct State
    {
        FirstUpChain firstUp;
        SecondUpChain secondUp;
        FirstDownChain firstDown;
        SecondDownChain secondDown;
        // The delayed branches' outputs of the last down step, in lanes 2 and 3.
        alignas (16) float firstDownHeld[4] {};
        alignas (16) float secondDownHeld[4] {};
        Delay delay;
    };

private:
    int channels;
    int stages;
    int factor;
    int capacity;
    Lanes lanes;
    float latency = 0.0f;
    State state;
    std::vector<float> upSamples;
    std::array<float*, 2> upChannels {};
    std::vector<float> spareOutput;
};
} // namespace td
