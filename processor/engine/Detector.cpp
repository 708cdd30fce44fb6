#include "processor/engine/Detector.h"

#include "processor/engine/OnePole.h"
#include "processor/engine/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace td
{
namespace
{
// A transient is held at its peak this long after its last rise.
constexpr double holdSeconds = 0.015;

// The slow envelope releases this many times slower than the fast one, at most
// slowReleaseCapMs.
constexpr double slowAttackSeconds = 0.09;
constexpr double slowReleaseFactor = 2.5;
constexpr double slowReleaseCapMs = 2500.0;

// Slam attacks faster, but never below slamMinAttackMs.
constexpr double slamAttackFactor = 0.6;
constexpr double slamMinAttackMs = 0.3;

float coefficientForMs (double ms, double rate)
{
    return kwep::onePoleCoefficient (ms * 0.001, rate);
}
} // namespace

void Detector::prepare (double sampleRate)
{
    rate = sampleRate;
    scHpf.reset();
    scPeakHeld = 0.0f;
    scHoldCount = 0;
    scHoldSamples = static_cast<int> (holdSeconds * sampleRate);
    grEnvFast = 0.0f;
    grEnvSlow = 0.0f;
    slowAttackCoef = kwep::onePoleCoefficient (slowAttackSeconds, sampleRate);
    timesFor = {};
}

void Detector::beginSubBlock (const Settings& settings)
{
    const auto whole = static_cast<int> (settings.ratio);
    curveShape = qn48::curveShapeFor (whole);
    thresholdDb = settings.thresholdDb;

    const auto slam = whole >= qn48::slamRatioIndex;
    const auto attackMs = slam ? std::max (slamAttackFactor * settings.attackMs, slamMinAttackMs)
                               : static_cast<double> (settings.attackMs);

    // The exponentials only when a time moved: most sub-blocks run with the times they had.
    if (attackMs != timesFor.attackMs || settings.releaseMs != timesFor.releaseMs || rate != timesFor.rate)
    {
        timesFor = { attackMs, settings.releaseMs, rate };
        attackCoef = coefficientForMs (attackMs, rate);
        releaseCoef = coefficientForMs (settings.releaseMs, rate);
        slowReleaseCoef = coefficientForMs (std::min (slowReleaseCapMs, slowReleaseFactor * settings.releaseMs), rate);
    }

    scHpf.follow (rate, settings.sidechainHz);
}

// The loops keep the state in locals, so that the stores into the output do not make the
// compiler reload it after every sample.
KWEP_VECTOR_CLONES
void Detector::follow (const float* levelDb, const float* fade, float* grFaded, int n)
{
    const auto shape = curveShape;
    auto fast = grEnvFast;
    auto slow = grEnvSlow;

    for (int i = 0; i < n; ++i)
    {
        const auto gr = qn48::staticGainReductionDb (levelDb[i] - thresholdDb, shape);
        fast = towards (fast, gr, attackCoef, releaseCoef);
        slow = towards (slow, slowShare * gr, slowAttackCoef, slowReleaseCoef);
        grFaded[i] = std::max (fast, slow) * fade[i];
    }

    grEnvFast = fast;
    grEnvSlow = slow;
}
} // namespace td
