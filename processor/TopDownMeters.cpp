/*
 * Folds one sub-block's meter readings into the processor's shared meter fields. Peak levels only
 * rise, squared sums and their sample count only grow, and the weight measure is stored once per
 * block before its running sums restart.
 */
#include "processor/QN48AudioProcessor.h"

#include "processor/engine/MeterFields.h"

void QN48AudioProcessor::publishSubBlockMeters (const td::SubBlockMeters& m, int n)
{
    kwep::raiseTo (grPeakDb, m.grMax);

    // A zero peak is skipped because its logarithm would be minus infinity.
    if (m.inPeak > 0.0f)
        kwep::raiseTo (inPeakDb, 20.0f * std::log10 (m.inPeak));

    if (m.outPeak > 0.0f)
        kwep::raiseTo (outPeakDb, 20.0f * std::log10 (m.outPeak));

    kwep::addTo (inSumSq[0], m.inSum[0]);
    kwep::addTo (outSumSq[0], m.outSum[0]);
    kwep::addTo (inSumSq[1], m.inSum[1]);
    kwep::addTo (outSumSq[1], m.outSum[1]);
    sumCount.fetch_add (n);
}

void QN48AudioProcessor::publishWeightMeasure()
{
    weightDb.store (td::updateWeightMeasure (weightMeasureDb, character.weightDiffSum, character.weightOutSum,
                                             smoothers.weightSmooth.getCurrentValue()));
    // The sums are cleared so that the next block's measure starts from zero.
    character.weightDiffSum = 0.0f;
    character.weightOutSum = 0.0f;
}
