/*
 * Shows and toggles the gain mode's link as two rounded rings, bound to one parameter through a
 * ParameterAttachment. Parameter changes arrive through the attachment callback, which stores the
 * rounded mode index and repaints. Paint reads only that index and the hover state, and a click
 * writes the next mode back through the same attachment. Mode 0 draws the rings apart, modes above
 * 0 draw them overlapped on an orange plate, and mode 2 also adds an AUTO caption below.
 */
#include "editor/kit/LinkGlyph.h"

#include "editor/kit/Fonts.h"
#include "editor/panel/Palette.h"

namespace qn48ui
{
namespace
{
constexpr int gainModeAuto = 2;
constexpr float ringWidth = 13.0f;
constexpr float ringHeight = 7.0f;
constexpr float ringOffset = 4.5f;
constexpr float apartSpread = 3.0f;
} // namespace

LinkGlyph::LinkGlyph (juce::RangedAudioParameter& gainMode)
    : attachment (gainMode,
                  [this] (float index)
                  {
                      // The attachment passes the parameter's plain value, so rounding turns it
                      // into a whole mode index.
                      modeIndex = juce::roundToInt (index);
                      repaint();
                  },
                  nullptr)
{
    setTooltip ("Input and Output linked: driving harder doesn't get louder. "
                "Click to switch Link on or off (Auto is in the GAIN keys).");
    setTitle ("Link Input and Output");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setRepaintsOnMouseActivity (true);   // the rings brighten under the mouse
    // Called last, so the first paint already shows the parameter's current mode instead of the
    // default 0.
    attachment.sendInitialUpdate();
}

LinkGlyph::~LinkGlyph() = default;

int LinkGlyph::clickedMode (int index)
{
    return index > 0 ? 0 : 1;
}

void LinkGlyph::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cx = w / 2.0f;
    const auto cy = h / 2.0f;
    const auto hover = isMouseOver();
    const auto linked = modeIndex > 0;
    // Each ring is 13 wide and centred at cx ± 4.5. Linked, they span cx - 11 to cx + 2 and cx - 2
    // to cx + 11, overlapping by 4; apart, the extra 3 leaves a gap of 2 between cx - 1 and cx +
    // 1.
    const auto spread = linked ? 0.0f : apartSpread;

    juce::Colour ring;

    if (linked)
    {
        g.setColour (colours::orange.withAlpha ((juce::uint8) 0x29));
        g.fillRoundedRectangle (cx - 15.0f, cy - 9.0f, 30.0f, 18.0f, 3.0f);
        ring = hover ? colours::orange.brighter (0.2f) : colours::orange;
    }
    else
    {
        ring = hover ? colours::dim : colours::mute;
    }

    g.setColour (ring);
    g.drawRoundedRectangle (cx - ringOffset - spread - ringWidth / 2.0f, cy - ringHeight / 2.0f, ringWidth, ringHeight, 3.5f, 1.6f);
    g.drawRoundedRectangle (cx + ringOffset + spread - ringWidth / 2.0f, cy - ringHeight / 2.0f, ringWidth, ringHeight, 3.5f, 1.6f);

    if (modeIndex == gainModeAuto)
    {
        g.setColour (colours::orange.withAlpha ((juce::uint8) 0xd9));
        g.setFont (sans (8.625f, 0, 0.06f));
        g.drawText ("AUTO", juce::Rectangle<float> (0.0f, cy + 7.0f, w, juce::jmax (h - (cy + 7.0f), 0.0f)),
                    juce::Justification::centredTop, false);
    }
}

// A press dragged off the glyph before release does not toggle.
void LinkGlyph::mouseUp (const juce::MouseEvent& event)
{
    // The plain mode index is sent as one begin, set and end gesture, so the host records a single
    // change.
    if (getLocalBounds().contains (event.getPosition()))
        attachment.setValueAsCompleteGesture ((float) clickedMode (modeIndex));
}
} // namespace qn48ui
