#include "processor/QN48AudioProcessor.h"

#include "processor/engine/GainComputer.h"
#include "processor/engine/ParameterGain.h"
#include "processor/engine/StateInputBound.h"
#include "processor/engine/VectorClones.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// "Auto" among the gain modes ("Off", "Link", "Auto").
constexpr float autoAbove = 1.5f;

float switchValue (const std::atomic<float>* raw)
{
    return raw->load() > 0.5f ? 1.0f : 0.0f;
}

float slamTarget (float rawRatio)
{
    return static_cast<int> (rawRatio) >= qn48::slamRatioIndex ? 1.0f : 0.0f;
}

// The loops of pass 1 that keep no state and carry the inline logarithm and exponential, each
// on several samples at once.
// The held side-chain peaks become their levels in dB, in place.
KWEP_VECTOR_CLONES
void levelsDbOf (float* held, int n)
{
    for (int i = 0; i < n; ++i)
        held[i] = td::Detector::levelDbOf (held[i]);
}

// The mix of the compressed and the uncompressed signal, in place, and the reduction it leaves.
KWEP_VECTOR_CLONES
void mixSubBlock (float* wetL, float* wetR, float* grMixDb, const float* grFaded, const float* mixAmount, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const auto gain = td::gainForReductionDb (grFaded[i]);
        wetL[i] = td::mixed (wetL[i], gain, mixAmount[i]);
        wetR[i] = td::mixed (wetR[i], gain, mixAmount[i]);
        grMixDb[i] = td::mixedReductionDb (gain, mixAmount[i]);
    }
}
} // namespace

td::Targets QN48AudioProcessor::topDownTargets() const
{
    td::Targets t;
    t.inGain = kwep::parameterGain (inputValue->load());
    t.outGain = kwep::parameterGain (outputValue->load());
    t.mix = mixValue->load() * 0.01f;
    t.compress = switchValue (compressValue);
    t.bypass = switchValue (bypassValue);
    t.weight = weightValue->load() * 0.01f;
    t.link = switchValue (gainModeValue);
    t.characterRow = td::characterRow (colourValue->load());
    t.slam = slamTarget (ratioValue->load());
    return t;
}

void QN48AudioProcessor::prepareTopDown()
{
    const auto targets = topDownTargets();

    dryPath.prepare (topDownLatency.load(), targets.inGain);

    wetBuffer.setSize (2, kwep::gridLength);
    dryBuffer.setSize (2, kwep::gridLength);
    wetBuffer.clear();
    dryBuffer.clear();

    for (auto* buf : { &grMixDbBuf, &weightBuf, &driveBuf, &biasTanhBuf, &normBuf, &loudInBuf })
        buf->fill (0.0f);

    linkGainBuf.fill (1.0f);

    smoothers.prepare (sampleRate, targets);
    detector.prepare (sampleRate);
    character.prepare (sampleRate);
    outputStage.prepare (sampleRate);
    weightMeasureDb = td::silentWeightDb;

    topDownPhase = 0;
    updateFilters (true);
}

void QN48AudioProcessor::updateFilters (bool force)
{
    character.retune ({ smoothers.weightSmooth.getCurrentValue(), smoothers.emphasisSmooth.getCurrentValue(),
                        smoothers.lowShelfSmooth.getCurrentValue(), smoothers.lowMidSmooth.getCurrentValue(),
                        smoothers.presenceSmooth.getCurrentValue(), smoothers.airSmooth.getCurrentValue() },
                      force);
}

void QN48AudioProcessor::processTopDown (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
{
    smoothers.setTargets (topDownTargets());

    for (int position = 0; position < numSamples;)
    {
        const auto n = std::min (numSamples - position, kwep::gridLength - topDownPhase);
        processTopDownSubBlock (buffer, channels, position, n);
        position += n;
    }

    publishWeightMeasure();
}

void QN48AudioProcessor::processTopDownSubBlock (juce::AudioBuffer<float>& buffer, int channels, int position, int n)
{
    auto& s = smoothers;

    if (topDownPhase == 0)
    {
        s.gridStep (slamTarget (ratioValue->load()));
        updateFilters (false);
    }

    detector.beginSubBlock ({ ratioValue->load(), attackValue->load(), releaseValue->load(),
                              sidechainValue->load(), thresholdValue->load() });

    const auto autoMode = gainModeValue->load() > autoAbove;
    const auto stereo = channels >= 2;

    // Mono runs both channels of the work buffers with the same content.
    const auto* inL = buffer.getReadPointer (0, position);
    const auto* inR = stereo ? buffer.getReadPointer (1, position) : inL;
    auto* wetL = wetBuffer.getWritePointer (0);
    auto* wetR = wetBuffer.getWritePointer (1);
    auto* dryL = dryBuffer.getWritePointer (0);
    auto* dryR = dryBuffer.getWritePointer (1);
    td::SubBlockMeters meters;

    // Pass 1 runs in four loops over the sub-block: the two that carry state run in sample
    // order; the level and the mix, which keep none, run on several samples at once. Until the
    // mix, wetBuffer holds the input after the input gain.
    std::array<float, kwep::gridLength> level, grFaded, mixAmount;

    // Input gain, dry delay, input loudness and the held side-chain peak.
    for (int i = 0; i < n; ++i)
    {
        const auto at = static_cast<size_t> (i);
        const auto xL = inL[i];
        const auto xR = inR[i];
        const auto g = s.inGainSmooth.getNextValue();

        const auto dry = dryPath.step (xL, xR, g);
        dryL[i] = dry.dryL;
        dryR[i] = dry.dryR;
        linkGainBuf[at] = dry.inputGain;

        // The dry delay took the input whole; everything after it keeps state.
        const auto xgL = kwep::boundedForState (xL) * g;
        const auto xgR = kwep::boundedForState (xR) * g;
        wetL[i] = xgL;
        wetR[i] = xgR;
        loudInBuf[at] = outputStage.measureInput (xgL, xgR);
        level[at] = detector.heldPeak (xgL, xgR);
        meters.input (xgL, xgR);

        mixAmount[at] = s.mixSmooth.getNextValue();
        weightBuf[at] = s.weightSmooth.getNextValue();
    }

    levelsDbOf (level.data(), n);

    // The gain computer, the envelopes and the compressor fade.
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        grFaded[i] = detector.follow (level[i]) * s.compressSmooth.getNextValue();
        meters.reduction (grFaded[i]);
    }

    mixSubBlock (wetL, wetR, grMixDbBuf.data(), grFaded.data(), mixAmount.data(), n);

    // The make-up grid of pass 3 counts from where this sub-block started.
    const auto phase = topDownPhase;
    topDownPhase = (topDownPhase + n) % kwep::gridLength;

    // Pass 2: the Weight stage's saturation at the oversampled rate.
    saturateSubBlock (n);

    // Pass 3: Character filters, then gain modes, ceiling, output gain and bypass.
    character.voice (wetL, wetR, n);

    auto* outL = buffer.getWritePointer (0, position);
    auto* outR = stereo ? buffer.getWritePointer (1, position) : nullptr;

    for (int i = 0; i < n; ++i)
    {
        const auto oL = wetL[i];
        const auto oR = wetR[i];

        outputStage.measureOutput (oL, oR);

        if ((phase + i) % td::OutputStage::makeupInterval == 0)
            outputStage.updateMakeup (autoMode, loudInBuf[(size_t) i]);

        const auto makeup = outputStage.nextMakeupGain();
        const auto link = td::linkGain (linkGainBuf[(size_t) i], s.linkSmooth.getNextValue());
        const auto ceiling = outputStage.ceilingFor (std::max (std::abs (oL), std::abs (oR)) * link,
                                                     std::max (std::abs (dryL[i]), std::abs (dryR[i])));
        const auto og = s.outGainSmooth.getNextValue();
        const auto gTotal = link * og * makeup * ceiling;
        const auto fade = s.bypassSmooth.getNextValue();

        const auto yL = gTotal * oL;
        const auto yR = gTotal * oR;
        outL[i] = td::bypassFade (yL, dryL[i], fade);

        if (outR != nullptr)
            outR[i] = td::bypassFade (yR, dryR[i], fade);

        meters.output (yL, yR);
    }

    publishSubBlockMeters (meters, n);
}

void QN48AudioProcessor::saturateSubBlock (int n)
{
    auto& s = smoothers;
    const auto bias = s.biasSmooth.getCurrentValue();
    const td::DriveLaw law (s.slamSmooth.getCurrentValue(), s.driveSmooth.getCurrentValue());
    auto anyActive = false;

    // The curve's constants once per base-rate sample, not per oversampled one. The smoothed
    // weight holds still in most sub-blocks, so its power is taken only when it moved.
    auto curveWeight = -1.0f;
    auto curve = 0.0f;

    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const auto w = weightBuf[i];
        const auto active = w >= td::minimumWeight;

        if (active && w != curveWeight)
        {
            curveWeight = w;
            curve = td::DriveLaw::weightCurve (w);
        }

        driveBuf[i] = active ? law.driveForCurve (curve, grMixDbBuf[i]) : 0.0f;
        anyActive = anyActive || active;
    }

    if (anyActive)
        td::curvesFor (driveBuf.data(), bias, biasTanhBuf.data(), normBuf.data(), n);

    character.emphasise (wetBuffer.getWritePointer (0), wetBuffer.getWritePointer (1), n);

    auto block = juce::dsp::AudioBlock<float> (wetBuffer).getSubBlock (0, (size_t) n);
    auto oversampled = oversampler->processSamplesUp (block);

    if (anyActive && oversampled.getNumSamples() > 0)
        character.saturateOversampled (oversampled, oversamplingStages, bias, driveBuf.data(), biasTanhBuf.data(), normBuf.data());

    oversampler->processSamplesDown (block);
}
