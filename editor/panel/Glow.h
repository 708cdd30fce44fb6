#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ck
{
// Display-glass text: a one-pixel halo in the colour at alpha 0x29, then the text itself.
void glow (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> bounds, const juce::Font& font,
           juce::Colour colour, juce::Justification justification);
} // namespace ck
