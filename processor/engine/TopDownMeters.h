#pragma once

namespace td
{
// What one Top Down sub-block shows the meters: its largest reduction, the peaks and sums of
// squares of the input after the input gain and of the processed output before the bypass.
struct SubBlockMeters
{
    // The largest of n reductions.
    void reductions (const float* grFaded, int n);

    // The peak and the sums of squares of n pairs of the input and of the output.
    void inputs (const float* xgL, const float* xgR, int n) { measurePairs (xgL, xgR, n, inPeak, inSum); }
    void outputs (const float* yL, const float* yR, int n) { measurePairs (yL, yR, n, outPeak, outSum); }

    float grMax = 0.0f;
    float inPeak = 0.0f;
    float outPeak = 0.0f;
    double inSum[2] {};
    double outSum[2] {};

private:
    // Raises peak to the largest magnitude of both channels and adds each channel's squares to
    // its sum. The squares add up in four partial sums (samples 4k, 4k + 1, ...) so that the
    // additions need not wait for each other.
    static void measurePairs (const float* left, const float* right, int n, float& peak, double* sums);
};

// What the weight measure reads with nothing saturated.
inline constexpr float silentWeightDb = -120.0f;

// The weight measure at the end of a block: the energy the saturation added or removed
// against the energy of the saturated signal, smoothed from block to block. Updates
// measureDb and returns what the meter shows.
float updateWeightMeasure (float& measureDb, float diffSum, float outSum, float currentWeight);
} // namespace td
