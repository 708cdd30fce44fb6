/*
 * Lays out tooltip text and places its box. tooltipLayout wraps the text in a 13 high sans face
 * with balanced line lengths up to 280 wide. The caller passes the layout's size to tooltipBox,
 * which adds padding and picks the side of the mouse that faces the parent area's middle. It then
 * cuts and shifts the box into the area one axis at a time.
 */
#include "editor/kit/Tooltips.h"

#include "editor/kit/Fonts.h"
#include "editor/panel/Palette.h"

namespace qn48ui
{
namespace
{
constexpr float maxTooltipWidth = 280.0f;
constexpr int horizontalPadding = 20;
constexpr int verticalPadding = 14;
constexpr int gapLeftOfMouse = 12;
constexpr int gapRightOfMouse = 12;
constexpr int gapAboveMouse = 8;
constexpr int gapBelowMouse = 18;

// Keeps one side of the box inside [start, start + length): the box is cut to the length,
// then moved in.
void fitSpan (int& position, int& size, int start, int length)
{
    size = juce::jmin (size, length);
    // E.g. start 0, length 400, size 120, position 350: size stays 120 and position is pulled back
    // to 280; a box larger than the area is cut to its length and placed at start.
    position = juce::jlimit (start, start + length - size, position);
}
} // namespace

juce::TextLayout tooltipLayout (const juce::String& text)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, sans (13.0f, 0, 0.0f), colours::text);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, maxTooltipWidth);
    return layout;
}

juce::Rectangle<int> tooltipBox (int textWidth, int textHeight, juce::Point<int> mouse, juce::Rectangle<int> parentArea)
{
    auto w = textWidth + horizontalPadding;
    auto h = textHeight + verticalPadding;

    // A mouse in the right half puts the box to its left, ending 12 short of it, else 12 to its
    // right; vertically the box goes 8 above the mouse in the lower half, or 18 below it in the
    // upper half.
    auto x = mouse.x > parentArea.getX() + parentArea.getWidth() / 2 ? mouse.x - w - gapLeftOfMouse
                                                                     : mouse.x + gapRightOfMouse;
    auto y = mouse.y > parentArea.getY() + parentArea.getHeight() / 2 ? mouse.y - h - gapAboveMouse
                                                                      : mouse.y + gapBelowMouse;

    fitSpan (x, w, parentArea.getX(), parentArea.getWidth());
    fitSpan (y, h, parentArea.getY(), parentArea.getHeight());
    return { x, y, w, h };
}
} // namespace qn48ui
