#include "processor/QN48AudioProcessor.h"
#include "processor/engine/MeterFields.h"
#include "processor/engine/StateInputBound.h"
#include "processor/engine/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// A capture lasts this long; outside one, the histogram decays every quarter second.
constexpr double captureSeconds = 6.0;
constexpr double decaySeconds = 0.25;

// Peak over both channels and per-channel sums of squares of one block.
struct BlockLevels
{
    float peak = 0.0f;
    double sumSq[2] {};
};

// The meters measure what the engine takes: samples bounded at the output limit, so that an
// absurd input sample cannot put an infinity into the editor's meters.
float metered (float x, float gain)
{
    return kwep::boundedForState (x, bu::outputLimit) * gain;
}

struct ChannelLevels
{
    float peak = 0.0f;
    double sumSq = 0.0;
};

// The largest |x g| and the sum of (x g)^2 over one channel, with g not negative; with clip,
// each sample is first clipped to the output limit in place (min, then max, as the
// framework's vector clip does), so that the output is clipped and measured in one pass. The
// sum runs in eight interleaved partial sums (samples 8k, 8k + 1, ...), held in one vector,
// so that the additions need not wait for each other; the last few samples join the first
// partial sum. The peak is the metered largest magnitude: bounding and a gain of 0 or more
// keep the order.
KWEP_WIDE_VECTOR_CLONES
ChannelLevels measureChannel (float* samples, int numSamples, float gain, bool clip)
{
    constexpr int lanes = 8;
    using Floats = float __attribute__ ((vector_size (4 * lanes)));
    using Doubles = double __attribute__ ((vector_size (8 * lanes)));
    using Bits = std::int32_t __attribute__ ((vector_size (4 * lanes)));

    const Floats low = Floats {} - bu::outputLimit;
    const Floats high = Floats {} + bu::outputLimit;
    const Floats gains = Floats {} + gain;
    const Bits magnitudeBits = Bits {} + 0x7fffffff;
    Doubles partial {};
    Floats largest {};
    int i = 0;

    for (; i + lanes <= numSamples; i += lanes)
    {
        Floats x;
        std::memcpy (&x, samples + i, sizeof (x));

        if (clip)
        {
            const Floats below = x < high ? x : high;
            x = below > low ? below : low;
            std::memcpy (samples + i, &x, sizeof (x));
        }

        const auto magnitude = (Floats) ((Bits) x & magnitudeBits);
        largest = magnitude > largest ? magnitude : largest;
        const Floats bounded = x < low ? low : (high < x ? high : x);
        const auto m = __builtin_convertvector (bounded * gains, Doubles);
        partial += m * m;
    }

    auto largestMagnitude = 0.0f;

    for (int lane = 0; lane < lanes; ++lane)
        largestMagnitude = std::max (largestMagnitude, largest[lane]);

    auto first = partial[0];

    for (; i < numSamples; ++i)
    {
        if (clip)
            samples[i] = std::max (std::min (samples[i], bu::outputLimit), -bu::outputLimit);

        largestMagnitude = std::max (largestMagnitude, std::abs (samples[i]));
        const auto x = static_cast<double> (metered (samples[i], gain));
        first += x * x;
    }

    return { metered (largestMagnitude, gain),
             ((first + partial[1]) + (partial[2] + partial[3])) + ((partial[4] + partial[5]) + (partial[6] + partial[7])) };
}

// With clip, the samples are clipped to the output limit as they are measured.
BlockLevels measure (float* left, float* right, int numSamples, float gain, bool clip)
{
    const auto l = measureChannel (left, numSamples, gain, clip);
    BlockLevels levels;
    levels.peak = l.peak;
    levels.sumSq[0] = l.sumSq;

    if (right == nullptr)
    {
        levels.sumSq[1] = levels.sumSq[0];
        return levels;
    }

    const auto r = measureChannel (right, numSamples, gain, clip);
    levels.peak = std::max (levels.peak, r.peak);
    levels.sumSq[1] = r.sumSq;
    return levels;
}

// A pending LEARN request starts (or restarts) a capture on a cleared histogram.
void startCaptureIfRequested (QN48AudioProcessor& p)
{
    // A plain load first: the exchange, a locked instruction, runs only when a request waits.
    if (! p.learnRequest.load (std::memory_order_relaxed) || ! p.learnRequest.exchange (false))
        return;

    p.engine.levelHistogram.fill (0);
    p.learnRemaining = static_cast<juce::int64> (captureSeconds * p.sampleRate);
    p.learnDone.store (false);
    p.learnActive.store (true);
}

// During a capture the histogram only grows; at its end the histogram is frozen for the
// analysis before the editor is told. Outside a capture it decays, so that it describes the
// recent past.
void keepCaptureBooks (QN48AudioProcessor& p, int numSamples)
{
    if (p.learnActive.load())
    {
        p.learnRemaining -= numSamples;

        if (p.learnRemaining <= 0)
        {
            p.learnHistogram.captured.publish (p.engine.levelHistogram);
            p.learnActive.store (false);
            p.learnDone.store (true);
        }

        return;
    }

    p.learnDecayCount += numSamples;

    if (p.learnDecayCount >= static_cast<int> (decaySeconds * p.sampleRate))
    {
        p.learnDecayCount = 0;
        bu::decay (p.engine.levelHistogram);
    }
}
} // namespace

void QN48AudioProcessor::processBottomUp (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
{
    startCaptureIfRequested (*this);

    const auto params = bottomUpParams();
    auto* left = buffer.getWritePointer (0);
    auto* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;

    const auto in = measure (left, right, numSamples, engine.settingsFor (params).inGain, false);

    const auto largestLift = engine.process (left, right, numSamples, params, bottomUpPhase);

    const auto out = measure (left, right, numSamples, 1.0f, true);

    kwep::raiseTo (liftPeakDb, std::max (0.0f, largestLift));
    publishLevels (in.peak, out.peak, in.sumSq, out.sumSq, numSamples);

    // Stored only when it changes: a store that orders itself against everything is not free.
    if (weightDb.load (std::memory_order_relaxed) != td::silentWeightDb)
        weightDb.store (td::silentWeightDb);

    keepCaptureBooks (*this, numSamples);
    learnHistogram.latest.publish (engine.levelHistogram);
}
