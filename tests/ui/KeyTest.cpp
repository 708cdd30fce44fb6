// The panel key: cap and lip geometry, caption fitting and colour, lamp and arrow drawing.
#include "editor/panel/Key.h"
#include "editor/panel/Palette.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using kweptest::PanelScope;

// Each case holds the expected body offset from the rectangle's top, the expected body height
// (which the lip shares), and how far the lip extends below the body.
struct GeometryCase
{
    float height;
    bool down;
    float bodyTop;
    float bodyHeight;
    float lipShowing;  // how far the lip's bottom lies below the body's
};

std::ostream& operator<< (std::ostream& os, const GeometryCase& c)
{
    return os << "height " << kweptest::decimal (c.height) << (c.down ? ", down" : ", up");
}

class KeyGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P (KeyGeometryTest, CapSinksOverAFixedLip)
{
    const auto c = GetParam();
    // The key rectangle is at (10, 20) with width 60, so the expected x and y values below are
    // offsets from those numbers.
    const auto g = ck::keyGeometry ({ 10.0f, 20.0f, 60.0f, c.height }, c.down);

    // The body is inset by half a unit on each side: 10 + 0.5 and 60 - 1.
    EXPECT_FLOAT_EQ (g.body.getX(), 10.5f);
    EXPECT_FLOAT_EQ (g.body.getWidth(), 59.0f);
    EXPECT_FLOAT_EQ (g.body.getY(), 20.0f + c.bodyTop);
    EXPECT_FLOAT_EQ (g.body.getHeight(), c.bodyHeight);
    // The lip stays at y 22 for every case while the body drops by 1 when pressed, so the visible
    // lip shrinks from 1.5 to 0.5.
    EXPECT_FLOAT_EQ (g.lip.getY(), 22.0f);
    EXPECT_FLOAT_EQ (g.lip.getHeight(), c.bodyHeight);
    EXPECT_FLOAT_EQ (g.lip.getBottom() - g.body.getBottom(), c.lipShowing);
}

// At height 22 the body is 19.5 high. For heights 2 and 0 the body height is 0 rather than
// negative, and the offsets stay the same as for the full-height key.
INSTANTIATE_TEST_SUITE_P (Heights, KeyGeometryTest,
                          ::testing::Values (GeometryCase { 22.0f, false, 0.5f, 19.5f, 1.5f },
                                             GeometryCase { 22.0f, true, 1.5f, 19.5f, 0.5f },
                                             GeometryCase { 2.0f, false, 0.5f, 0.0f, 1.5f },
                                             GeometryCase { 0.0f, true, 1.5f, 0.0f, 0.5f }));

TEST (KeyCaption, FitsAtItsScaledSizeOrShrinksToTheSmallestHeight)
{
    PanelScope scope;

    // With a wide area, the caption keeps its size scaled by 1.18, so 9.5 gives 11.21.
    EXPECT_FLOAT_EQ (ck::fitKeyCaption ("FAST", 9.5f, 200.0f).getHeight(), 9.5f * 1.18f);

    // A caption that cannot fit stops shrinking at or below 8, but above 8 - 0.59 = 7.41.
    const auto squeezed = ck::fitKeyCaption ("A CAPTION FAR TOO LONG FOR ITS KEY", 9.5f, 20.0f);
    EXPECT_LE (squeezed.getHeight(), 8.0f);
    EXPECT_GT (squeezed.getHeight(), 8.0f - 0.5f * 1.18f);

    const auto fitted = ck::fitKeyCaption ("BOTTOM UP", 9.5f, 40.0f);
    EXPECT_LT (fitted.getHeight(), 9.5f * 1.18f);
    // Either the caption fits in 40, or it has already hit the smallest height.
    EXPECT_TRUE (fitted.getStringWidthFloat ("BOTTOM UP") <= 40.0f || fitted.getHeight() <= 8.0f);
}

// The panel's keys at their laid-out widths: every caption fits beside its lamp (a caption
// that does not fit loses its last letters, as text drawn without an ellipsis does).
TEST (KeyCaption, CaptionsOfThisPanelFitTheirKeys)
{
    PanelScope scope;

    const struct
    {
        const char* caption;
        float keyWidth;
        float captionSize;
    } keys[] {
        { "TOP DOWN", 118.0f, 9.5f }, { "BOTTOM UP", 118.0f, 9.5f }, { "LEARN", 84.0f, 9.5f },
        { "1:1.5", 52.0f, 9.5f },     { "1:4", 52.0f, 9.5f },        { "FAST", 54.0f, 9.5f },
        { "AUTO", 54.0f, 9.5f },      { "IN", 84.0f, 8.5f },
    };

    for (const auto& key : keys)
    {
        // The caption area: the cap less 10 each side, less 10 for the lamp.
        const auto area = key.keyWidth - 1.0f - 20.0f - 10.0f;
        const auto font = ck::fitKeyCaption (key.caption, key.captionSize, area);
        EXPECT_LE (font.getStringWidthFloat (key.caption), area) << key.caption;
    }
}

TEST (KeyCaption, ColourFollowsHoverAndEnabledStateAndTheTheme)
{
    PanelScope scope;

    EXPECT_EQ (ck::keyCaptionColour (false, true), ck::col::legend);
    EXPECT_EQ (ck::keyCaptionColour (true, true), ck::col::ink);
    EXPECT_EQ (ck::keyCaptionColour (true, false).getARGB(), 0xffdfe4eau);

    // After switching to the light theme, the same calls are compared against the light palette
    // entries.
    scope.setLight (true);
    EXPECT_EQ (ck::keyCaptionColour (true, false), ck::col::label);
    EXPECT_EQ (ck::keyCaptionColour (false, false), ck::col::legend);
}

// The lamp sits 13 right of the cap's left edge, at its middle.
juce::Colour lampPixel (bool hasLed, bool lit, int arrow)
{
    const auto image = kweptest::paintImage (100, 22, [&] (juce::Graphics& g)
    {
        ck::Key::paintKey (g, { 0.0f, 0.0f, 100.0f, 22.0f }, "KEY", false, false, true, hasLed, lit, arrow, 9.5f, ck::col::led);
    });
    // Pixel (14, 10) sits on the lamp at the middle of the 22-high key.
    return kweptest::opaquePixel (image, 14, 10);
}

TEST (KeyDrawing, LitLampGlowsUnlitLampIsDarkAndArrowKeysHaveNone)
{
    PanelScope scope;

    EXPECT_LE (kweptest::colourDistance (lampPixel (true, true, 0), ck::col::led), 40);
    EXPECT_LE (kweptest::colourDistance (lampPixel (true, false, 0), ck::col::ledOff), 12);

    const auto arrowKey = lampPixel (true, true, 1);
    // The arrow key's pixel must be far from the lit lamp and also different from the unlit one,
    // showing that an arrow key draws no lamp even when asked for a lit one.
    EXPECT_GT (kweptest::colourDistance (arrowKey, ck::col::led), 100);
    EXPECT_GT (kweptest::colourDistance (arrowKey, ck::col::ledOff), 8);
}

TEST (KeyDrawing, WithoutALitPredicateTheLampFollowsTheToggleState)
{
    PanelScope scope;
    ck::Key key ("LEARN", true, 0);
    key.setSize (100, 22);

    key.setToggleState (true, juce::dontSendNotification);
    EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (kweptest::snapshot (key), 14, 10), ck::col::led), 40);

    key.setToggleState (false, juce::dontSendNotification);
    EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (kweptest::snapshot (key), 14, 10), ck::col::ledOff), 12);

    // Once the lit predicate is set, it decides the lamp, so the lamp glows even though the toggle
    // state is still false.
    key.lit = [] { return true; };
    EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (kweptest::snapshot (key), 14, 10), ck::col::led), 40);
}
} // namespace
