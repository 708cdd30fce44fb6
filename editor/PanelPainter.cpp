// The panel's paint: cabinet, knob captions, logo, title, brand line, meters, LED ladder and
// section brackets, drawn from the values the layout and the tick left.
#include "editor/PanelPainter.h"

#include "editor/kit/Fonts.h"
#include "editor/panel/Bracket.h"
#include "editor/panel/Cabinet.h"
#include "editor/panel/Logo.h"
#include "editor/panel/Palette.h"
#include "editor/panel/VuMeter.h"

namespace qn48ui
{
namespace
{
// Corner radius for the cabinet drawn around the face area.
constexpr float cabinetCorner = 8.0f;

// The corner is the centre minus half the side: 58 - 28.125 = 29.875, and 482 - 28.125 = 453.875.
const juce::Rectangle<float> logoArea { 29.875f, 453.875f, 56.25f, 56.25f };  // 56.25 square around (58, 482)

// The title's ink is made 17.2 high and at most 186 wide, its top-left corner at (94, 472.5).
constexpr float titleInkHeight = 17.2f;
// The title font is built at this height first, then rescaled so its ink, not its line box,
// reaches titleInkHeight.
constexpr float titleMeasureHeight = 20.0f;
constexpr float titleMaxWidth = 186.0f;
const juce::Point<float> titleCorner { 94.0f, 472.5f };

constexpr float brandHeight = 10.35f;
constexpr float brandTracking = 0.06f;
constexpr float brandX = 95.0f;
constexpr float brandY = 495.0f;
constexpr float brandRowHeight = 14.0f;
// Each brand part is drawn in a box 4 wider than its measured text, and the next part starts 12
// after the text ends.
constexpr float brandBoxPadding = 4.0f;
constexpr float brandGap = 12.0f;

constexpr float captionHeight = 11.5f * 1.18f;
constexpr float emphasisedCaptionHeight = 12.5f * 1.18f;
constexpr float captionTracking = 0.04f;
// Caption boxes are 120 wide and centred on the knob's x.
constexpr int captionBoxHalfWidth = 60;
constexpr int captionAboveKnob = 22;     // the box's top over the knob's circle; it ends 10 over it
// Example: a knob row at 292 with diameter 54 gives a box from 243 to 255, ending 10 above the
// circle's top at 265.
constexpr int captionBoxHeight = 12;

constexpr float meterCaptionHeight = 12.075f;
constexpr float meterCaptionTracking = 0.06f;
constexpr float meterCaptionGap = 6.0f;
constexpr float meterCaptionRowHeight = 14.0f;
// The ladder's caption is centred on the ladder in a box 28 wide.
constexpr float ladderCaptionWidth = 28.0f;

// Applies only to the left meter; the right meter is always drawn at full alpha.
constexpr float dimmedNeedleAlpha = 0.5f;

const juce::Colour ladderBackplate { 0xff0e0f11 };
constexpr float backplateMargin = 4.0f;
constexpr float backplateCorner = 3.0f;
constexpr float segmentGap = 2.0f;
constexpr float segmentCorner = 1.0f;
constexpr float glowMargin = 1.5f;
constexpr float glowCorner = 2.0f;
// Lit segments get a faint halo in their own colour, and unlit segments show as a dimmer shape of
// the same colour.
constexpr juce::uint8 glowAlpha = 0x2e;
constexpr juce::uint8 unlitAlpha = 0x1a;

struct BracketSpec
{
    const char* caption;
    juce::Rectangle<float> area;
};

// Each bracket spans its control group's x and width in the panelLayout tables and sits 14 above
// that row's top: 382 over 396 here, 164 over 178 for Bottom Up.
const BracketSpec topDownBrackets[] = {
    { "COMPRESSION", { 30, 382, 84, 9 } },
    { "CHARACTER", { 132, 382, 186, 9 } },
    { "RATIO", { 336, 382, 230, 9 } },
    { "GAIN", { 584, 382, 146, 9 } },
};

// COMPRESSION covers both the toggle and the LEARN key (30 to 202), and RATIO covers all four
// ratio keys (392 to 609).
const BracketSpec bottomUpBrackets[] = {
    { "COMPRESSION", { 30, 164, 172, 9 } },
    { "CHARACTER", { 216, 164, 162, 9 } },
    { "RATIO", { 392, 164, 217, 9 } },
    { "RELEASE", { 620, 164, 110, 9 } },
};

// PRESET runs from the previous key at 430 to the end of the next key at 730.
const BracketSpec sharedBrackets[] = {
    { "MODE", { 294, 444, 118, 9 } },
    { "PRESET", { 430, 456, 300, 9 } },
};

juce::String titleFor (bool bottomUp)
{
    return bottomUp ? "UPWARD COMPRESSOR" : "COMPRESSOR";
}

// The title laid out as one unlimited line with its origin at (x, y).
juce::GlyphArrangement titleGlyphs (const juce::Font& font, const juce::String& title, float x, float y)
{
    juce::GlyphArrangement glyphs;
    // The huge width keeps the line from being curtailed, so the whole title is laid out.
    glyphs.addCurtailedLineOfText (font, title, x, y, 1.0e10f, false);
    return glyphs;
}

// The bounds of the letters' outlines, not of the font's line box.
juce::Rectangle<float> inkBounds (const juce::Font& font, const juce::String& title)
{
    juce::Path outlines;
    // Measured from the glyph outlines, so the box hugs the letters and leaves out the font's
    // ascent and descent space.
    titleGlyphs (font, title, 0.0f, 0.0f).createPath (outlines);
    return outlines.getBounds();
}

struct FittedTitle
{
    juce::GlyphArrangement glyphs;   // ink starting at (0, 0)
    juce::AffineTransform placement;
    juce::Rectangle<float> ink;      // where the ink lands
};

FittedTitle fitTitle (const juce::String& title)
{
    const auto measured = inkBounds (sans (titleMeasureHeight, 2, 0.0f), title);
    // Example: ink 14.3 high at size 20 gives a font size of 20 * 17.2 / 14.3, about 24.06.
    const auto font = sans (titleInkHeight * titleMeasureHeight / measured.getHeight(), 2, 0.0f);
    const auto ink = inkBounds (font, title);
    // Only the x axis is squeezed, and only for wide titles: ink 248 wide gives 0.75, and narrower
    // ink keeps 1.
    const auto squeeze = juce::jmin (titleMaxWidth / ink.getWidth(), 1.0f);

    // The glyphs are shifted so the ink starts at (0, 0); the transform then squeezes them and
    // moves that corner to titleCorner, and ink records where they land.
    return { titleGlyphs (font, title, -ink.getX(), -ink.getY()),
             juce::AffineTransform::scale (squeeze, 1.0f).translated (titleCorner),
             { titleCorner.x, titleCorner.y, ink.getWidth() * squeeze, ink.getHeight() } };
}

void paintKnobCaption (juce::Graphics& g, const KnobCaption& caption)
{
    // Emphasised captions use a larger font and the ink colour instead of the label colour.
    g.setFont (sans (caption.emphasised ? emphasisedCaptionHeight : captionHeight, 2, captionTracking));
    g.setColour (caption.emphasised ? ck::col::ink : ck::col::label);
    g.drawText (caption.text,
                juce::Rectangle<int> (caption.centreX - captionBoxHalfWidth,
                                      caption.centreY - caption.diameter / 2 - captionAboveKnob,
                                      2 * captionBoxHalfWidth, captionBoxHeight),
                juce::Justification::centred, false);
}

void paintLogo (juce::Graphics& g)
{
    juce::SharedResourcePointer<ck::Logo> logo;

    if (logo->drawable == nullptr)
        return;

    // The dark drawing is used only in the light theme and only when it exists; otherwise the main
    // drawing is used.
    const auto* drawing = ck::col::light && logo->dark != nullptr ? logo->dark.get() : logo->drawable.get();
    drawing->drawWithin (g, logoArea, juce::RectanglePlacement::centred, 1.0f);
}

void paintTitle (juce::Graphics& g, bool bottomUp)
{
    const auto title = fitTitle (titleFor (bottomUp));
    g.setColour (ck::col::ink);
    title.glyphs.draw (g, title.placement);
}

void paintBrandLine (juce::Graphics& g, const juce::String& versionText)
{
    const auto font = sans (brandHeight, 0, brandTracking);
    g.setFont (font);

    const std::pair<juce::String, juce::Colour> parts[] = {
        { "KWEP AUDIO", ck::col::label },
        { "DYNAMICS PROCESSOR", ck::col::legend },
        { versionText, ck::col::legend },
    };

    // Parts run left to right from x 95, each step being the measured width plus 12, so a longer
    // version text pushes nothing into overlap.
    auto x = brandX;

    for (const auto& [text, colour] : parts)
    {
        const auto width = font.getStringWidthFloat (text);
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (x, brandY, width + brandBoxPadding, brandRowHeight),
                    juce::Justification::centredLeft, false);
        x += width + brandGap;
    }
}

void paintMeters (juce::Graphics& g, const PanelValues& v)
{
    const auto alpha = v.compressorIn ? 1.0f : dimmedNeedleAlpha;

    // Each left meter's lamp lights only while the compressor is in and its lamp count is still
    // running; Top Down passes its gain reduction negated.
    if (v.bottomUp)
        ck::liftMeter (g, v.leftMeterArea, v.liftNeedleDb, v.compressorIn && v.liftLampTicks > 0, alpha);
    else
        ck::vuMeter (g, v.leftMeterArea, -v.grNeedleDb, v.compressorIn && v.grLampTicks > 0, alpha);

    ck::vuMeter (g, v.rightMeterArea, v.levelNeedleDb, v.peakLampTicks > 0, 1.0f);
}

void paintLadder (juce::Graphics& g, juce::Rectangle<float> area, const meters::LadderLevels& levels)
{
    g.setColour (ladderBackplate);
    g.fillRoundedRectangle (area.expanded (backplateMargin), backplateCorner);

    // Segment height is the area's height minus 11 gaps of 2, split over 12; the 168-high ladder
    // gives (168 - 22) / 12, about 12.17.
    const auto pitch = (area.getHeight() - segmentGap * (meters::ladderSegments - 1)) / meters::ladderSegments;

    for (int i = 0; i < meters::ladderSegments; ++i)
    {
        // Segment 0 is at the bottom, and segment i's bottom lies i heights and i gaps above the
        // area's bottom.
        const juce::Rectangle<float> segment (area.getX(), area.getBottom() - (float) (i + 1) * pitch - segmentGap * (float) i,
                                              area.getWidth(), pitch);
        // Segments 10 and 11, the top two, use the hot colour.
        const auto colour = i < meters::ladderSegments - meters::ladderHotSegments ? ck::col::warm : ck::col::hot;

        if (meters::ladderSegmentLit (levels, i))
        {
            g.setColour (colour.withAlpha (glowAlpha));
            g.fillRoundedRectangle (segment.expanded (glowMargin), glowCorner);
            g.setColour (colour);
        }
        else
        {
            g.setColour (colour.withAlpha (unlitAlpha));
        }

        g.fillRoundedRectangle (segment, segmentCorner);
    }
}

void paintMeterCaptions (juce::Graphics& g, const PanelValues& v)
{
    g.setFont (sans (meterCaptionHeight, 0, meterCaptionTracking));
    g.setColour (ck::col::label);

    // All three captions share one row under the left meter; in both layouts the meters share a
    // row.
    const auto y = v.leftMeterArea.getBottom() + meterCaptionGap;
    const auto row = [&] (float x, float width) { return juce::Rectangle<float> (x, y, width, meterCaptionRowHeight); };

    g.drawText (v.bottomUp ? "LIFT" : "GAIN REDUCTION", row (v.leftMeterArea.getX(), v.leftMeterArea.getWidth()),
                juce::Justification::centred, false);
    // The ladder's caption always reads IN, whichever signal the right meter shows.
    g.drawText ("IN", row (v.ladderArea.getCentreX() - ladderCaptionWidth / 2.0f, ladderCaptionWidth),
                juce::Justification::centred, false);
    g.drawText (v.meterShowsInput ? "INPUT" : "OUTPUT", row (v.rightMeterArea.getX(), v.rightMeterArea.getWidth()),
                juce::Justification::centred, false);
}

void paintBrackets (juce::Graphics& g, bool bottomUp)
{
    // The mode's four brackets are drawn first, then the two shared ones.
    for (const auto& b : bottomUp ? bottomUpBrackets : topDownBrackets)
        ck::bracket (g, b.area, b.caption);

    for (const auto& b : sharedBrackets)
        ck::bracket (g, b.area, b.caption);
}
} // namespace

const std::array<CaptionText, 8>& knobCaptionTexts (bool bottomUp)
{
    // Entries follow the knob order of the mode tables in panelLayout, and the emphasised sixth
    // entry is the knob placed with the larger 62 diameter.
    static const std::array<CaptionText, 8> topDown { { { "ATTACK", false }, { "RELEASE", false },
                                                        { "THRESHOLD", false }, { "MIX", false },
                                                        { "SC HPF", false }, { "WEIGHT", true },
                                                        { "INPUT", false }, { "OUTPUT", false } } };
    static const std::array<CaptionText, 8> bottomUpRow { { { "THRESHOLD", false }, { "FLOOR", false },
                                                            { "RANGE", false }, { "MIX", false },
                                                            { "DET HPF", false }, { "FOCUS", true },
                                                            { "INPUT", false }, { "OUTPUT", false } } };
    return bottomUp ? bottomUpRow : topDown;
}

juce::Rectangle<float> titleInkBounds (const juce::String& title)
{
    // Runs the same fitting as the paint does, so the returned box is where the title's ink lands.
    return fitTitle (title).ink;
}

void paintPanel (juce::Graphics& g, const PanelValues& v)
{
    // Applied before any ck::col colour is read, so the colours below follow v.bottomUp.
    ck::col::applyTheme (v.bottomUp);

    g.fillAll (ck::col::room);
    ck::cabinet (g, v.faceArea, cabinetCorner);

    // Later steps paint over earlier ones: the room and the cabinet go first, and the brackets go
    // last.
    for (const auto& caption : v.knobCaptions)
        paintKnobCaption (g, caption);

    paintLogo (g);
    paintTitle (g, v.bottomUp);
    paintBrandLine (g, v.versionText);
    paintMeters (g, v);
    paintLadder (g, v.ladderArea, v.ladder);
    paintMeterCaptions (g, v);
    paintBrackets (g, v.bottomUp);
}
} // namespace qn48ui
