#include "platform/VectorOps.h"
#include "processor/QN48AudioProcessor.h"
#include "processor/engine/MeterFields.h"
#include "processor/engine/ParameterGain.h"

#include <algorithm>
#include <cmath>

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

// The sum runs in four interleaved partial sums, so that the additions need not wait for
// each other.
double sumOfSquares (const float* samples, int numSamples, float gain)
{
    double partial[4] {};
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
        for (int k = 0; k < 4; ++k)
        {
            const auto x = static_cast<double> (samples[i + k] * gain);
            partial[k] += x * x;
        }

    for (; i < numSamples; ++i)
    {
        const auto x = static_cast<double> (samples[i] * gain);
        partial[0] += x * x;
    }

    return (partial[0] + partial[1]) + (partial[2] + partial[3]);
}

// The largest |x g|, with g not negative.
float peakOf (const float* samples, int numSamples, float gain)
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    return std::max (std::abs (range.getStart()), std::abs (range.getEnd())) * gain;
}

BlockLevels measure (const float* left, const float* right, int numSamples, float gain)
{
    BlockLevels levels;
    levels.peak = peakOf (left, numSamples, gain);
    levels.sumSq[0] = sumOfSquares (left, numSamples, gain);

    if (right == nullptr)
    {
        levels.sumSq[1] = levels.sumSq[0];
        return levels;
    }

    levels.peak = std::max (levels.peak, peakOf (right, numSamples, gain));
    levels.sumSq[1] = sumOfSquares (right, numSamples, gain);
    return levels;
}

// A pending LEARN request starts (or restarts) a capture on a cleared histogram.
void startCaptureIfRequested (QN48AudioProcessor& p)
{
    if (! p.learnRequest.exchange (false))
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

    const auto in = measure (left, right, numSamples, kwep::parameterGain (params.input));

    const auto largestLift = engine.process (left, right, numSamples, params, bottomUpPhase);

    kwepmac::vclip (left, -bu::outputLimit, bu::outputLimit, left, numSamples);
    if (right != nullptr)
        kwepmac::vclip (right, -bu::outputLimit, bu::outputLimit, right, numSamples);

    const auto out = measure (left, right, numSamples, 1.0f);

    kwep::raiseTo (liftPeakDb, std::max (0.0f, largestLift));
    publishLevels (in.peak, out.peak, in.sumSq, out.sumSq, numSamples);
    weightDb.store (td::silentWeightDb);

    keepCaptureBooks (*this, numSamples);
    learnHistogram.latest.publish (engine.levelHistogram);
}
