/*
 * Lays out and paints strips of segment keys, a row of equal push-key caps. segmentLayout divides
 * the bounds, and segmentIndex maps a mouse x back to a segment. fitSegmentCaption shrinks a
 * caption, measured by segmentCaptionWidth, until caption and lamp fit the cap. paintSegments puts
 * these together and draws each key with the cap and lip from ck::keyGeometry and a lamp from
 * ck::paintLamp.
 */
#include "editor/kit/Segments.h"

#include "editor/kit/Fonts.h"
#include "editor/panel/Key.h"
#include "editor/panel/Lamp.h"
#include "editor/panel/Palette.h"

namespace qn48ui
{
namespace
{
constexpr float corner = 3.0f;
constexpr float dimmedOpacity = 0.45f;
constexpr float captionHeight = 9.44f;
constexpr float captionTracking = 0.04f;
constexpr float smallestCaptionHeight = 8.0f;
// Room across the cap that the fitted caption and lamp must leave free.
constexpr float captionMargin = 10.0f;
constexpr ck::LampSizes segmentLamp { 12.5f, 8.5f, 4.5f, 1.35f };
} // namespace

SegmentLayout segmentLayout (juce::Rectangle<float> bounds, int count)
{
    SegmentLayout s;
    const auto h = bounds.getHeight();
    // A count below 1 is treated as 1, so the division below never divides by zero and the whole
    // bounds become one segment.
    const auto n = (float) juce::jmax (count, 1);

    s.gap = h > 22.0f ? 5.0f : 3.0f;
    // E.g. 300 wide, 3 segments, 30 high: gap 5, width (300 - 10) / 3 ≈ 96.7, pitch ≈ 101.7.
    s.width = (bounds.getWidth() - (n - 1.0f) * s.gap) / n;
    s.pitch = s.width + s.gap;
    // The same cap size keyGeometry computes: 1 narrower and 2.5 shorter, each floored at 0.
    s.bodyWidth = juce::jmax (s.width - 1.0f, 0.0f);
    s.bodyHeight = juce::jmax (juce::jmax (h - 1.0f, 0.0f) - 1.5f, 0.0f);
    s.lampSpace = h > 16.0f ? 10.0f : 0.0f;
    return s;
}

int segmentIndex (float x, float width, int count)
{
    if (width <= 0.0f || count <= 0)
        return -1;

    const auto part = width / (float) count;
    // Equal parts of the full width, gaps ignored; x beyond either end is clamped, e.g. width 300
    // with 3 segments gives 2 for x 250 and 0 for x -5.
    return juce::jlimit (0, count - 1, (int) (x / part));
}

float segmentCaptionWidth (const juce::String& caption, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, caption, 0.0f, 0.0f);
    // Measures the laid-out glyphs, whitespace included, rather than asking the font for a string
    // width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

juce::Font fitSegmentCaption (const juce::String& caption, float bodyWidth, float lampSpace)
{
    auto height = captionHeight;
    auto font = sans (height, 2, captionTracking);

    // Steps the requested height down 0.5 at a time until caption plus lamp space fits the cap
    // less the margin, or the font height is no longer above 8; a caption that still does not fit
    // is drawn at the last size tried.
    while (segmentCaptionWidth (caption, font) + lampSpace > bodyWidth - captionMargin
           && font.getHeight() > smallestCaptionHeight)
    {
        height -= 0.5f;
        font = sans (height, 2, captionTracking);
    }

    return font;
}

void paintSegments (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::StringArray& captions,
                    const std::function<bool (int)>& isLit, int hoverIndex, bool dimmed)
{
    const auto n = captions.size();

    // An empty strip draws nothing, which also keeps segmentLayout's count above 0.
    if (n == 0)
        return;

    // Restores the caller's state afterwards, including the colour, font and fill set below.
    juce::Graphics::ScopedSaveState state (g);

    // Dimming paints every key into one layer composited at 45% opacity, so lip and cap fade
    // together instead of showing through each other.
    if (dimmed)
        g.beginTransparencyLayer (dimmedOpacity);

    const auto s = segmentLayout (bounds, n);

    for (int i = 0; i < n; ++i)
    {
        // isLit is called once per segment in order; its answer drives the cap's depth, colours,
        // lamp and caption shade.
        const auto lit = isLit (i);
        const auto hovered = i == hoverIndex;

        // A lit segment is a key held down: same cap and lip as the panel's push keys.
        const auto key = ck::keyGeometry ({ bounds.getX() + (float) i * s.pitch, bounds.getY(), s.width,
                                            bounds.getHeight() },
                                          lit);
        const auto body = key.body;
        const auto kx = body.getX();
        const auto ky = body.getY();
        const auto bw = body.getWidth();
        const auto bh = body.getHeight();

        g.setColour (ck::col::lip);
        g.fillRoundedRectangle (key.lip, corner);

        // A lit cap takes darker shades of the bottom colour at both ends so it reads as pressed;
        // hover only brightens unlit caps.
        const auto top = lit ? ck::col::keyBot.darker (0.3f)
                             : (hovered ? ck::col::keyTop.brighter (0.07f) : ck::col::keyTop);
        const auto bottom = lit ? ck::col::keyBot.darker (0.05f) : ck::col::keyBot;
        g.setGradientFill (juce::ColourGradient::vertical (top, body.getY(), bottom, body.getBottom()));
        g.fillRoundedRectangle (body, corner);

        g.setColour (ck::col::keyEdge.withAlpha ((juce::uint8) (lit ? 0x80 : 0xcc)));
        g.drawRoundedRectangle (kx + 0.5f, ky + 0.5f, juce::jmax (bw - 1.0f, 0.0f), juce::jmax (bh - 1.0f, 0.0f),
                                corner, 1.0f);

        // A lit cap gets a dark strip along its top edge in place of the white highlight line of
        // an unlit one.
        if (lit)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
            g.fillRect (juce::Rectangle<float> (kx + 3.0f, ky + 0.5f, juce::jmax (bw - 6.0f, 0.0f), 1.5f));
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
            g.drawLine (kx + 3.0f, ky + 1.5f, kx + bw - 3.0f, ky + 1.5f, 1.0f);
        }

        const auto& caption = captions[i];
        const auto font = fitSegmentCaption (caption, bw, s.lampSpace);
        const auto captionWidth = segmentCaptionWidth (caption, font);
        // Centres caption and lamp as one group on the cap: gx is the group's left, with the lamp
        // there and the caption lampSpace further right.
        const auto gx = kx + bw / 2.0f - (captionWidth + s.lampSpace) / 2.0f;

        // Strips 16 high or less have lampSpace 0 and draw no lamp, and the caption is centred
        // alone.
        if (s.lampSpace > 0.0f)
            ck::paintLamp (g, { gx + 2.5f, ky + bh / 2.0f }, segmentLamp, lit, ck::col::led);

        g.setColour (lit || hovered ? ck::col::ink : ck::col::legend);
        g.setFont (font);
        // The text box is 2 wider than the measured caption, and drawText is told not to use
        // ellipses.
        g.drawText (caption, juce::Rectangle<float> (gx + s.lampSpace, ky, captionWidth + 2.0f, bh),
                    juce::Justification::centredLeft, false);
    }

    if (dimmed)
        g.endTransparencyLayer();
}
} // namespace qn48ui
