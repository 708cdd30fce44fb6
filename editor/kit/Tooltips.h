#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qn48ui
{
// A tooltip's text, word-wrapped into lines of balanced length no wider than 280.
juce::TextLayout tooltipLayout (const juce::String& text);

// Where the tooltip window goes for a text of the given laid-out size: beside the mouse on
// the side facing the middle of the parent area (so it never covers what the mouse points
// at), and pushed or cut to fit inside the area.
juce::Rectangle<int> tooltipBox (int textWidth, int textHeight, juce::Point<int> mouse, juce::Rectangle<int> parentArea);
} // namespace qn48ui
