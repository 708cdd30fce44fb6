#include "processor/engine/Character.h"

#include "processor/engine/FilterDesign.h"
#include "processor/engine/StereoBiquad.h"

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

// The filters run on local copies of their state, with both channels in one vector
// register: the state stays in registers instead of being reloaded after every store into
// the samples (which might alias it), and each step serves the pair.
void CharacterStage::emphasise (float* left, float* right, int n)
{
    StereoBiquad pre (emphasisPre);

    for (int i = 0; i < n; ++i)
    {
        const auto e = pre.process (StereoSample { left[i], right[i] });
        left[i] = e[0];
        right[i] = e[1];
    }

    pre.storeStateIn (emphasisPre);
}

void CharacterStage::voice (float* left, float* right, int n)
{
    StereoBiquad post (emphasisPost), low (lowShelf95), lowMid (peak320), presence (peak3400), air (highShelf11k);
    StereoSample x1 { dcState[0].x1, dcState[1].x1 };
    StereoSample y1 { dcState[0].y1, dcState[1].y1 };
    const auto coef = dcCoef;

    for (int i = 0; i < n; ++i)
    {
        const auto e = post.process (StereoSample { left[i], right[i] });
        const auto y = e - x1 + coef * y1;
        x1 = e;
        y1 = y;
        const auto o = air.process (presence.process (lowMid.process (low.process (y))));
        left[i] = o[0];
        right[i] = o[1];
    }

    post.storeStateIn (emphasisPost);
    low.storeStateIn (lowShelf95);
    lowMid.storeStateIn (peak320);
    presence.storeStateIn (peak3400);
    air.storeStateIn (highShelf11k);
    dcState[0] = { x1[0], y1[0] };
    dcState[1] = { x1[1], y1[1] };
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

    // The measure's sums run in one partial sum per phase of the oversampled frame, so that
    // the adds do not wait on each other and the phases run in vector lanes.
    float diffSums[factor] {}, outSums[factor] {};

    for (int k = 0; k < n; ++k)
    {
        if (! (driveBuf[k] > 0.0f))
            continue;

        for (int m = 0; m < factor; ++m)
        {
            auto& x = samples[k * factor + m];
            const auto y = (arg[k * factor + m] - biasTanhBuf[k]) * normBuf[k];
            diffSums[m] += (y - x) * (y - x);
            outSums[m] += y * y;
            x = y;
        }
    }

    for (int m = 0; m < factor; ++m)
    {
        weightDiffSum += diffSums[m];
        weightOutSum += outSums[m];
    }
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
