#include "processor/engine/Character.h"

#include "processor/engine/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace td
{
namespace
{
constexpr double emphasisHz = 2400.0;
constexpr double lowShelfHz = 95.0;
constexpr double lowMidHz = 320.0;
constexpr double lowMidDivisor = 1.8;
constexpr double presenceHz = 3400.0;
constexpr double presenceDivisor = 1.6;
constexpr double airHz = 11000.0;
constexpr double highestShelfShare = 0.45;

constexpr double dcBlockerHz = 3.0;

// Filters are redesigned only when an input moved by more than this.
constexpr float retuneTolerance = 1.0e-4f;

// Drive law: the weight's curve, the base drive, the extra drive per dB of reduction (more
// with Slam), and Slam's extra drive.
constexpr float weightExponent = 1.3f;
constexpr float baseDrive = 1.1f;
constexpr float pumpPerDb = 0.07f;
constexpr float slamPumpPerDb = 0.05f;
constexpr float slamDriveBoost = 0.5f;

constexpr double twoPi = 6.283185307179586476925286766559;

bool moved (float now, float before)
{
    return std::abs (now - before) > retuneTolerance;
}
} // namespace

int characterRow (float rawColour)
{
    return std::clamp (static_cast<int> (rawColour), 0, static_cast<int> (colourTable.size()) - 1);
}

double airShelfFrequency (double sampleRate)
{
    return std::min (airHz, highestShelfShare * sampleRate);
}

CurveConstants curveFor (float drive, float bias)
{
    // The same tanh as the curve itself, so that silence stays exactly silent.
    const auto t = tanhOf (drive * bias);
    return { drive, t, 1.0f / ((1.0f - t * t) * drive) };
}

void curvesFor (const float* drive, float bias, float* biasTanh, float* norm, int n)
{
    for (int i = 0; i < n; ++i)
        biasTanh[i] = drive[i] * bias;

    tanhInPlace (biasTanh, n);

    for (int i = 0; i < n; ++i)
        norm[i] = 1.0f / ((1.0f - biasTanh[i] * biasTanh[i]) * drive[i]);
}

DriveLaw::DriveLaw (float slam, float driveFactor)
    : pumpScale (pumpPerDb + slamPumpPerDb * slam),
      driveScale ((1.0f + slamDriveBoost * slam) * driveFactor * baseDrive)
{
}

float DriveLaw::driveFor (float weight, float grMixDb) const
{
    return driveForCurve (weightCurve (weight), grMixDb);
}

float DriveLaw::weightCurve (float weight)
{
    return std::pow (weight, weightExponent);
}

float DriveLaw::driveForCurve (float curve, float grMixDb) const
{
    return (1.0f + grMixDb * pumpScale) * curve * driveScale;
}

void CharacterStage::prepare (double sampleRate)
{
    rate = sampleRate;

    for (auto* f : { &emphasisPre, &emphasisPost, &lowShelf95, &peak320, &peak3400, &highShelf11k })
        f->reset();

    dcState[0] = {};
    dcState[1] = {};
    dcCoef = static_cast<float> (std::exp (-twoPi * dcBlockerHz / sampleRate));
    weightDiffSum = 0.0f;
    weightOutSum = 0.0f;
}

bool CharacterStage::retune (const ToneInputs& in, bool force)
{
    if (! force
        && ! moved (in.weight, filterWeight) && ! moved (in.emphasis, filterEmphasis)
        && ! moved (in.lowShelf, filterLowShelf) && ! moved (in.lowMid, filterLowMid)
        && ! moved (in.presence, filterPresence) && ! moved (in.air, filterAir))
        return false;

    filterWeight = in.weight;
    filterEmphasis = in.emphasis;
    filterLowShelf = in.lowShelf;
    filterLowMid = in.lowMid;
    filterPresence = in.presence;
    filterAir = in.air;

    const auto w = static_cast<double> (in.weight);
    using filters::amplitudeForDb;

    emphasisPre.setCoefficients (filters::highShelf (rate, emphasisHz, amplitudeForDb (-static_cast<double> (in.emphasis))));
    emphasisPost.setCoefficients (filters::highShelf (rate, emphasisHz, amplitudeForDb (in.emphasis)));
    lowShelf95.setCoefficients (filters::lowShelf (rate, lowShelfHz, amplitudeForDb (in.lowShelf * w)));
    peak320.setCoefficients (filters::peaking (rate, lowMidHz, lowMidDivisor, amplitudeForDb (in.lowMid * w)));
    peak3400.setCoefficients (filters::peaking (rate, presenceHz, presenceDivisor, amplitudeForDb (in.presence * w)));
    highShelf11k.setCoefficients (filters::highShelf (rate, airShelfFrequency (rate), amplitudeForDb (in.air * w)));
    return true;
}

// The filters run on local copies: their state then stays in registers instead of being
// reloaded after every store into the samples, which might alias it. Both channels run in
// one loop, so that the two independent recursions overlap instead of waiting on each other.
void CharacterStage::emphasise (float* left, float* right, int n)
{
    auto pre = emphasisPre;

    for (int i = 0; i < n; ++i)
    {
        left[i] = pre.process (left[i], 0);
        right[i] = pre.process (right[i], 1);
    }

    emphasisPre = pre;
}

void CharacterStage::voice (float* left, float* right, int n)
{
    auto post = emphasisPost;
    auto dcL = dcState[0];
    auto dcR = dcState[1];
    auto low = lowShelf95;
    auto lowMid = peak320;
    auto presence = peak3400;
    auto air = highShelf11k;
    const auto coef = dcCoef;

    auto dcBlocker = [coef] (DcState& dc, float e)
    {
        const auto y = e - dc.x1 + coef * dc.y1;
        dc.x1 = e;
        dc.y1 = y;
        return y;
    };

    for (int i = 0; i < n; ++i)
    {
        const auto yL = dcBlocker (dcL, post.process (left[i], 0));
        const auto yR = dcBlocker (dcR, post.process (right[i], 1));
        left[i] = air.process (presence.process (lowMid.process (low.process (yL, 0), 0), 0), 0);
        right[i] = air.process (presence.process (lowMid.process (low.process (yR, 1), 1), 1), 1);
    }

    emphasisPost = post;
    dcState[0] = dcL;
    dcState[1] = dcR;
    lowShelf95 = low;
    peak320 = lowMid;
    peak3400 = presence;
    highShelf11k = air;
}

// The tanh of a whole channel runs as one vector loop; the samples of a base-rate sample
// without drive pass unchanged.
template <int factor>
void CharacterStage::saturateChannel (float* samples, int n, float bias, const float* driveBuf,
                                      const float* biasTanhBuf, const float* normBuf)
{
    auto* arg = curveInput.data();

    for (int k = 0; k < n; ++k)
        for (int m = 0; m < factor; ++m)
            arg[k * factor + m] = driveBuf[k] * (bias + samples[k * factor + m]);

    tanhInPlace (arg, n * factor);

    auto diffSum = weightDiffSum;
    auto outSum = weightOutSum;

    for (int k = 0; k < n; ++k)
    {
        if (! (driveBuf[k] > 0.0f))
            continue;

        for (int m = 0; m < factor; ++m)
        {
            auto& x = samples[k * factor + m];
            const auto y = (arg[k * factor + m] - biasTanhBuf[k]) * normBuf[k];
            diffSum += (y - x) * (y - x);
            outSum += y * y;
            x = y;
        }
    }

    weightDiffSum = diffSum;
    weightOutSum = outSum;
}
void CharacterStage::saturateOversampled (juce::dsp::AudioBlock<float>& oversampled, int factorShift, float bias,
                                          const float* driveBuf, const float* biasTanhBuf, const float* normBuf)
{
    const auto n = static_cast<int> (oversampled.getNumSamples()) >> factorShift;

    for (size_t ch = 0; ch < oversampled.getNumChannels(); ++ch)
    {
        auto* samples = oversampled.getChannelPointer (ch);

        if (factorShift == 2)
            saturateChannel<4> (samples, n, bias, driveBuf, biasTanhBuf, normBuf);
        else
            saturateChannel<2> (samples, n, bias, driveBuf, biasTanhBuf, normBuf);
    }
}
} // namespace td
