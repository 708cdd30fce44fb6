#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ck
{
// A section bracket over a group of controls: a rule with turned-down ends, broken in the
// middle for its caption. Only the bounds' top edge, x and width place it.
void bracket (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& caption);

// The width of the break in the rule for a caption.
float bracketGap (const juce::String& caption);
} // namespace ck
