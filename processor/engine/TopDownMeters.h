#pragma once

#include <algorithm>
#include <cmath>

namespace td
{
// What one Top Down sub-block shows the meters: its largest reduction, the peaks and sums of
// squares of the input after the input gain and of the processed output before the bypass.
struct SubBlockMeters
{
    void reduction (float grFaded)
    {
        grMax = std::max (grMax, grFaded);
    }

    void input (float xgL, float xgR)
    {
        inPeak = std::max (inPeak, std::max (std::abs (xgL), std::abs (xgR)));
        inSum[0] += static_cast<double> (xgL) * xgL;
        inSum[1] += static_cast<double> (xgR) * xgR;
    }

    void output (float yL, float yR)
    {
        outPeak = std::max (outPeak, std::max (std::abs (yL), std::abs (yR)));
        outSum[0] += static_cast<double> (yL) * yL;
        outSum[1] += static_cast<double> (yR) * yR;
    }

    // The same over n samples.
    void reductions (const float* grFaded, int n)
    {
        for (int i = 0; i < n; ++i)
            reduction (grFaded[i]);
    }

    void inputs (const float* xgL, const float* xgR, int n)
    {
        for (int i = 0; i < n; ++i)
            input (xgL[i], xgR[i]);
    }

    void outputs (const float* yL, const float* yR, int n)
    {
        for (int i = 0; i < n; ++i)
            output (yL[i], yR[i]);
    }

    float grMax = 0.0f;
    float inPeak = 0.0f;
    float outPeak = 0.0f;
    double inSum[2] {};
    double outSum[2] {};
};

// What the weight measure reads with nothing saturated.
inline constexpr float silentWeightDb = -120.0f;

// The weight measure at the end of a block: the energy the saturation added or removed
// against the energy of the saturated signal, smoothed from block to block. Updates
// measureDb and returns what the meter shows.
float updateWeightMeasure (float& measureDb, float diffSum, float outSum, float currentWeight);
} // namespace td
