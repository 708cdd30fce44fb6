// How the look-and-feel draws buttons, combo boxes, the corner resizer and tooltips, and the
// fonts of text buttons and alert windows.
#include "editor/kit/Look.h"

#include "editor/kit/Fonts.h"
#include "editor/kit/Tooltips.h"
#include "editor/panel/Key.h"
#include "editor/panel/Palette.h"

namespace qn48ui
{
namespace
{
constexpr float toggleCaptionHeight = 8.5f;
constexpr float comboCorner = 5.0f;
constexpr float tooltipCorner = 5.0f;
} // namespace

// Every ToggleButton is painted by the panel's key painter instead of as a tick box, with its
// text, hover, press, enabled and toggle states passed straight through.
void Look::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown)
{
    ck::Key::paintKey (g, button.getLocalBounds().toFloat(), button.getButtonText(), shouldDrawButtonAsHighlighted,
                       shouldDrawButtonAsDown, button.isEnabled(), true, button.getToggleState(), 0,
                       toggleCaptionHeight, ck::col::led);
}

void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    // Half the inset body height makes the ends full semicircles: a 24-high button has a 23-high
    // body and a corner of 11.5.
    const auto corner = juce::jmax (0.0f, h - 1.0f) / 2.0f;

    // The white fill's alpha rises with state: 0x05 idle, 0x0d hovered and 0x14 pressed. The given
    // background colour is ignored.
    const auto fill = shouldDrawButtonAsDown ? 0x14 : (shouldDrawButtonAsHighlighted ? 0x0d : 0x05);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) fill));
    g.fillRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), corner);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (shouldDrawButtonAsHighlighted ? 0x38 : 0x24)));
    // The outline is inset half a pixel more than the fill, so its 1-pixel stroke stays inside the
    // bounds.
    g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), corner, 1.0f);
}

juce::Font Look::getTextButtonFont (juce::TextButton&, int)
{
    return sans (12.0f, 2, 0.08f);
}

juce::Font Look::getAlertWindowTitleFont()
{
    return sans (17.0f, 2, 0.0f);
}

juce::Font Look::getAlertWindowMessageFont()
{
    return sans (14.0f, 0, 0.0f);
}

juce::Font Look::getAlertWindowFont()
{
    return sans (13.0f, 1, 0.0f);
}

void Look::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;
    // Counting children means the label, which covers most of the box, also counts as hovered.
    const auto hovered = box.isMouseOver (true);
    // An open pop-up keeps the orange outline even after focus has left the box.
    const auto focused = box.hasKeyboardFocus (true) || box.isPopupActive();
    const auto body = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    g.setColour (hovered ? colours::cellHover : colours::cell);
    g.fillRoundedRectangle (body, comboCorner);

    g.setColour (focused ? colours::orange.withAlpha ((juce::uint8) 0xb2) : colours::line);
    g.drawRoundedRectangle (body, comboCorner, 1.0f);

    juce::Path chevron;
    // The chevron spans w - 20.5 to w - 11.5 with its point at w - 16, in the space
    // positionComboBoxText leaves free to the right of the label.
    chevron.startNewSubPath (w - 20.5f, h / 2.0f - 2.2f);
    chevron.lineTo (w - 16.0f, h / 2.0f + 2.6f);
    chevron.lineTo (w - 11.5f, h / 2.0f - 2.2f);

    g.setColour (hovered ? colours::text : colours::dim);
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font Look::getComboBoxFont (juce::ComboBox&)
{
    return sans (15.0f, 1, 0.0f);
}

void Look::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (5, 1, box.getWidth() - 30, box.getHeight() - 2);
    // Also sets the font here, so the label text matches getComboBoxFont.
    label.setFont (getComboBoxFont (box));
}

void Look::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    g.setColour (colours::mute.withAlpha ((juce::uint8) (isMouseOver || isMouseDragging ? 0xcc : 0x59)));

    // Three 2-pixel dots, 5 apart, form a small right-angled triangle in the corner; they are
    // brighter while hovered or dragged.
    for (const auto dot : { juce::Point<int> (w - 7, h - 7), juce::Point<int> (w - 12, h - 7), juce::Point<int> (w - 7, h - 12) })
        g.fillEllipse ((float) dot.x, (float) dot.y, 2.0f, 2.0f);
}

juce::Rectangle<int> Look::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                             juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    // Uses the same tooltipLayout as drawTooltip, so the box size and the drawn text agree.
    return tooltipBox ((int) layout.getWidth(), (int) layout.getHeight(), screenPos, parentArea);
}

void Look::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (colours::well);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, tooltipCorner);

    // The text sits 10 in from each side and 7 from the top and bottom. jmax keeps a box smaller
    // than that padding from producing a negative size.
    tooltipLayout (text).draw (g, { 10.0f, 7.0f, (float) juce::jmax (0, width - 20), (float) juce::jmax (0, height - 14) });
}
} // namespace qn48ui
