#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace qn48ui
{
// How a strip of n segment keys divides its bounds: equal keys with gaps of 5 (3 on strips
// 22 high or less), and lamps only on strips taller than 16.
struct SegmentLayout
{
    float gap = 0.0f;
    float width = 0.0f;       // of one segment
    float pitch = 0.0f;
    float bodyWidth = 0.0f;   // of the key cap
    float bodyHeight = 0.0f;
    float lampSpace = 0.0f;   // 0 without lamps
};

SegmentLayout segmentLayout (juce::Rectangle<float> bounds, int count);

// The segment under x for a strip of the given width; outside the strip the nearest end.
// A strip without width or segments has none: -1.
int segmentIndex (float x, float width, int count);

// The caption font of a segment key: bold 9.44, shrunk while caption and lamp do not fit.
juce::Font fitSegmentCaption (const juce::String& caption, float bodyWidth, float lampSpace);

// The width a caption takes, trailing spaces included.
float segmentCaptionWidth (const juce::String& caption, const juce::Font& font);

// Paints a strip of segment keys; a lit key sits one pixel lower, darker, with its lamp on.
// isLit is asked once per segment, in order.
void paintSegments (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::StringArray& captions,
                    const std::function<bool (int)>& isLit, int hoverIndex, bool dimmed);
} // namespace qn48ui
