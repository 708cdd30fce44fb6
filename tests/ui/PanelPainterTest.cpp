// The panel painter draws both themes from plain values; the renders go to the gallery for a
// person to look at, and a few pixel checks hold where a fault would show.
#include "editor/PanelPainter.h"
#include "editor/panel/Palette.h"
#include "tests/support/GalleryFiles.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

namespace
{
using qn48ui::PanelValues;

constexpr int panelWidth = 760;
constexpr int panelHeight = 540;

// The knob row as the layout places it: centre x and diameter per column.
constexpr int columnX[] = { 62, 146, 230, 314, 446, 530, 614, 698 };
constexpr int columnDiameter[] = { 54, 54, 54, 50, 50, 62, 54, 54 };

PanelValues panelValues (bool bottomUp)
{
    PanelValues v;
    v.bottomUp = bottomUp;

    const auto y = bottomUp ? 226.0f : 26.0f;
    v.faceArea = { 4, 4, 752, 532 };
    v.leftMeterArea = { 60, y, 300, 188 };
    v.ladderArea = { 371, y + 10, 18, 168 };
    v.rightMeterArea = { 400, y, 300, 188 };

    const auto& texts = qn48ui::knobCaptionTexts (bottomUp);

    for (size_t i = 0; i < v.knobCaptions.size(); ++i)
        v.knobCaptions[i] = { texts[i].text, columnX[i], bottomUp ? 80 : 292, columnDiameter[i], texts[i].emphasised };

    v.versionText = "V1.0.0";
    return v;
}

// Audio flowing: needles off their rests, lamps lit, the ladder half up with a hold above.
PanelValues withAudio (PanelValues v)
{
    v.grNeedleDb = 6.0f;
    v.liftNeedleDb = 8.0f;
    v.levelNeedleDb = -3.0f;
    v.grLampTicks = 12;
    v.liftLampTicks = 12;
    v.peakLampTicks = 12;
    v.ladder = qn48ui::meters::ladderLevels (-20.0f, -4.0f, true);
    return v;
}

juce::Image render (const PanelValues& values)
{
    return kweptest::paintImage (panelWidth, panelHeight, [&] (juce::Graphics& g) { qn48ui::paintPanel (g, values); });
}

bool sameImages (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The centre of ladder segment i (0 at the bottom).
juce::Point<int> segmentCentre (const PanelValues& v, int i)
{
    const auto a = v.ladderArea;
    const auto pitch = (a.getHeight() - 22.0f) / 12.0f;
    return { (int) a.getCentreX(), (int) (a.getBottom() - (float) (i + 1) * pitch - 2.0f * (float) i + pitch / 2.0f) };
}

class PanelPainting : public ::testing::TestWithParam<bool>
{
protected:
    bool bottomUp() const { return GetParam(); }

    kweptest::PanelScope scope;
};

TEST_P (PanelPainting, RendersTheModesPanelToTheGallery)
{
    const auto values = withAudio (panelValues (bottomUp()));
    const auto image = render (values);

    EXPECT_EQ (ck::col::light, bottomUp());
    kweptest::saveToGallery (image, bottomUp() ? "panel_bottom_up" : "panel_top_down");

    // The room shows outside the cabinet face.
    EXPECT_EQ (kweptest::opaquePixel (image, 1, 1), ck::col::room);
}

TEST_P (PanelPainting, LadderLightsItsSegmentsOnlyWhileAudioIsPresent)
{
    auto values = panelValues (bottomUp());
    values.ladder = qn48ui::meters::ladderLevels (3.0f, 3.0f, true);
    const auto full = render (values);

    for (int i = 0; i < 12; ++i)
    {
        const auto p = segmentCentre (values, i);
        EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (full, p.x, p.y), i < 10 ? ck::col::warm : ck::col::hot), 2)
            << "segment " << i;
    }

    values.ladder = qn48ui::meters::ladderLevels (3.0f, 3.0f, false);
    const auto dark = render (values);

    for (int i = 0; i < 12; ++i)
    {
        const auto p = segmentCentre (values, i);
        EXPECT_GT (kweptest::colourDistance (kweptest::opaquePixel (dark, p.x, p.y), ck::col::warm), 100) << "segment " << i;
    }

    // Three lit and the hold at the seventh.
    values.ladder = { 3, 7 };
    const auto held = render (values);

    for (int i = 0; i < 12; ++i)
    {
        const auto p = segmentCentre (values, i);
        const auto lit = i < 3 || i == 6;
        EXPECT_EQ (kweptest::colourDistance (kweptest::opaquePixel (held, p.x, p.y), ck::col::warm) <= 2, lit) << "segment " << i;
    }
}

TEST_P (PanelPainting, CompressorOutDimsTheLeftNeedleAndKeepsItsLampDarkButLeavesTheRightMeter)
{
    auto values = withAudio (panelValues (bottomUp()));
    values.compressorIn = false;
    const auto outWithLamp = render (values);

    values.grLampTicks = values.liftLampTicks = 0;
    const auto outWithoutLamp = render (values);

    auto in = withAudio (panelValues (bottomUp()));
    const auto inWithLamp = render (in);

    const auto left = values.leftMeterArea.toNearestInt();
    const auto right = values.rightMeterArea.toNearestInt();
    EXPECT_TRUE (sameImages (outWithLamp, outWithoutLamp, left));
    EXPECT_FALSE (sameImages (outWithLamp, inWithLamp, left));
    EXPECT_TRUE (sameImages (outWithLamp, inWithLamp, right));
}

// The title as the user sees it: letters in the ink colour filling the box from (94, 472.5),
// 17.2 high and as wide as titleInkBounds says, with none of that colour just around it.
TEST_P (PanelPainting, TitleInkFillsItsBoxAndNothingAroundIt)
{
    const auto image = render (panelValues (bottomUp()));
    const auto title = bottomUp() ? "UPWARD COMPRESSOR" : "COMPRESSOR";
    const juce::Rectangle<float> box (94.0f, 472.5f, qn48ui::titleInkBounds (title).getWidth(), 17.2f);

    // Pixels of (nearly) full ink; the edges of the letters are blended with the face.
    const auto ink = kweptest::boundsOfPixelsNear (image, box.expanded (4.0f).getSmallestIntegerContainer(), ck::col::ink, 24);
    ASSERT_FALSE (ink.isEmpty()) << "no title ink near " << box.toString();

    EXPECT_NEAR (ink.getX(), box.getX(), 1.0f) << ink.toString();
    EXPECT_NEAR (ink.getY(), box.getY(), 1.0f) << ink.toString();
    EXPECT_NEAR (ink.getRight(), box.getRight(), 1.0f) << ink.toString();
    EXPECT_NEAR (ink.getBottom(), box.getBottom(), 1.0f) << ink.toString();
}

INSTANTIATE_TEST_SUITE_P (Modes, PanelPainting, ::testing::Values (false, true),
                          [] (const auto& instance) { return instance.param ? "BottomUp" : "TopDown"; });

TEST (PanelTitle, InkIsSeventeenPointTwoHighAndAtMost186Wide)
{
    kweptest::PanelScope scope;

    struct Case { const char* title; bool squeezed; };
    const Case cases[] = { { "COMPRESSOR", false }, { "UPWARD COMPRESSOR WITH A MUCH LONGER NAME", true } };

    for (const auto& c : cases)
    {
        const auto ink = qn48ui::titleInkBounds (c.title);
        EXPECT_NEAR (ink.getHeight(), 17.2f, 0.05f) << c.title;

        if (c.squeezed)
            EXPECT_NEAR (ink.getWidth(), 186.0f, 0.01f) << c.title;
        else
            EXPECT_LT (ink.getWidth(), 186.0f) << c.title;
    }
}
} // namespace
