/*
 * Paints the preset window as dark glass. It fills a vertical glass gradient, then draws four
 * inner outlines and a bottom highlight clipped to the rounded shape. Over these come the owner's
 * name in a glowing mono face and a down caret, and last a faint top sheen across everything. The
 * constructor asks for repaints on mouse activity, so paint can brighten the name and caret under
 * the mouse. A click reaches onClick only on a release without a drag. textArea and caretPoints
 * are static and depend only on the size.
 */
#include "editor/kit/PresetWindow.h"

#include "editor/kit/Fonts.h"
#include "editor/panel/Glow.h"
#include "editor/panel/Palette.h"

namespace qn48ui
{
namespace
{
constexpr float corner = 3.0f;
constexpr float sheenCorner = 5.0f;
// The sheen fades out over the top 42% of the height.
constexpr float sheenDepth = 0.42f;
constexpr float textInset = 10.0f;
// With these insets the name ends at width - 24, 7 short of the caret's left point at width - 17.
constexpr float caretRoom = 14.0f;

// One inner outline: an ARGB colour, its top-left offset, and how much smaller than the window it
// is in both directions.
struct InnerShadow
{
    juce::uint32 colour;
    float x, y, shrink;
};

// Four soft outlines, each fainter and further down, that sink the glass into the panel.
constexpr InnerShadow innerShadows[] {
    { 0x38000000, 0.5f, 2.0f, 1.0f },
    { 0x2b000000, 1.5f, 4.0f, 3.0f },
    { 0x1f000000, 2.5f, 6.0f, 5.0f },
    { 0x12000000, 3.5f, 8.0f, 7.0f },
};
} // namespace

PresetWindow::PresetWindow()
{
    setRepaintsOnMouseActivity (true);   // the name and caret brighten under the mouse
}

PresetWindow::~PresetWindow() = default;

juce::Rectangle<float> PresetWindow::textArea (float width, float height)
{
    // Both subtractions are floored at 0, so a narrow window gets an empty area instead of a
    // negative width; e.g. width 200 gives x 10 and width 200 - 20 - 14 = 166.
    return { textInset, 0.0f, juce::jmax (juce::jmax (width - 2.0f * textInset, 0.0f) - caretRoom, 0.0f), height };
}

std::array<juce::Point<float>, 3> PresetWindow::caretPoints (float width, float height)
{
    // A V pointing down, 8 wide and ending 9 in from the right edge: the outer points are 2 above
    // the centre line and the middle point is 2.5 below it.
    return { { { width - 17.0f, height / 2.0f - 2.0f },
               { width - 13.0f, height / 2.0f + 2.5f },
               { width - 9.0f, height / 2.0f - 2.0f } } };
}

// Opens on release, and only for a plain click: a press that turned into a drag is not one.
void PresetWindow::mouseUp (const juce::MouseEvent& event)
{
    if (onClick && ! event.mouseWasDraggedSinceMouseDown())
        onClick();
}

void PresetWindow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto hover = isMouseOver (false);

    g.setGradientFill (juce::ColourGradient::vertical (ck::col::glass, 0.0f, ck::col::glass2, h));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path glass;
        glass.addRoundedRectangle (0.0f, 0.0f, w, h, corner);
        // Clip to the rounded glass so the offset outlines cannot spill past the corners.
        g.reduceClipRegion (glass);

        // Every outline's bottom edge lands at h + 1 (e.g. the second runs from y 4 to 4 + h - 3),
        // outside the clip, so only its top, left and right sides show.
        for (const auto& shadow : innerShadows)
        {
            g.setColour (juce::Colour (shadow.colour));
            g.drawRoundedRectangle (shadow.x, shadow.y, juce::jmax (w - shadow.shrink, 0.0f),
                                    juce::jmax (h - shadow.shrink, 0.0f), corner, 1.5f);
        }

        // A faint white line half a pixel above the bottom edge, 3 in from each side, still inside
        // the clip.
        g.setColour (juce::Colour (0x12ffffffu));
        g.drawLine (3.0f, h - 0.5f, w - 3.0f, h - 0.5f, 1.0f);
    }

    // Without a presetName callback no name is drawn, only the glass and caret.
    const auto name = presetName ? presetName().toUpperCase() : juce::String();
    const auto colour = hover ? ck::col::warm.brighter (0.2f) : ck::col::warm.withAlpha ((juce::uint8) 0xeb);
    ck::glow (g, name, textArea (w, h), mono (12.0f, true), colour, juce::Justification::centredLeft);

    const auto caret = caretPoints (w, h);
    juce::Path caretPath;
    caretPath.startNewSubPath (caret[0]);
    caretPath.lineTo (caret[1]);
    caretPath.lineTo (caret[2]);
    g.setColour (hover ? ck::col::ink : ck::col::legend);
    g.strokePath (caretPath, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // This save state lasts until paint returns, which undoes the sheen clip; the sheen is drawn
    // last so it lies over the name and caret.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path sheenClip;
    sheenClip.addRoundedRectangle (0.0f, 0.0f, w, h, sheenCorner);
    g.reduceClipRegion (sheenClip);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x0dffffffu), 0.0f,
                                                       juce::Colour (0x00ffffffu), sheenDepth * h));
    // The gradient reaches full transparency at the rectangle's bottom; e.g. a 30 high window gets
    // a 12.6 high sheen.
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, juce::jmax (sheenDepth * h, 0.0f)));
}
} // namespace qn48ui
