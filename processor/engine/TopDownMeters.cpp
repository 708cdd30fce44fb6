/*
 * Gathers what one Top Down sub-block shows the meters and turns the saturation's energies into a
 * weight reading. The reductions and measurePairs methods run four lanes at a time, then finish
 * the last n mod 4 samples one by one. They only raise grMax and the peaks and add to the sums, so
 * values build up over calls until their owner clears them. updateWeightMeasure turns an energy
 * ratio into smoothed decibels.
 */
#include "processor/engine/TopDownMeters.h"

#include "processor/engine/Character.h"
#include "processor/engine/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace td
{
namespace
{
// silentWeightDb (-120) lies below this, so the first measure after a silent reading jumps
// straight to the new value.
constexpr float unsetBelowDb = -100.0f; // a measure this low is replaced, not smoothed
constexpr float measureSmoothing = 0.1f;
constexpr float silentEnergy = 1.0e-9f;
using Floats = float __attribute__ ((vector_size (16)));
using Doubles = double __attribute__ ((vector_size (32)));
using Bits = std::uint32_t __attribute__ ((vector_size (16)));

// Clearing the sign bit gives |x| in every lane at once.
KWEP_LANE_INLINE Floats magnitudes (Floats x)
{
    constexpr auto magnitudeBits = 0x7fffffffu;
    return (Floats) ((Bits) x & magnitudeBits);
}

KWEP_LANE_INLINE Floats loadFloats (const float* p)
{
    Floats v;
    // memcpy lets the pointer have any alignment.
    std::memcpy (&v, p, sizeof (v));
    return v;
}

KWEP_LANE_INLINE float largestLane (Floats v)
{
    return std::max (std::max (v[0], v[1]), std::max (v[2], v[3]));
}
} // namespace

KWEP_VECTOR_CLONES
void SubBlockMeters::reductions (const float* grFaded, int n)
{
    Floats largest {};
    auto i = 0;

    for (; i + 4 <= n; i += 4)
    {
        const auto gr = loadFloats (grFaded + i);
        // A lane-wise select: each lane keeps the larger of its old maximum and the new reduction.
        largest = gr > largest ? gr : largest;
    }

    // The four lane maxima meet the stored grMax here; for n = 6 one vector pass runs, then two
    // scalar steps.
    auto top = std::max (grMax, largestLane (largest));

    for (; i < n; ++i)
        top = std::max (top, grFaded[i]);

    grMax = top;
}

KWEP_VECTOR_CLONES
void SubBlockMeters::measurePairs (const float* left, const float* right, int n, float& peak, double* sums)
{
    Floats largest {};
    Doubles sumL {}, sumR {};
    auto i = 0;

    for (; i + 4 <= n; i += 4)
    {
        const auto l = loadFloats (left + i);
        const auto r = loadFloats (right + i);
        // Each lane keeps the larger magnitude of the two channels, so the peak covers both.
        const auto m = magnitudes (l) > magnitudes (r) ? magnitudes (l) : magnitudes (r);
        largest = m > largest ? m : largest;
        // The squares are taken in double, so summing many samples keeps its precision.
        const auto dl = __builtin_convertvector (l, Doubles);
        const auto dr = __builtin_convertvector (r, Doubles);
        sumL += dl * dl;
        sumR += dr * dr;
    }

    auto top = std::max (peak, largestLane (largest));

    // The last few samples join the first partial sum.
    for (; i < n; ++i)
    {
        top = std::max (top, std::max (std::abs (left[i]), std::abs (right[i])));
        sumL[0] += static_cast<double> (left[i]) * left[i];
        sumR[0] += static_cast<double> (right[i]) * right[i];
    }

    peak = top;
    // The four partial sums are added in pairs before joining the running total.
    sums[0] += (sumL[0] + sumL[1]) + (sumL[2] + sumL[3]);
    sums[1] += (sumR[0] + sumR[1]) + (sumR[2] + sumR[3]);
}

float updateWeightMeasure (float& measureDb, float diffSum, float outSum, float currentWeight)
{
    // Below silentEnergy the ratio would divide by next to nothing, so no new measure is taken.
    if (outSum > silentEnergy)
    {
        const auto r = diffSum / outSum;
        // A ratio of 0.01 reads -20 dB. A ratio of zero or less, or one whose decibels fall under
        // silentWeightDb, reads silentWeightDb.
        const auto v = r > 0.0f ? std::max (silentWeightDb, 10.0f * std::log10 (r)) : silentWeightDb;
        // Each block moves the measure a tenth of the way: from -20 dB toward a new -10 dB it
        // becomes -19 dB.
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
