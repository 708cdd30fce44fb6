#include "processor/QN48AudioProcessor.h"

#include "processor/engine/FastMath.h"
#include "processor/engine/MeterFields.h"

#include <cmath>
#include <limits>

namespace
{
// The library's logarithm is taken only where it may raise the field: the inline estimate,
// within a few millionths of a decibel, rules out a peak more than a hundredth of a decibel
// below what the field holds.
void raisePeakDb (std::atomic<float>& field, float peak)
{
    constexpr float certainMarginDb = 0.01f;

    if (! (peak > 0.0f))
        return;

    if (peak >= std::numeric_limits<float>::min()
        && kwep::decibelsOf (peak) < field.load (std::memory_order_relaxed) - certainMarginDb)
        return;

    kwep::raiseTo (field, 20.0f * std::log10 (peak));
}
} // namespace

void QN48AudioProcessor::publishLevels (float inPeak, float outPeak, const double* inSum, const double* outSum,
                                        int numSamples)
{
    raisePeakDb (inPeakDb, inPeak);
    raisePeakDb (outPeakDb, outPeak);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        kwep::addTo (inSumSq[ch], inSum[ch]);
        kwep::addTo (outSumSq[ch], outSum[ch]);
    }

    sumCount.fetch_add (numSamples);
}

void QN48AudioProcessor::publishSubBlockMeters (const td::SubBlockMeters& m, int n)
{
    kwep::raiseTo (grPeakDb, m.grMax);
    publishLevels (m.inPeak, m.outPeak, m.inSum, m.outSum, n);
}

void QN48AudioProcessor::publishWeightMeasure()
{
    weightDb.store (td::updateWeightMeasure (weightMeasureDb, character.weightDiffSum, character.weightOutSum,
                                             smoothers.weightSmooth.getCurrentValue()));
    character.weightDiffSum = 0.0f;
    character.weightOutSum = 0.0f;
}
