#pragma once

#include "processor/engine/DetectorHighPass.h"
#include "processor/engine/FastMath.h"
#include "processor/engine/GainComputer.h"
#include "processor/engine/StereoBiquad.h"

#include <algorithm>
#include <cmath>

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
    // input gain: the three steps below on a single sample.
    float reductionDb (float xgL, float xgR)
    {
        float level;
        heldPeaks (&xgL, &xgR, &level, 1);
        level = levelDbOf (level);
        constexpr float compressorIn = 1.0f;
        float reduction;
        follow (&level, &compressorIn, &reduction, 1);
        return reduction;
    }

    // The steps of reductionDb apart, so that a sub-block can run the level, which keeps no
    // state, on several samples at once between the two that do.
    // The held peaks of the side chain after n input pairs, both channels of the high-pass in
    // one vector register.
    void heldPeaks (const float* xgL, const float* xgR, float* held, int n)
    {
        StereoBiquad hpf (scHpf.filter);
        const auto filtered = scHpf.inUse();
        auto peak = scPeakHeld;
        auto count = scHoldCount;

        for (int i = 0; i < n; ++i)
        {
            auto s = StereoSample { xgL[i], xgR[i] };

            if (filtered)
                s = hpf.process (s);

            hold (std::max (std::abs (s[0]), std::abs (s[1])), peak, count, scHoldSamples);
            held[i] = peak;
        }

        if (filtered)
            hpf.storeStateIn (scHpf.filter);

        scPeakHeld = peak;
        scHoldCount = count;
    }

    // The level of a held peak, floored at -120 dBFS.
    static float levelDbOf (float held)
    {
        constexpr float floorLevel = 1.0e-6f;
        return kwep::decibelsOf (std::max (floorLevel, held));
    }

    // The static curve at each of n levels, then both envelopes one sample on; the larger,
    // times its compressor fade (1 in, 0 out).
    void follow (const float* levelDb, const float* fade, float* grFaded, int n);

    DetectorHighPass scHpf;
    float scPeakHeld = 0.0f;
    int scHoldCount = 0;
    int scHoldSamples = 0;
    float grEnvFast = 0.0f;
    float grEnvSlow = 0.0f;

    double rate = 48000.0;
    qn48::CurveShape curveShape = qn48::curveShapeFor (0);
    float thresholdDb = -3.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float slowAttackCoef = 0.0f;
    float slowReleaseCoef = 0.0f;

    // The times and rate the coefficients were computed for; a negative time, none yet.
    struct Times
    {
        double attackMs = -1.0;
        float releaseMs = -1.0f;
        double rate = 0.0;
    };

    Times timesFor;

    // The slow envelope aims at this share of the reduction (and releases slower than the
    // fast one): it carries the reduction of dense material.
    static constexpr float slowShare = 0.55f;

private:
    // The peak memory after a side-chain peak k: a rise is taken and held for holdSamples,
    // after which the memory follows the signal down.
    static void hold (float k, float& peak, int& count, int holdSamples)
    {
        const auto rises = k >= peak;
        const auto holding = ! rises && count > 0;
        peak = holding ? peak : k;
        count = rises ? holdSamples : (holding ? count - 1 : count);
    }

    // One-pole step towards target: attack coefficient while rising, release while falling.
    static float towards (float env, float target, float attack, float release)
    {
        return target + (env - target) * (env < target ? attack : release);
    }
};

// The linear gain of a reduction in dB: 10^(-dB/20). Inline and without a library call, so
// that the sample loop keeps its state in registers.
inline float gainForReductionDb (float reductionDb)
{
    return kwep::gainOfDecibels (-reductionDb);
}
} // namespace td
