#pragma once

#include "processor/engine/Biquad.h"

namespace td
{
// The compressor's detector and gain computer: side-chain high-pass, held peak, static
// curve and the two-speed envelope of the reduction. Runs once per sample, in order.
struct Detector
{
    // The raw parameter values a sub-block runs with.
    struct Settings
    {
        float ratio = 0.0f;       // choice index as a raw value
        float attackMs = 25.0f;
        float releaseMs = 160.0f;
        float sidechainHz = 80.0f; // below 1 Hz: no high-pass
        float thresholdDb = -3.0f;
    };

    void prepare (double sampleRate);

    // Coefficients of one sub-block: attack and release, and the side-chain high-pass when
    // its frequency moved by more than half a hertz.
    void beginSubBlock (const Settings& settings);

    // The reduction in dB (before the compressor in/out fade) for one input pair after the
    // input gain.
    float reductionDb (float xgL, float xgR);

    bool highPassInUse() const { return scHpfFreq >= 1.0f; }

    Biquad scHpf[2];
    float scHpfFreq = -1.0f;
    float scPeakHeld = 0.0f;
    int scHoldCount = 0;
    int scHoldSamples = 0;
    float grEnvFast = 0.0f;
    float grEnvSlow = 0.0f;

    double rate = 48000.0;
    int ratioIndex = 0;
    float thresholdDb = -3.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float slowAttackCoef = 0.0f;
    float slowReleaseCoef = 0.0f;
};

// The linear gain of a reduction in dB: 10^(-dB/20).
float gainForReductionDb (float reductionDb);
} // namespace td
