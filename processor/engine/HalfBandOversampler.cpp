#include "processor/engine/HalfBandOversampler.h"

#include "processor/engine/HalfBandLanes.h"
#include "processor/engine/StereoBiquad.h"
#include "processor/engine/VectorClones.h"

#include <cmath>
#include <stdexcept>

namespace td
{
namespace
{
using Oversampler = HalfBandOversampler;

// JUCE's design for its best quality: stage 0 runs at the base rate with half the transition
// width, and each later stage asks 10 dB less of the stopband.
constexpr float upTransitionWidth = 0.10f;
constexpr float downTransitionWidth = 0.12f;
constexpr float upStopbandDb = -90.0f;
constexpr float downStopbandDb = -75.0f;
constexpr float stopbandDbPerStage = 10.0f;

// JUCE's delay line for the integer latency: 8 samples at most, and a fraction below the
// golden section is taken one sample later, where the Thiran allpass behaves better.
constexpr float maximumDelay = 8.0f;
constexpr float smallestFraction = 0.618f;
static_assert (HalfBandOversampler::ringSize >= maximumDelay + 2.0f, "the ring holds the two samples the delay reads");

// The coefficients of one stage and direction as JUCE lists them: the direct branch, then the
// delayed branch without its leading pure delay.
struct Branches
{
    std::vector<float> direct, delayed;
};

Branches designBranches (int stage, bool up)
{
    const auto widthScale = stage == 0 ? 0.5f : 1.0f;
    const auto width = (up ? upTransitionWidth : downTransitionWidth) * widthScale;
    const auto stopband = (up ? upStopbandDb : downStopbandDb) + stopbandDbPerStage * static_cast<float> (stage);
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (width, stopband);

    std::vector<float> all;

    for (int i = 0; i < structure.directPath.size(); ++i)
        all.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

    for (int i = 1; i < structure.delayedPath.size(); ++i)
        all.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    // JUCE splits the list by count: the delayed branch takes the shorter half.
    const auto delayedCount = all.size() / 2;
    const auto directCount = all.size() - delayedCount;
    return { { all.begin(), all.begin() + (long) directCount }, { all.begin() + (long) directCount, all.end() } };
}

// Lanes 0 and 1 (left, right) run the direct branch, lanes 2 and 3 the delayed one. A section
// the delayed branch lacks gets a coefficient of 0 there (a plain delay, whose output is
// not used), so that its lanes hold nothing but earlier samples.
template <typename Chain>
void fillChain (Chain& chain, const Branches& branches)
{
    if (branches.direct.size() != Chain::sections || branches.delayed.size() != Chain::delayed)
        throw std::logic_error ("half-band design of another length than the oversampler's chains");

    for (size_t k = 0; k < Chain::sections; ++k)
    {
        const auto direct = branches.direct[k];
        const auto delayed = k < branches.delayed.size() ? branches.delayed[k] : 0.0f;
        chain.coefficients[k][0] = chain.coefficients[k][1] = direct;
        chain.coefficients[k][2] = chain.coefficients[k][3] = delayed;
    }
}

template <typename Chain>
void clearChain (Chain& chain)
{
    for (auto& s : chain.states)
        std::fill (std::begin (s), std::end (s), 0.0f);
}

// The delay JUCE adds for an integer latency, from the stages' own latency, in its arithmetic.
float integerLatencyFraction (float uncompensatedLatency)
{
    const auto fraction = 1.0f - (uncompensatedLatency - std::floor (uncompensatedLatency));

    if (fraction == 1.0f)
        return 0.0f;

    return fraction < smallestFraction ? fraction + 1.0f : fraction;
}

// JUCE's Thiran delay line set to that delay.
Oversampler::Delay delayFor (float fraction)
{
    Oversampler::Delay delay;
    delay.active = fraction > 0.0f;

    const auto limited = juce::jlimit (0.0f, maximumDelay, fraction);
    auto whole = static_cast<int> (std::floor (limited));
    auto part = limited - static_cast<float> (whole);

    if (part < smallestFraction && whole >= 1)
    {
        part++;
        whole--;
    }

    delay.samples = whole;
    delay.whole = part == 0.0f;
    delay.alpha = (1 - part) / (1 + part);
    return delay;
}

// A chain of first-order allpass sections on four lanes, its coefficients and states held in
// registers for the length of a block.
template <typename L, typename Chain>
struct Allpasses
{
    using V = typename L::V;
    static constexpr auto sections = Chain::sections;

    explicit Allpasses (const Chain& chain)
    {
        for (size_t k = 0; k < sections; ++k)
        {
            c[k] = L::load (chain.coefficients[k]);
            s[k] = L::load (chain.states[k]);
        }
    }

    void keep (Chain& chain) const
    {
        for (size_t k = 0; k < sections; ++k)
            L::store (chain.states[k], s[k]);
    }

    // y = c x + s, then s = x - c y. The delayed branch's output is taken where its own
    // sections end: passing it through one more section, even one that changes nothing,
    // would turn a negative zero positive.
    V run (V x)
    {
        V delayedOut = x;

        for (size_t k = 0; k < sections; ++k)
        {
            if (k == Chain::delayed)
                delayedOut = x;

            const auto y = L::add (L::mul (c[k], x), s[k]);
            s[k] = L::sub (x, L::mul (c[k], y));
            x = y;
        }

        return Chain::delayed == sections ? x : L::directThenDelayed (x, delayedOut);
    }

    V c[sections], s[sections];
};

// The last step of a stage down: the direct branch's output (lanes 0, 1) plus the delayed
// branch's output of the step before (lanes 2, 3 of held), halved.
template <typename L>
typename L::V joinBranches (typename L::V branches, typename L::V& held)
{
    const auto joined = L::mul (L::add (L::highPairTwice (held), branches), L::splat (0.5f));
    held = branches;
    return joined;
}

// The Thiran fractional delay in lanes 0 and 1: y = x[n - d - 1] + alpha (x[n - d] - y[n - 1]).
template <typename L>
struct FractionalDelay
{
    using V = typename L::V;

    explicit FractionalDelay (Oversampler::Delay& d) : delay (d), last (L::load (d.last)), alpha (L::splat (d.alpha)) {}
    ~FractionalDelay()
    {
        L::store (delay.last, last);
    }

    V run (V x)
    {
        auto& ring = delay.ring;
        const auto now = delay.position++;
        L::store (ring[now % Oversampler::ringSize], x);
        const auto newer = L::load (ring[(now - (unsigned) delay.samples) % Oversampler::ringSize]);

        if (delay.whole)
            last = newer;
        else
            last = L::add (L::load (ring[(now - (unsigned) delay.samples - 1u) % Oversampler::ringSize]),
                           L::mul (alpha, L::sub (newer, last)));

        return last;
    }

    Oversampler::Delay& delay;
    V last, alpha;
};

// The input frames of the way up as the block holds them.
template <typename L>
struct BlockFrames
{
    using V = typename L::V;

    // [l, r, l, r] of frame i
    V frameTwice (int i) { return L::pairTwice (inL[i], inR[i]); }

    // [l, r] of frames i and i + 1: one load of each channel brings both in.
    V twoFrames (int i) { return L::interleaveLow (L::loadPair (inL + i), L::loadPair (inR + i)); }

    void finish() {}

    const float* inL;
    const float* inR;
};

// The input frames through a stereo filter on their way up, in the same loop as the
// oversampler, so that the filter's recurrence overlaps the allpass chains instead of running
// in a loop of its own. Each channel gets exactly what the filter alone gives it.
template <typename L>
struct FilteredFrames
{
    using V = typename L::V;

    FilteredFrames (const float* left, const float* right, Biquad& f) : inL (left), inR (right), record (f), filter (f) {}

    V frameTwice (int i)
    {
        const auto y = next (i);
        return L::pairTwice (y[0], y[1]);
    }

    V twoFrames (int i)
    {
        const auto a = next (i);
        const auto b = next (i + 1);
        return L::four (a[0], a[1], b[0], b[1]);
    }

    void finish() { filter.storeStateIn (record); }

    StereoSample next (int i) { return filter.process (StereoSample { inL[i], inR[i] }); }

    const float* inL;
    const float* inR;
    Biquad& record;
    StereoBiquad filter;
};

template <typename L>
struct Kernels
{
    using V = typename L::V;

    template <typename Frames>
    KWEP_LANE_INLINE static void upTwice (Oversampler::State& st, Frames& in, float* outL, float* outR, int n)
    {
        Allpasses<L, Oversampler::FirstUpChain> first (st.firstUp);
        auto i = 0;

        // Two frames a step: the four samples each channel gets leave in one store.
        for (; i + 2 <= n; i += 2)
        {
            const auto frames = in.twoFrames (i);
            const auto early = first.run (L::lowPairTwice (frames));
            const auto late = first.run (L::highPairTwice (frames));
            L::storeEvensOdds (outL + 2 * i, outR + 2 * i, early, late);
        }

        for (; i < n; ++i)
            L::storePairsEvensOdds (outL + 2 * i, outR + 2 * i, first.run (in.frameTwice (i)));

        first.keep (st.firstUp);
    }

    // Both stages in one loop: each base-rate frame gives two frames at twice the rate, each
    // of those two at four times. The second stage runs one frame behind the first, so that
    // the two chains of one pass through the loop do not wait on each other.
    template <typename Frames>
    KWEP_LANE_INLINE static void upFourTimes (Oversampler::State& st, Frames& in, float* outL, float* outR, int n)
    {
        if (n <= 0)
            return;

        Allpasses<L, Oversampler::FirstUpChain> first (st.firstUp);
        Allpasses<L, Oversampler::SecondUpChain> second (st.secondUp);

        auto secondStage = [&] (V twice, int i)
        {
            const auto early = second.run (L::lowPairTwice (twice));
            const auto late = second.run (L::highPairTwice (twice));
            L::storeEvensOdds (outL + 4 * i, outR + 4 * i, early, late);
        };

        auto twice = first.run (in.frameTwice (0));

        for (int i = 0; i + 1 < n; ++i)
        {
            const auto next = first.run (in.frameTwice (i + 1));
            secondStage (twice, i);
            twice = next;
        }

        secondStage (twice, n - 1);
        first.keep (st.firstUp);
        second.keep (st.secondUp);
    }

    KWEP_LANE_INLINE static void downTwice (Oversampler::State& st, const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        Allpasses<L, Oversampler::FirstDownChain> first (st.firstDown);
        auto held = L::load (st.firstDownHeld);
        FractionalDelay<L> delay (st.delay);

        for (int i = 0; i < n; ++i)
        {
            const auto frame = L::interleaveLow (L::loadPair (inL + 2 * i), L::loadPair (inR + 2 * i));
            auto y = joinBranches<L> (first.run (frame), held);

            if (st.delay.active)
                y = delay.run (y);

            L::storeLanes01 (outL + i, outR + i, y);
        }

        first.keep (st.firstDown);
        L::store (st.firstDownHeld, held);
    }

    // Both stages in one loop, the first stage one frame behind the second.
    KWEP_LANE_INLINE static void downFourTimes (Oversampler::State& st, const float* inL, const float* inR, float* outL, float* outR,
                               int n)
    {
        if (n <= 0)
            return;

        Allpasses<L, Oversampler::FirstDownChain> first (st.firstDown);
        Allpasses<L, Oversampler::SecondDownChain> second (st.secondDown);
        auto firstHeld = L::load (st.firstDownHeld);
        auto secondHeld = L::load (st.secondDownHeld);
        FractionalDelay<L> delay (st.delay);

        // The two frames at twice the rate that one base-rate frame comes from.
        auto secondStage = [&] (int i)
        {
            const auto left = L::load (inL + 4 * i);
            const auto right = L::load (inR + 4 * i);
            const auto early = joinBranches<L> (second.run (L::interleaveLow (left, right)), secondHeld);
            const auto late = joinBranches<L> (second.run (L::interleaveHigh (left, right)), secondHeld);
            return L::lowPairs (early, late);
        };

        auto firstStage = [&] (V twice, int i)
        {
            auto y = joinBranches<L> (first.run (twice), firstHeld);

            if (st.delay.active)
                y = delay.run (y);

            L::storeLanes01 (outL + i, outR + i, y);
        };

        auto twice = secondStage (0);

        for (int i = 0; i + 1 < n; ++i)
        {
            const auto next = secondStage (i + 1);
            firstStage (twice, i);
            twice = next;
        }

        firstStage (twice, n - 1);
        first.keep (st.firstDown);
        second.keep (st.secondDown);
        L::store (st.firstDownHeld, firstHeld);
        L::store (st.secondDownHeld, secondHeld);
    }

    template <typename Frames>
    KWEP_LANE_INLINE static void up (int stages, Oversampler::State& st, Frames in, float* outL, float* outR, int n)
    {
        if (stages == 2)
            upFourTimes (st, in, outL, outR, n);
        else
            upTwice (st, in, outL, outR, n);

        in.finish();
    }

    KWEP_LANE_INLINE static void up (int stages, Oversampler::State& st, const float* inL, const float* inR,
                                     Biquad* preFilter, float* outL, float* outR, int n)
    {
        if (preFilter != nullptr)
            up (stages, st, FilteredFrames<L> (inL, inR, *preFilter), outL, outR, n);
        else
            up (stages, st, BlockFrames<L> { inL, inR }, outL, outR, n);
    }

    KWEP_LANE_INLINE static void down (int stages, Oversampler::State& st, const float* inL, const float* inR, float* outL, float* outR,
                      int n)
    {
        if (stages == 2)
            downFourTimes (st, inL, inR, outL, outR, n);
        else
            downTwice (st, inL, inR, outL, outR, n);
    }
};
} // namespace

HalfBandOversampler::Lanes HalfBandOversampler::widest()
{
#if defined(__SSE2__)
    return Lanes::sse2;
#else
    return Lanes::scalar;
#endif
}

HalfBandOversampler::HalfBandOversampler (int numChannels, int numStages, int maxBlockSize, Lanes lanesToUse)
    : channels (juce::jlimit (1, 2, numChannels)),
      stages (juce::jlimit (1, 2, numStages)),
      factor (1 << stages),
      capacity (juce::jmax (1, maxBlockSize)),
      lanes (lanesToUse == Lanes::sse2 && widest() == Lanes::sse2 ? Lanes::sse2 : Lanes::scalar)
{
    fillChain (state.firstUp, designBranches (0, true));
    fillChain (state.firstDown, designBranches (0, false));

    if (stages == 2)
    {
        fillChain (state.secondUp, designBranches (1, true));
        fillChain (state.secondDown, designBranches (1, false));
    }

    // The stages' own latency, taken from JUCE's class, which measures the phase of the
    // equivalent direct-form filters.
    const juce::dsp::Oversampling<float> design ((size_t) channels, (size_t) stages,
                                                 juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    const auto uncompensated = design.getLatencyInSamples();
    const auto fraction = integerLatencyFraction (uncompensated);
    state.delay = delayFor (fraction);
    latency = uncompensated + fraction;

    upSamples.assign ((size_t) (2 * capacity * factor), 0.0f);
    upChannels = { upSamples.data(), upSamples.data() + capacity * factor };
    spareOutput.assign ((size_t) capacity, 0.0f);
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    clearChain (state.firstUp);
    clearChain (state.secondUp);
    clearChain (state.firstDown);
    clearChain (state.secondDown);
    std::fill (std::begin (state.firstDownHeld), std::end (state.firstDownHeld), 0.0f);
    std::fill (std::begin (state.secondDownHeld), std::end (state.secondDownHeld), 0.0f);

    auto& delay = state.delay;

    for (auto& frame : delay.ring)
        std::fill (std::begin (frame), std::end (frame), 0.0f);

    std::fill (std::begin (delay.last), std::end (delay.last), 0.0f);
    delay.position = 0;
    std::fill (upSamples.begin(), upSamples.end(), 0.0f);
}

KWEP_VECTOR_CLONES
juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input,
                                                                    Biquad* preFilter) noexcept
{
    const auto n = juce::jmin (static_cast<int> (input.getNumSamples()), capacity);
    const auto* inL = input.getChannelPointer (0);
    const auto* inR = channels > 1 && input.getNumChannels() > 1 ? input.getChannelPointer (1) : inL;

#if defined(__SSE2__)
    if (lanes == Lanes::sse2)
        Kernels<Sse2Lanes>::up (stages, state, inL, inR, preFilter, upChannels[0], upChannels[1], n);
    else
#endif
        Kernels<ScalarLanes>::up (stages, state, inL, inR, preFilter, upChannels[0], upChannels[1], n);

    return juce::dsp::AudioBlock<float> (upChannels.data(), (size_t) channels, (size_t) (n * factor));
}

KWEP_VECTOR_CLONES
void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto n = juce::jmin (static_cast<int> (output.getNumSamples()), capacity);
    const auto* inR = channels > 1 ? upChannels[1] : upChannels[0];
    auto* outL = output.getChannelPointer (0);
    auto* outR = channels > 1 && output.getNumChannels() > 1 ? output.getChannelPointer (1) : spareOutput.data();

#if defined(__SSE2__)
    if (lanes == Lanes::sse2)
        Kernels<Sse2Lanes>::down (stages, state, upChannels[0], inR, outL, outR, n);
    else
#endif
        Kernels<ScalarLanes>::down (stages, state, upChannels[0], inR, outL, outR, n);
}
} // namespace td
