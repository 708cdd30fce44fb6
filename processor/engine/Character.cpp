#include "processor/engine/Character.h"

#include "processor/engine/BiquadLanes.h"
#include "processor/engine/FilterDesign.h"
#include "processor/engine/StereoBiquad.h"
#include "processor/engine/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// Floats8 passes by value only between helpers inlined into one build (see VectorClones.h).
#pragma GCC diagnostic ignored "-Wpsabi"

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

// Each of n base-rate values repeated factor times, once for each oversampled sample: the
// saturation then reads whole vectors of them.
template <int factor>
void spread (const float* base, int n, float* oversampled)
{
    for (int k = 0; k < n; ++k)
        for (int m = 0; m < factor; ++m)
            oversampled[k * factor + m] = base[k];
}

// The saturation of one vector of oversampled samples in place: the sum of each lane's
// change and output energies is returned in diff and out.
template <typename F>
KWEP_LANE_INLINE void saturateLanes (float* samples, float bias, const float* drive, const float* biasTanh,
                                     const float* norm, F& diff, F& out)
{
    const auto load = [] (const float* values)
    {
        F v;
        std::memcpy (&v, values, sizeof (v));
        return v;
    };

    const auto x = load (samples);
    const auto d = load (drive);
    const auto t = tanhLanes (d * (bias + x));
    const auto active = d > 0.0f;
    const auto y = active ? (t - load (biasTanh)) * load (norm) : x;
    diff = (y - x) * (y - x);
    out = active ? y * y : F {};
    std::memcpy (samples, &y, sizeof (y));
}

// The saturation of count oversampled samples of one channel in place, with the curve's
// constants of each sample. The weight measure's energies add up in one partial sum per lane,
// so that the adds do not wait on each other; a sample without drive passes unchanged and
// adds nothing.
KWEP_WIDE_VECTOR_CLONES
void saturateSamples (float* samples, int count, float bias, const float* drive, const float* biasTanh,
                      const float* norm, Floats8& diffSums, Floats8& outSums)
{
    auto diff = diffSums;
    auto out = outSums;
    auto j = 0;

    // Sixteen samples a step; their energies join the eight partial sums in the order the
    // eight-sample step adds them, so that every build gives the same sums.
    for (; j + 16 <= count; j += 16)
    {
        Floats16 d16, o16;
        saturateLanes (samples + j, bias, drive + j, biasTanh + j, norm + j, d16, o16);
        Floats8 halves[4];
        std::memcpy (halves, &d16, sizeof (d16));
        std::memcpy (halves + 2, &o16, sizeof (o16));
        diff += halves[0];
        diff += halves[1];
        out += halves[2];
        out += halves[3];
    }

    for (; j + 8 <= count; j += 8)
    {
        Floats8 d8, o8;
        saturateLanes (samples + j, bias, drive + j, biasTanh + j, norm + j, d8, o8);
        diff += d8;
        out += o8;
    }

    // The last samples that fill no vector, each in the lane it would take in one.
    for (auto lane = 0; j < count; ++j, ++lane)
    {
        if (! (drive[j] > 0.0f))
            continue;

        auto& x = samples[j];
        const auto y = (tanhOf (drive[j] * (bias + x)) - biasTanh[j]) * norm[j];
        diff[lane] += (y - x) * (y - x);
        out[lane] += y * y;
        x = y;
    }

    diffSums = diff;
    outSums = out;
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
KWEP_VECTOR_CLONES
void CharacterStage::voice (float* left, float* right, int n)
{
    using Lanes = BiquadLanes::Lanes;
    using Mask = int __attribute__ ((vector_size (16)));

    // The four tone filters run as two pairs, each pair's second filter one sample behind its
    // first, and the second pair one sample behind the first pair: a step of the loop moves all
    // four filters on both channels in two vector steps, and the last output leaves two
    // iterations after its input came in. A filter's lanes only move while they have a sample;
    // that matters in the two iterations at each end.
    BiquadLanes lows (lowShelf95, peak320), highs (peak3400, highShelf11k);
    StereoBiquad post (emphasisPost);
    StereoSample x1 { dcState[0].x1, dcState[1].x1 };
    StereoSample y1 { dcState[0].y1, dcState[1].y1 };
    const auto coef = dcCoef;
    Lanes lowsOut {}, highsOut {};

    const auto iteration = [&] (int i, auto edge)
    {
        Lanes y4 {};

        if (! edge || i < n)
        {
            const auto e = post.process (StereoSample { left[i], right[i] });
            const auto y = e - x1 + coef * y1;
            x1 = e;
            y1 = y;
            y4 = Lanes { y[0], y[1], 0.0f, 0.0f };
        }

        // {low shelf of sample i, low-mid peak of i - 1}, then {presence of i - 1, air of i - 2}.
        const auto lowsIn = __builtin_shuffle (y4, lowsOut, Mask { 0, 1, 4, 5 });
        lowsOut = edge ? lows.stepWhere (lowsIn, i < n, i >= 1 && i <= n) : lows.step (lowsIn);
        const auto highsIn = __builtin_shuffle (lowsOut, highsOut, Mask { 2, 3, 4, 5 });
        highsOut = edge ? highs.stepWhere (highsIn, i >= 1 && i <= n, i >= 2) : highs.step (highsIn);

        if (! edge || i >= 2)
        {
            left[i - 2] = highsOut[2];
            right[i - 2] = highsOut[3];
        }
    };

    const auto firstFull = std::min (2, n);
    auto i = 0;

    for (; i < firstFull; ++i)
        iteration (i, std::true_type {});

    for (; i < n; ++i)
        iteration (i, std::false_type {});

    for (; i < n + 2; ++i)
        iteration (i, std::true_type {});

    post.storeStateIn (emphasisPost);
    lows.storeIn (lowShelf95, peak320, true);
    highs.storeIn (peak3400, highShelf11k, true);
    dcState[0] = { x1[0], y1[0] };
    dcState[1] = { x1[1], y1[1] };
}

void CharacterStage::saturateOversampled (juce::dsp::AudioBlock<float>& oversampled, int factorShift, float bias,
                                          const float* driveBuf, const float* biasTanhBuf, const float* normBuf)
{
    const auto count = static_cast<int> (oversampled.getNumSamples());
    const auto n = count >> factorShift;

    for (auto [base, spreadOut] : { std::pair { driveBuf, driveSpread.data() }, std::pair { biasTanhBuf, biasTanhSpread.data() },
                                    std::pair { normBuf, normSpread.data() } })
    {
        if (factorShift == 2)
            spread<4> (base, n, spreadOut);
        else
            spread<2> (base, n, spreadOut);
    }

    Floats8 diffSums {}, outSums {};

    for (size_t ch = 0; ch < oversampled.getNumChannels(); ++ch)
        saturateSamples (oversampled.getChannelPointer (ch), count, bias, driveSpread.data(), biasTanhSpread.data(),
                         normSpread.data(), diffSums, outSums);

    for (int lane = 0; lane < 8; ++lane)
    {
        weightDiffSum += diffSums[lane];
        weightOutSum += outSums[lane];
    }
}
} // namespace td
