/*
 * Draws the panel's push keys. keyGeometry places the cap and its lip, fitKeyCaption shrinks a
 * caption until it fits, and keyCaptionColour picks the caption shade. Key is a juce::Button whose
 * paintButton passes its state to the static paintKey. paintKey draws either an arrow or a caption
 * with an optional lamp. When the lit callback is set, it decides the lamp in place of the toggle
 * state.
 */
#include "editor/panel/Key.h"

#include "editor/kit/Fonts.h"
#include "editor/panel/Lamp.h"
#include "editor/panel/Palette.h"

namespace ck
{
namespace
{
constexpr float keyCorner = 3.0f;
// Captions are drawn 18% larger than the size the caller asks for.
constexpr float captionScale = 1.18f;
constexpr float captionTracking = 0.04f;
constexpr float smallestCaptionHeight = 8.0f;
constexpr float hoverBrightening = 0.07f;
constexpr float captionInset = 10.0f;
constexpr float lampOffset = 13.0f;
constexpr float lampSpace = 10.0f;
constexpr LampSizes keyLamp { 13.5f, 9.5f, 5.5f, 1.65f };
// The normal caption colour when the theme is not light.
const juce::Colour darkCaption { 0xffdfe4ea };

juce::Font captionFont (float size)
{
    return qn48ui::sans (size * captionScale, 2, captionTracking);
}
} // namespace

KeyGeometry keyGeometry (juce::Rectangle<float> bounds, bool down)
{
    const auto bw = juce::jmax (bounds.getWidth() - 1.0f, 0.0f);
    const auto bh = juce::jmax (juce::jmax (bounds.getHeight() - 1.0f, 0.0f) - 1.5f, 0.0f);
    const auto bx = bounds.getX() + 0.5f;
    const auto by = bounds.getY() + (down ? 1.5f : 0.5f);

    // The cap sits 0.5 below the top when up and 1.5 when down; the lip has the cap's size at 2
    // below the top, so it shows 1.5 under an up cap and 0.5 under a pressed one.
    return { { bx, by, bw, bh }, { bx, bounds.getY() + 2.0f, bw, bh } };
}

juce::Font fitKeyCaption (const juce::String& text, float captionSize, float areaWidth)
{
    auto size = captionSize;
    auto font = captionFont (size);

    // Each step lowers the requested size by 0.5 before the 1.18 scale, until the string fits the
    // width or the font height is no longer above 8.
    while (font.getStringWidthFloat (text) > areaWidth && font.getHeight() > smallestCaptionHeight)
    {
        size -= 0.5f;
        font = captionFont (size);
    }

    return font;
}

juce::Colour keyCaptionColour (bool enabled, bool highlighted)
{
    // Disabled wins over hover.
    if (! enabled)
        return col::legend;

    if (highlighted)
        return col::ink;

    return col::light ? col::label : darkCaption;
}

Key::Key (const juce::String& label, bool withLed, int arrowDirection)
    : juce::Button (label), ledColour (col::led), hasLed (withLed), arrow (arrowDirection)
{
    setButtonText (label);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Key::~Key() = default;

void Key::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A lit callback, when given, decides the lamp; otherwise the Button's toggle state does.
    const auto isLit = lit ? lit() : getToggleState();

    paintKey (g, getLocalBounds().toFloat(), getButtonText(), shouldDrawButtonAsHighlighted,
              shouldDrawButtonAsDown, isEnabled(), hasLed, isLit, arrow, textHeight, ledColour);
}

void Key::paintKey (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& caption,
                    bool highlighted, bool down, bool enabled, bool withLed, bool isLit,
                    int arrowDirection, float captionSize, juce::Colour lampColour)
{
    const auto geometry = keyGeometry (bounds, down);
    const auto body = geometry.body;

    g.setColour (col::lip);
    g.fillRoundedRectangle (geometry.lip, keyCorner);

    const auto top = highlighted ? col::keyTop.brighter (hoverBrightening) : col::keyTop;
    g.setGradientFill (juce::ColourGradient::vertical (top, body.getY(), col::keyBot, body.getBottom()));
    g.fillRoundedRectangle (body, keyCorner);

    g.setColour (col::keyEdge.withAlpha ((juce::uint8) 0xcc));
    g.drawRoundedRectangle (body.getX() + 0.5f, body.getY() + 0.5f, juce::jmax (body.getWidth() - 1.0f, 0.0f),
                            juce::jmax (body.getHeight() - 1.0f, 0.0f), keyCorner, 1.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.drawLine (body.getX() + 3.0f, body.getY() + 1.5f, body.getRight() - 3.0f, body.getY() + 1.5f, 1.0f);

    const auto captionColour = keyCaptionColour (enabled, highlighted);
    g.setColour (captionColour);

    // An arrow key draws only a filled triangle, with no caption and no lamp even when withLed is
    // set.
    if (arrowDirection != 0)
    {
        const auto a = (float) arrowDirection;
        const auto cx = body.getCentreX();
        const auto cy = body.getCentreY();

        juce::Path triangle;
        // Tip 5 from the centre toward the sign of arrowDirection, base 3.5 behind the centre and
        // 10 tall; 1 points right, -1 left, and larger magnitudes stretch only the horizontal
        // extent.
        triangle.addTriangle (cx + 5.0f * a, cy, cx - 3.5f * a, cy - 5.0f, cx - 3.5f * a, cy + 5.0f);
        g.fillPath (triangle);
        return;
    }

    // The caption area is the cap inset 10 on each side, floored at zero width.
    auto area = juce::Rectangle<float> (body.getX() + captionInset, body.getY(),
                                        juce::jmax (body.getWidth() - 2.0f * captionInset, 0.0f), body.getHeight());

    if (withLed)
    {
        paintLamp (g, { body.getX() + lampOffset, body.getCentreY() }, keyLamp, isLit, lampColour);
        // The lamp's room comes off the left of the caption area, capped at the area's width so
        // the width cannot go negative.
        area.removeFromLeft (juce::jmin (area.getWidth(), lampSpace));
    }

    g.setColour (captionColour);
    // The font is fitted to the area left after the lamp, and the caption is centred in it.
    g.setFont (fitKeyCaption (caption, captionSize, area.getWidth()));
    g.drawText (caption, area, juce::Justification::centred, false);
}
} // namespace ck
