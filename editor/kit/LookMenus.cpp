// How the look-and-feel draws pop-up menus (the preset menu is the one the editor opens).
#include "editor/kit/Look.h"

#include "editor/kit/Fonts.h"
#include "editor/kit/MenuItems.h"
#include "editor/panel/Glow.h"
#include "editor/panel/Lamp.h"
#include "editor/panel/Palette.h"

#include <cmath>

namespace qn48ui
{
namespace
{
constexpr int separatorWidth = 50;
constexpr int separatorHeight = 9;
constexpr int itemHeight = 26;
// Room beside the text: the 30-pixel indent that clears the tick lamp at x 16, plus 24 on the
// right.
constexpr int itemExtraWidth = 54;
constexpr float textIndent = 30.0f;
constexpr float tickX = 16.0f;
constexpr ck::LampSizes tickLamp { 14.0f, 10.0f, 6.0f, 1.8f };
constexpr int menuBorder = 5;
} // namespace

juce::Font menuItemFont()
{
    return mono (14.0f, false);
}

// Both sizing and drawing go through this, so a measured width matches the drawn text.
juce::String menuItemText (const juce::String& text)
{
    return text.toUpperCase();
}

juce::Point<int> idealMenuItemSize (const juce::String& text, bool isSeparator)
{
    if (isSeparator)
        return { separatorWidth, separatorHeight };

    // Rounded up so the item is never narrower than its text: a width of 80.3 gives 81 + 54 = 135.
    const auto textWidth = (int) std::ceil (menuItemFont().getStringWidthFloat (menuItemText (text)));
    return { textWidth + itemExtraWidth, itemHeight };
}

juce::Font Look::getPopupMenuFont()
{
    return menuItemFont();
}

// Ignores the standard height: items are always 26 high and separators 9.
void Look::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth, int& idealHeight)
{
    const auto size = idealMenuItemSize (text, isSeparator);
    idealWidth = size.x;
    idealHeight = size.y;
}

int Look::getPopupMenuBorderSize()
{
    return menuBorder;
}

void Look::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (ck::col::glass2);
    g.setColour (ck::col::edge);
    g.drawRect (0, 0, width, height, 1);
    // A faint one-pixel line just inside the top border.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0a));
    g.fillRect (1, 1, width - 2, 1);
}

void Look::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                              bool isHighlighted, bool isTicked, bool, const juce::String& text, const juce::String&,
                              const juce::Drawable*, const juce::Colour*)
{
    const auto r = area.toFloat();
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    if (isSeparator)
    {
        g.setColour (ck::col::divider);
        // A 1-pixel line across the middle of the item, inset 10 from each side.
        g.fillRect (juce::Rectangle<float> (x + 10.0f, y + h / 2.0f, w - 20.0f, 1.0f));
        return;
    }

    // Only enabled items show the highlight plate.
    if (isActive && isHighlighted)
    {
        g.setColour (ck::col::selBot);
        g.fillRoundedRectangle (x + 4.0f, y + 1.0f, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 2.0f), 4.0f);
    }

    if (isTicked)
        ck::paintLamp (g, { x + tickX, y + h / 2.0f }, tickLamp, true, ck::col::led);

    const auto textArea = juce::Rectangle<float> (x + textIndent, y, juce::jmax (0.0f, w - textIndent), h);
    const auto colour = isActive ? ck::col::warm : ck::col::legend;
    const auto shown = menuItemText (text);

    // Highlighted or ticked items glow in full colour. Other items are drawn plain: enabled ones
    // at alpha 0xb8, disabled ones in the legend colour.
    if (isHighlighted || isTicked)
    {
        ck::glow (g, shown, textArea, menuItemFont(), colour, juce::Justification::centredLeft);
        return;
    }

    g.setFont (menuItemFont());
    g.setColour (isActive ? colour.withAlpha ((juce::uint8) 0xb8) : colour);
    g.drawText (shown, textArea, juce::Justification::centredLeft, false);
}

// The framework's own header drawing asks for a bold variant by name, which a typeface made
// from memory cannot give (another face would be drawn); this keeps its placement and colour
// with the panel's bold face.
void Look::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    g.setFont (mono (14.0f, true));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The text starts 12 in and ends 4 short of the right edge. It sits on the bottom of the upper
    // 80 percent of the area and is cut to one line.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}
} // namespace qn48ui
