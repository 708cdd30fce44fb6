#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qn48ui
{
// Where a knob sits in its slider's knob area and how far it is turned. With a diameter
// given (the slider's "dia" property, above 0) the knob hangs 3 below the area's top;
// without one it fills the area's smaller side less 6 and is centred vertically.
struct KnobGeometry
{
    juce::Point<float> centre;
    float radius = 0.0f;      // of the scale
    float reach = 0.0f;       // the pointer bar's tip, from the centre
    float bodyRadius = 0.0f;
    float angle = 0.0f;       // the pointer, radians clockwise from twelve o'clock
};

KnobGeometry knobGeometry (juce::Rectangle<int> area, float diameter, float position, float startAngle, float endAngle);

// The scale: 11 ticks from the start to the end angle; the two end ticks are longer and
// brighter. A disabled knob dims its ticks and pointer to 0.4.
inline constexpr int knobTickCount = 11;
bool knobEndTick (int index);
float knobTickAngle (int index, float startAngle, float endAngle);
juce::uint8 knobTickAlpha (int index, bool enabled);
juce::uint8 knobPointerAlpha (bool enabled);
} // namespace qn48ui
