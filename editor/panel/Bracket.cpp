/*
 * Draws a section bracket: a rule 5 below the bounds' top, broken for the caption, with 6 long
 * downward ticks at both ends and the caption centred in the break.
 */
#include "editor/panel/Bracket.h"

#include "editor/kit/Fonts.h"
#include "editor/panel/Palette.h"

namespace ck
{
namespace
{
constexpr float captionPadding = 16.0f;
constexpr float ruleDrop = 5.0f;
constexpr float tickLength = 6.0f;

juce::Font bracketFont()
{
    return qn48ui::sans (10.35f, 0, 0.06f);
}
} // namespace

float bracketGap (const juce::String& caption)
{
    // The break is the caption's width plus 8 on each side, so the rule stops short of the text.
    return bracketFont().getStringWidthFloat (caption) + captionPadding;
}

void bracket (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& caption)
{
    const auto gap = bracketGap (caption);
    const auto mx = bounds.getCentreX();
    const auto ly = bounds.getY() + ruleDrop;
    // The half-pixel inset puts the 1 wide end ticks on pixel centres inside the bounds.
    const auto lx = bounds.getX() + 0.5f;
    const auto rx = bounds.getRight() - 0.5f;

    g.setColour (col::rule);
    g.drawLine (lx, ly, mx - gap / 2.0f, ly, 1.0f);
    g.drawLine (mx + gap / 2.0f, ly, rx, ly, 1.0f);
    g.drawLine (lx, ly, lx, ly + tickLength, 1.0f);
    g.drawLine (rx, ly, rx, ly + tickLength, 1.0f);

    g.setColour (col::legend);
    g.setFont (bracketFont());
    // The caption box sits at the bounds' top, 10 high and exactly as wide as the break.
    g.drawText (caption, juce::Rectangle<float> (mx - gap / 2.0f, bounds.getY(), gap, 10.0f),
                juce::Justification::centred, false);
}
} // namespace ck
