/*
 * Lays out a knob in its slider's knob area and turns a 0 to 1 position into a pointer angle. It
 * also gives each scale tick its angle and alpha; the drawing code calls knobGeometry once per
 * paint and calls the tick helpers once for each index.
 */
#include "editor/kit/KnobGeometry.h"

namespace qn48ui
{
namespace
{
constexpr float knobTopGap = 3.0f;
constexpr float areaInset = 6.0f;
constexpr float reachScale = 1.06f;
constexpr float reachInset = 8.0f;
constexpr float bodyScale = 0.8f;
constexpr float disabledDimming = 0.4f;

// Scales the alpha by 0.4 when disabled, then rounds and caps it at 255: 242 gives 97, 191 gives
// 76 and 255 gives 102.
juce::uint8 dimmedAlpha (float alpha, bool enabled)
{
    return (juce::uint8) juce::jmin (255, juce::roundToInt (alpha * (enabled ? 1.0f : disabledDimming)));
}
} // namespace

KnobGeometry knobGeometry (juce::Rectangle<int> area, float diameter, float position, float startAngle, float endAngle)
{
    const auto hung = diameter > 0.0f;
    const auto d = hung ? diameter : (float) juce::jmin (area.getWidth(), area.getHeight()) - areaInset;
    const auto cy = hung ? (float) area.getY() + knobTopGap + d / 2.0f
                         : (float) area.getY() + (float) area.getHeight() / 2.0f;

    KnobGeometry k;
    k.centre = { (float) area.getX() + (float) area.getWidth() / 2.0f, cy };
    k.radius = d / 2.0f;
    // Reach is derived from the scale radius. For example, a 60 x 80 area with no diameter gives d
    // = 54, radius 27, reach 1.06 x 19 = 20.14 and body radius about 16.1.
    k.reach = reachScale * (k.radius - reachInset);
    k.bodyRadius = bodyScale * k.reach;
    k.angle = startAngle + position * (endAngle - startAngle);
    return k;
}

bool knobEndTick (int index)
{
    return index == 0 || index == knobTickCount - 1;
}

float knobTickAngle (int index, float startAngle, float endAngle)
{
    // Ten equal steps, so index 0 lands on startAngle and index 10 lands exactly on endAngle.
    return startAngle + (float) index * (endAngle - startAngle) / (float) (knobTickCount - 1);
}

juce::uint8 knobTickAlpha (int index, bool enabled)
{
    return dimmedAlpha (knobEndTick (index) ? 242.0f : 191.0f, enabled);
}

juce::uint8 knobPointerAlpha (bool enabled)
{
    return dimmedAlpha (255.0f, enabled);
}
} // namespace qn48ui
