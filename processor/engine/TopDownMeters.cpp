#include "processor/engine/TopDownMeters.h"

#include "processor/engine/Character.h"

namespace td
{
namespace
{
constexpr float unsetBelowDb = -100.0f; // a measure this low is replaced, not smoothed
constexpr float measureSmoothing = 0.1f;
constexpr float silentEnergy = 1.0e-9f;
} // namespace

float updateWeightMeasure (float& measureDb, float diffSum, float outSum, float currentWeight)
{
    if (outSum > silentEnergy)
    {
        const auto r = diffSum / outSum;
        const auto v = r > 0.0f ? std::max (silentWeightDb, 10.0f * std::log10 (r)) : silentWeightDb;
        measureDb = measureDb < unsetBelowDb ? v : measureDb + (v - measureDb) * measureSmoothing;
        return measureDb;
    }

    // Nothing was saturated: with the stage off the measure falls silent; otherwise (a silent
    // block) the meter keeps showing the last measure.
    if (currentWeight < minimumWeight)
        measureDb = silentWeightDb;

    return measureDb;
}
} // namespace td
