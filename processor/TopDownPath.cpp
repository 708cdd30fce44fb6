#include "processor/QN48AudioProcessor.h"

#include "processor/engine/GainComputer.h"
#include "processor/engine/ParameterGain.h"
#include "processor/engine/StateInputBound.h"
#include "processor/engine/TopDownControls.h"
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

// The held side-chain peaks become their levels in dB, in place: the inline logarithm keeps
// no state, so it runs on several samples at once.
KWEP_WIDE_VECTOR_CLONES
void levelsDbOf (float* held, int n)
{
    for (int i = 0; i < n; ++i)
        held[i] = td::Detector::levelDbOf (held[i]);
}

// The input after the input gain, bounded for the states that follow, and its mid signal for
// the input loudness. The outputs are work buffers of their own (restrict): a loop with this
// many arrays is otherwise left scalar, for want of room to check every pair for overlap.
KWEP_VECTOR_CLONES
void boundedInputs (const float* inL, const float* inR, const float* gain, float* __restrict xgL,
                    float* __restrict xgR, float* __restrict mid, int n)
{
    for (int i = 0; i < n; ++i)
    {
        xgL[i] = kwep::boundedForState (inL[i]) * gain[i];
        xgR[i] = kwep::boundedForState (inR[i]) * gain[i];
        mid[i] = td::OutputStage::midOf (xgL[i], xgR[i]);
    }
}

// The gain that undoes the delayed input gain, and the peaks the ceiling compares: the
// processed peak after that gain and the dry peak. Outputs of their own, as above.
KWEP_VECTOR_CLONES
void linkedPeaks (const float* oL, const float* oR, const float* dryL, const float* dryR, const float* delayedGain,
                  const float* linkAmount, float* __restrict link, float* __restrict linkedPeak,
                  float* __restrict dryPeak, int n)
{
    for (int i = 0; i < n; ++i)
    {
        link[i] = td::linkGain (delayedGain[i], linkAmount[i]);
        linkedPeak[i] = std::max (std::abs (oL[i]), std::abs (oR[i])) * link[i];
        dryPeak[i] = std::max (std::abs (dryL[i]), std::abs (dryR[i]));
    }
}

// The processed output: link, output gain, make-up and ceiling, in place.
KWEP_VECTOR_CLONES
void finalGains (float* oL, float* oR, const float* link, const float* outGain, const float* makeup,
                 const float* ceiling, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const auto gTotal = link[i] * outGain[i] * makeup[i] * ceiling[i];
        oL[i] = gTotal * oL[i];
        oR[i] = gTotal * oR[i];
    }
}

KWEP_VECTOR_CLONES
void bypassMix (float* out, const float* processed, const float* dry, const float* fade, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = td::bypassFade (processed[i], dry[i], fade[i]);
}

// The mix of the compressed and the uncompressed signal, in place, and the reduction it leaves.
KWEP_WIDE_VECTOR_CLONES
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
    t.bypass = bypassed() ? 1.0f : 0.0f;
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

    for (auto* buf : { &grMixDbBuf, &weightBuf, &driveBuf, &biasTanhBuf, &normBuf })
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

void QN48AudioProcessor::startFromCurrentSettings()
{
    engine.jumpToSettings (bottomUpParams());

    const auto targets = topDownTargets();
    dryPath.holdGain (targets.inGain);
    smoothers.prepare (sampleRate, targets);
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

KWEP_VECTOR_CLONES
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

    // The sub-block runs stage by stage, each a loop over its samples: the stages that keep
    // state run in sample order on locals, and those that keep none run on several samples at
    // once.
    using Lane = std::array<float, kwep::gridLength>;
    Lane inGain, mixAmount, compressFade, linkAmount, outGain, bypassFade;
    Lane midIn, level, grFaded, linkGain, linkedPeak, dryPeak, makeup, ceiling;

    td::nextValues (s.inGainSmooth, inGain.data(), n);
    td::nextValues (s.mixSmooth, mixAmount.data(), n);
    td::nextValues (s.weightSmooth, weightBuf.data(), n);
    td::nextValues (s.compressSmooth, compressFade.data(), n);
    td::nextValues (s.linkSmooth, linkAmount.data(), n);
    td::nextValues (s.outGainSmooth, outGain.data(), n);
    td::nextValues (s.bypassSmooth, bypassFade.data(), n);

    // Pass 1: dry delay, input gain, input loudness, detector and mix. Until the mix, wetBuffer
    // holds the input after the input gain.
    dryPath.run (inL, inR, inGain.data(), dryL, dryR, linkGainBuf.data(), n);

    // The dry delay took the input whole; everything after it keeps state.
    boundedInputs (inL, inR, inGain.data(), wetL, wetR, midIn.data(), n);

    detector.heldPeaks (wetL, wetR, level.data(), n);
    meters.inputs (wetL, wetR, n);

    levelsDbOf (level.data(), n);
    detector.follow (level.data(), compressFade.data(), grFaded.data(), n);
    meters.reductions (grFaded.data(), n);

    mixSubBlock (wetL, wetR, grMixDbBuf.data(), grFaded.data(), mixAmount.data(), n);

    // The make-up grid of pass 3 counts from where this sub-block started.
    const auto phase = topDownPhase;
    topDownPhase = (topDownPhase + n) % kwep::gridLength;

    // Pass 2: the Weight stage's saturation at the oversampled rate.
    saturateSubBlock (n);

    // Pass 3: Character filters, then gain modes, ceiling, output gain and bypass.
    character.voice (wetL, wetR, n);
    linkedPeaks (wetL, wetR, dryL, dryR, linkGainBuf.data(), linkAmount.data(), linkGain.data(), linkedPeak.data(),
                 dryPeak.data(), n);
    outputStage.gains (autoMode, phase, midIn.data(), wetL, wetR, linkedPeak.data(), dryPeak.data(),
                       makeup.data(), ceiling.data(), n);

    // The processed output before the bypass, in place.
    finalGains (wetL, wetR, linkGain.data(), outGain.data(), makeup.data(), ceiling.data(), n);
    meters.outputs (wetL, wetR, n);

    bypassMix (buffer.getWritePointer (0, position), wetL, dryL, bypassFade.data(), n);

    if (stereo)
        bypassMix (buffer.getWritePointer (1, position), wetR, dryR, bypassFade.data(), n);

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

    // The pre-emphasis runs in the oversampler's loop on the way up.
    auto block = juce::dsp::AudioBlock<float> (wetBuffer).getSubBlock (0, (size_t) n);
    auto oversampled = oversampler->processSamplesUp (block, &character.emphasisPre);

    if (anyActive && oversampled.getNumSamples() > 0)
        character.saturateOversampled (oversampled, oversamplingStages, bias, driveBuf.data(), biasTanhBuf.data(), normBuf.data());

    oversampler->processSamplesDown (block);
}
