#include "processor/engine/OutputStage.h"

#include "processor/engine/FilterDesign.h"
#include "processor/engine/OnePole.h"
#include "processor/engine/StateInputBound.h"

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

void OutputStage::updateMakeup (bool autoMode, float loudIn)
{
    auto target = 0.0f;

    if (autoMode)
        target = loudIn > silentInput && loudOutMs > silentOutput
                     ? std::clamp (10.0f * std::log10 (loudIn / loudOutMs), -maxMakeupDb, maxMakeupDb)
                     : autoMakeupDb;

    autoMakeupDb = target + (autoMakeupDb - target) * autoCoef;
    autoMakeupStep = (std::pow (10.0f, autoMakeupDb / 20.0f) - autoMakeupGain) / static_cast<float> (makeupInterval);
}

float OutputStage::ceilingFor (float linkedPeak, float dryPeak)
{
    // The dry signal passes whole; its peak memory takes it bounded.
    const auto dp = std::min (dryPeak, kwep::stateInputLimit);
    dryPeakHeld = dp > dryPeakHeld ? dp : dryPeakHeld * dryPeakCoef;

    auto f = 1.0f;

    if (autoMakeupGain > 1.0f)
    {
        const auto ceiling = std::max (ceilingFloor, ceilingHeadroom * dryPeakHeld);
        const auto madeUp = autoMakeupGain * linkedPeak;

        // The ceiling can take back the whole make-up, never more.
        if (linkedPeak > silentPeak && madeUp > ceiling)
            f = std::max (ceiling / madeUp, 1.0f / autoMakeupGain);
    }

    ceilingGain = ceilingGain > f ? f : f + (ceilingGain - f) * ceilingRelease;
    return ceilingGain;
}
} // namespace td
