#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ck
{
// Where a meter's face, dial radius and needle pivot sit inside its bounds. The pivot lies
// below the face, so that only the upper part of the dial shows.
struct MeterGeometry
{
    juce::Rectangle<float> face;
    float radius = 0.0f;
    juce::Point<float> pivot;
};

MeterGeometry meterGeometry (juce::Rectangle<float> bounds);

// A point at an angle (radians, clockwise from straight up) and a distance from the pivot.
juce::Point<float> pointOnDial (juce::Point<float> pivot, float angle, float distance);

// The needle's line for an angle: from 0.45 of the radius to 12 beyond the scale.
juce::Line<float> needleLine (const MeterGeometry& geometry, float angle);

// Needle angles. The VU needle stops 0.064 rad beyond either end of the scale; the lift
// needle rests at the left end for no lift and stops at the right end at 20 dB.
float vuAngle (float valueDb);
float liftAngle (float liftDb);

// The angle of 0 VU, where the red zone starts.
inline constexpr float vuZeroAngle = 0.297111422f;

struct ScaleMark
{
    float value;
    bool major;
    bool numbered;
};

const std::vector<ScaleMark>& vuMarks();
const std::vector<ScaleMark>& liftMarks();

// The numbers under the marks: VU magnitudes without a sign below zero, "+" above it;
// lift values with a "+" except for 0.
juce::String vuMarkText (float value);
juce::String liftMarkText (float value);

// An analogue VU meter (dark bezel, cream face, -20..+3 VU with a red zone, needle, peak lamp).
void vuMeter (juce::Graphics& g, juce::Rectangle<float> bounds, float valueDb, bool peakLit, float needleAlpha);

// The same meter with the lift scale (0..20 dB, no red zone).
void liftMeter (juce::Graphics& g, juce::Rectangle<float> bounds, float liftDb, bool peakLit, float needleAlpha);
} // namespace ck
