/*
 * Draws glowing text by stamping it four times, one pixel left, right, up and down, in a faint
 * copy of the colour, and then once in the full colour on top.
 */
#include "editor/panel/Glow.h"

namespace ck
{
void glow (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> bounds, const juce::Font& font,
           juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour.withAlpha ((juce::uint8) 0x29));

    for (const auto offset : { juce::Point<float> (-1.0f, 0.0f), juce::Point<float> (1.0f, 0.0f),
                               juce::Point<float> (0.0f, -1.0f), juce::Point<float> (0.0f, 1.0f) })
        g.drawText (text, bounds + offset, justification, false);

    g.setColour (colour);
    g.drawText (text, bounds, justification, false);
}
} // namespace ck
