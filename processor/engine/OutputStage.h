#pragma once

#include "processor/engine/Biquad.h"
#include "processor/engine/FastMath.h"
#include "processor/engine/ParameterGain.h"
#include "processor/engine/StereoBiquad.h"

#include <algorithm>

namespace td
{
// The parallel mix of the compressed and the uncompressed signal (after the input gain).
inline float mixed (float xg, float gain, float mix)
{
    return xg + (xg * gain - xg) * mix;
}

// The reduction in dB that the mix leaves of a gain (at most 80 dB). Inline and without a
// library call, so that the sample loop keeps its state in registers.
inline float mixedReductionDb (float gain, float mix)
{
    constexpr float minMixedGain = 1.0e-4f;
    return -kwep::decibelsOf (std::max (minMixedGain, 1.0f + (gain - 1.0f) * mix));
}

// The gain that undoes the delayed input gain, faded in by linkAmount (0..1).
inline float linkGain (float delayedInputGain, float linkAmount)
{
    return (kwep::undoingGain (delayedInputGain) - 1.0f) * linkAmount + 1.0f;
}

// The bypass fade from the processed output to the delayed dry signal.
inline float bypassFade (float processed, float dry, float fade)
{
    return processed + fade * (dry - processed);
}

// The gain modes and the ceiling: K-weighted loudness of the input after the input gain and of
// the processed signal, the "Auto" make-up that matches them, and the ceiling that keeps the
// make-up from pushing peaks above the recent dry peaks.
struct OutputStage
{
    // The make-up moves once per this many samples of the stream's grid.
    static constexpr int makeupInterval = 16;

    void prepare (double sampleRate);

    // The K-weighted loudness of the input (after the input gain) and of the processed signal,
    // side by side in the two lanes of one vector register, as a sample loop runs them: a shelf
    // and a high-pass on each mid signal, then a one-pole mean square. The filters' state is
    // copied into registers and handed back at the end. Each lane's operations are those of a
    // single filter, so each loudness is the same to the bit as on its own.
    struct LoudnessPair
    {
        explicit LoudnessPair (const OutputStage& s)
            : shelf (s.kShelfIn, s.kShelfOut), highPass (s.kHighpassIn, s.kHighpassOut),
              meanSquare { s.loudInMs, s.loudOutMs }, coef (s.loudCoef)
        {
        }

        // The mean squares {input, output} after one more pair of mid samples {input, output}.
        StereoSample step (StereoSample mids)
        {
            const auto z = highPass.process (shelf.process (mids));
            meanSquare = coef * meanSquare + (1.0f - coef) * z * z;
            return meanSquare;
        }

        void storeIn (OutputStage& s) const
        {
            shelf.storeStatesIn (s.kShelfIn, s.kShelfOut);
            highPass.storeStatesIn (s.kHighpassIn, s.kHighpassOut);
            s.loudInMs = meanSquare[0];
            s.loudOutMs = meanSquare[1];
        }

        StereoBiquad shelf, highPass;
        StereoSample meanSquare;
        float coef;
    };

    // The mid signal the loudness measures of a pair.
    static float midOf (float l, float r) { return (l + r) * 0.5f; }

    // On the 16-sample grid: the make-up's new aim, and the ramp that reaches it in 16 samples.
    void updateMakeup (bool autoMode, float loudIn) { updateMakeup (autoMode, loudIn, loudOutMs); }

    // The make-up and ceiling gains of n processed samples oL, oR, as measuring the loudness
    // of both signals, updateMakeup on the grid and nextMakeupGain and ceilingFor on every
    // sample give them. phase is the first sample's place on the stream's grid; midIn the mid
    // signal of the input after the input gain.
    void gains (bool autoMode, int phase, const float* midIn, const float* oL, const float* oR,
                const float* linkedPeak, const float* dryPeak, float* makeup, float* ceiling, int n);

    // Every sample: the make-up gain one ramp step further.
    float nextMakeupGain()
    {
        autoMakeupGain += autoMakeupStep;
        return autoMakeupGain;
    }

    // Every sample, after the make-up step: follows the dry peak and returns the ceiling
    // factor for the processed peak (already linked) of this sample.
    float ceilingFor (float linkedPeak, float dryPeak)
    {
        return ceilingStep (autoMakeupGain, linkedPeak, dryPeak, dryPeakHeld, ceilingGain);
    }

    Biquad kShelfIn, kShelfOut;
    Biquad kHighpassIn, kHighpassOut;
    float loudInMs = 0.0f, loudOutMs = 0.0f;
    float loudCoef = 0.0f;
    float autoMakeupDb = 0.0f;
    float autoMakeupGain = 1.0f;
    float autoMakeupStep = 0.0f;
    float autoCoef = 0.0f;
    float dryPeakHeld = 0.0f;
    float dryPeakCoef = 0.0f;
    float ceilingGain = 1.0f;
    float ceilingRelease = 0.0f;

private:
    void updateMakeup (bool autoMode, float loudIn, float loudOut);

    // The ceiling one sample on: the dry-peak memory and the ceiling's gain live in held and
    // gain, so that a block can run them in locals.
    float ceilingStep (float makeupGain, float linkedPeak, float dryPeak, float& held, float& gain) const;
};
} // namespace td
