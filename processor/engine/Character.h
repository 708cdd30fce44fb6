#pragma once

#include "processor/engine/Biquad.h"
#include "processor/engine/ProcessingGrid.h"
#include "processor/engine/VectorTanh.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace td
{
// How one Character voices the Weight stage: the saturation's bias and drive, and the tone
// filters' gains at full weight.
struct Voicing
{
    float bias;
    float lowShelfDb; // 95 Hz shelf
    float lowMidDb;   // 320 Hz peak
    float presenceDb; // 3.4 kHz peak
    float airDb;      // 11 kHz shelf
    float drive;
};

// "Warm", "Neutral", "Bite": the more bias, the more even harmonics.
inline constexpr std::array<Voicing, 3> colourTable { {
    { 0.34f, 2.2f, -1.0f, 0.0f, -1.2f, 1.0f },
    { 0.20f, 1.5f, -1.2f, 0.4f, 0.0f, 0.9f },
    { 0.08f, 0.8f, -1.5f, 1.6f, 0.4f, 1.15f },
} };

// The Character row of a raw `colour` value.
int characterRow (float rawColour);

// Depth of the emphasis pair around the saturation, the same for every Character.
inline constexpr float emphasisDepthDb = 6.0f;

// Below this smoothed weight a sample is not saturated.
inline constexpr float minimumWeight = 0.002f;

// The saturation curve's constants for one base-rate sample: tanh shifted by the bias and
// normalised to pass through 0 with slope 1.
struct CurveConstants
{
    float drive;
    float biasTanh; // tanh(bias x drive)
    float norm;     // 1 / ((1 - biasTanh^2) x drive)
};

CurveConstants curveFor (float drive, float bias);

// curveFor over n base-rate samples at once: biasTanh and norm of each drive. norm is only
// meaningful where the drive is positive.
void curvesFor (const float* drive, float bias, float* biasTanh, float* norm, int n);

inline float saturate (float x, float bias, const CurveConstants& c)
{
    return (tanhOf (c.drive * (bias + x)) - c.biasTanh) * c.norm;
}

// The most the Top Down path oversamples: 4x, two stages.
inline constexpr int maxOversamplingFactor = 4;

// The drive of one sample: it grows with the weight, with Slam and with the reduction the
// mix leaves.
struct DriveLaw
{
    DriveLaw (float slam, float driveFactor);

    float driveFor (float weight, float grMixDb) const;

    // driveFor in two steps, so that a caller can keep the weight's curve while the weight
    // holds still.
    static float weightCurve (float weight);
    float driveForCurve (float weightCurve, float grMixDb) const
    {
        return (1.0f + grMixDb * pumpScale) * weightCurve * driveScale;
    }

    float pumpScale; // extra drive per dB of reduction
    float driveScale;
};

// The weight-dependent inputs of the Character filters.
struct ToneInputs
{
    float weight;   // 0..1
    float emphasis; // dB
    float lowShelf;
    float lowMid;
    float presence;
    float air;
};

// The Weight and Character stage around the oversampled saturation: emphasis pair, DC blocker
// and the four tone filters, with the energy sums of the weight measure.
struct CharacterStage
{
    void prepare (double sampleRate);

    // Redesigns the six filters for new inputs; without force only when one of them moved by
    // more than 1e-4. Filter states are kept. Returns whether it redesigned.
    bool retune (const ToneInputs& inputs, bool force);

    // Saturates an oversampled block in place; factorShift is log2 of the oversampling factor,
    // so that oversampled sample j belongs to base-rate sample j >> factorShift.
    void saturateOversampled (juce::dsp::AudioBlock<float>& oversampled, int factorShift, float bias,
                              const float* driveBuf, const float* biasTanhBuf, const float* normBuf);

    // De-emphasis, DC blocker and the tone filters of n samples of both channels, in place.
    void voice (float* left, float* right, int n);

    struct DcState
    {
        float x1 = 0.0f, y1 = 0.0f;
    };

    // The pre-emphasis runs in the oversampler's loop on the way up (the pre-filter of
    // HalfBandOversampler::processSamplesUp), the de-emphasis in voice.
    Biquad emphasisPre, emphasisPost;
    Biquad lowShelf95, peak320, peak3400, highShelf11k;
    DcState dcState[2];
    float dcCoef = 0.0f;

    float filterWeight = 0.0f, filterEmphasis = 0.0f, filterLowShelf = 0.0f, filterLowMid = 0.0f,
          filterPresence = 0.0f, filterAir = 0.0f;

    float weightDiffSum = 0.0f;
    float weightOutSum = 0.0f;

    double rate = 48000.0;

private:
    // The curve's constants of each oversampled sample of a sub-block.
    std::array<float, kwep::gridLength * maxOversamplingFactor> driveSpread {}, biasTanhSpread {}, normSpread {};
};

// Where the 11 kHz shelf sits at a rate: never above 0.45 of the rate, where a shelf at or
// beyond Nyquist would be unstable.
double airShelfFrequency (double sampleRate);
} // namespace td
