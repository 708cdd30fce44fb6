#include "processor/engine/OutputStage.h"

#include "processor/engine/FilterDesign.h"
#include "processor/engine/OnePole.h"
#include "processor/engine/StateInputBound.h"
#include "processor/engine/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace td
{
namespace
{
// K-weighting after ITU-R BS.1770, approximated by a +4 dB shelf and a Q 0.5 high-pass.
constexpr double kShelfHz = 1681.0;
constexpr double kShelfAmplitude = 1.2589254117941673; // 4 dB
constexpr double kHighpassHz = 38.0;
constexpr double kHighpassDivisor = 1.0;

constexpr double loudnessSeconds = 2.0;
constexpr double makeupSeconds = 0.3;
constexpr double dryPeakSeconds = 1.5;
constexpr double ceilingReleaseSeconds = 0.08;

// Loudness below these counts as silence, and the make-up holds.
constexpr float silentInput = 1.0e-7f;
constexpr float silentOutput = 1.0e-9f;
constexpr float maxMakeupDb = 24.0f;

// The make-up may bring peaks up to this much above the recent dry peak, and always to 0.5.
constexpr float ceilingHeadroom = 1.06f;
constexpr float ceilingFloor = 0.5f;
constexpr float silentPeak = 1.0e-9f;
} // namespace

void OutputStage::prepare (double sampleRate)
{
    const auto shelf = filters::highShelf (sampleRate, kShelfHz, kShelfAmplitude);
    const auto highPass = filters::highPass (sampleRate, kHighpassHz, kHighpassDivisor);

    for (auto* f : { &kShelfIn, &kShelfOut })
    {
        f->setCoefficients (shelf);
        f->reset();
    }

    for (auto* f : { &kHighpassIn, &kHighpassOut })
    {
        f->setCoefficients (highPass);
        f->reset();
    }

    loudInMs = loudOutMs = 0.0f;
    loudCoef = kwep::onePoleCoefficient (loudnessSeconds, sampleRate);
    autoMakeupDb = 0.0f;
    autoMakeupGain = 1.0f;
    autoMakeupStep = 0.0f;
    autoCoef = kwep::onePoleCoefficient (makeupSeconds, sampleRate, makeupInterval);
    dryPeakHeld = 0.0f;
    dryPeakCoef = kwep::onePoleCoefficient (dryPeakSeconds, sampleRate);
    ceilingGain = 1.0f;
    ceilingRelease = kwep::onePoleCoefficient (ceilingReleaseSeconds, sampleRate);
}

void OutputStage::updateMakeup (bool autoMode, float loudIn, float loudOut)
{
    auto target = 0.0f;

    if (autoMode)
        target = loudIn > silentInput && loudOut > silentOutput
                     ? std::clamp (10.0f * std::log10 (loudIn / loudOut), -maxMakeupDb, maxMakeupDb)
                     : autoMakeupDb;

    autoMakeupDb = target + (autoMakeupDb - target) * autoCoef;
    autoMakeupStep = (std::pow (10.0f, autoMakeupDb / 20.0f) - autoMakeupGain) / static_cast<float> (makeupInterval);
}

float OutputStage::ceilingStep (float makeupGain, float linkedPeak, float dryPeak, float& held, float& gain) const
{
    // The dry signal passes whole; its peak memory takes it bounded.
    const auto dp = std::min (dryPeak, kwep::stateInputLimit);
    held = dp > held ? dp : held * dryPeakCoef;

    auto f = 1.0f;

    if (makeupGain > 1.0f)
    {
        const auto ceiling = std::max (ceilingFloor, ceilingHeadroom * held);
        const auto madeUp = makeupGain * linkedPeak;

        // The ceiling can take back the whole make-up, never more.
        if (linkedPeak > silentPeak && madeUp > ceiling)
            f = std::max (ceiling / madeUp, 1.0f / makeupGain);
    }

    gain = gain > f ? f : f + (gain - f) * ceilingRelease;
    return gain;
}

KWEP_VECTOR_CLONES
void OutputStage::gains (bool autoMode, int phase, const float* midIn, const float* oL, const float* oR,
                         const float* linkedPeak, const float* dryPeak, float* makeup, float* ceiling, int n)
{
    // Both loudness measures run in the same loop as the ramp and the ceiling, so that the
    // recurrences overlap; one run per stretch between grid lines, all in locals.
    LoudnessPair loudness (*this);

    for (int start = 0; start < n;)
    {
        const auto offset = (phase + start) % makeupInterval;
        const auto end = std::min (n, start + makeupInterval - offset);

        // The update on a grid line reads the loudness after its own sample.
        const auto first = loudness.step (StereoSample { midIn[start], midOf (oL[start], oR[start]) });

        if (offset == 0)
            updateMakeup (autoMode, first[0], first[1]);

        auto gain = autoMakeupGain;
        auto held = dryPeakHeld;
        auto ceilingNow = ceilingGain;
        const auto step = autoMakeupStep;

        const auto rampAndCeiling = [&] (int i)
        {
            gain += step;
            makeup[i] = gain;
            ceiling[i] = ceilingStep (gain, linkedPeak[i], dryPeak[i], held, ceilingNow);
        };

        rampAndCeiling (start);

        for (int i = start + 1; i < end; ++i)
        {
            loudness.step (StereoSample { midIn[i], midOf (oL[i], oR[i]) });
            rampAndCeiling (i);
        }

        autoMakeupGain = gain;
        dryPeakHeld = held;
        ceilingGain = ceilingNow;
        start = end;
    }

    loudness.storeIn (*this);
}
} // namespace td
