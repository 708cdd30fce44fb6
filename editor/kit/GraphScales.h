#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The gain-reduction graph's arithmetic: its scales, drags, labels and texts.
namespace qn48ui::graph
{
inline constexpr int historyLength = 360;  // six seconds of 60 Hz ticks

// The plot inside the graph's bounds: margins 40 left, 10 top, 10 right, 20 bottom.
juce::Rectangle<float> plotAreaFor (float width, float height);

// Levels: +6 dB at the top to -42 dB at the bottom; louder levels stick to the top.
float levelY (juce::Rectangle<float> plot, float db);

// Gain reduction: 0 dB at the top to 24 dB at the bottom.
float grY (juce::Rectangle<float> plot, float grDb);

// Sample j of the history (0 the oldest) across the plot; the newest at the right edge.
float sampleX (juce::Rectangle<float> plot, int j);

// The threshold a drag to y sets: absolute on the level scale, in half dB, -30..0 dB.
float thresholdForDragY (juce::Rectangle<float> plot, float y);

// The input gain after a relative drag from one y to another: 48 dB per plot height (a
// quarter of that when fine), limited to -24..+24 dB.
float inputAfterDrag (juce::Rectangle<float> plot, float inputDb, float fromY, float toY, bool fine);

// A grid line's label is left out where the threshold tag would cover it.
bool gridLabelShown (float gridDb, float thresholdDb);

// The gain-reduction trace fades in while the largest reduction grows from 0.05 to 0.55 dB.
float grTraceOpacity (float largestGrDb);

// Traces of silence are not drawn.
bool traceHasLevel (float largestDb);

// A text with every hyphen turned into the minus sign.
juce::String withMinusSigns (const juce::String& text);

// "INPUT  +3.5 dB" while the input is dragged.
juce::String inputReadout (float inputDb);

// The threshold tag: the whole dB number, no unit.
juce::String thresholdTag (float thresholdDb);

// The overlay over the plot, the first that applies; empty for none.
juce::String statusText (bool bypassed, bool audioPresent, bool compressorIn);

// The smooth trace through the points: quadratic segments between midpoints.
juce::Path tracePath (const std::array<juce::Point<float>, historyLength>& points);
} // namespace qn48ui::graph
