/*
 * Paints the panel's lamps. paintLamp stacks filled circles around one centre, widest and faintest
 * first, so each smaller and denser disc lands on top of the last.
 */
#include "editor/panel/Lamp.h"

#include "editor/panel/Palette.h"

namespace ck
{
namespace
{
void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
}
} // namespace

void paintLamp (juce::Graphics& g, juce::Point<float> centre, const LampSizes& sizes, bool lit, juce::Colour colour)
{
    // Unlit, the colour argument is ignored and only the lamp disc is drawn.
    if (! lit)
    {
        g.setColour (col::ledOff);
        fillCircle (g, centre, sizes.lamp);
        return;
    }

    g.setColour (colour.withAlpha ((juce::uint8) 0x1a));
    fillCircle (g, centre, sizes.halo);
    g.setColour (colour.withAlpha ((juce::uint8) 0x38));
    fillCircle (g, centre, sizes.glow);
    g.setColour (colour);
    fillCircle (g, centre, sizes.lamp);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    // The glint's square ends at the centre, so a glint of diameter d sits d up and left of it.
    g.fillEllipse (centre.x - sizes.glint, centre.y - sizes.glint, sizes.glint, sizes.glint);
}
} // namespace ck
