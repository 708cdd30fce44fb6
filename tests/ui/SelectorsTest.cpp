// Segment strips, the choice and layer selectors, the harmonic meter and the link glyph.
#include "editor/kit/HarmonicPrint.h"
#include "editor/kit/LinkGlyph.h"
#include "editor/kit/Segments.h"
#include "editor/kit/Selectors.h"
#include "editor/panel/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using kweptest::mouseAt;

TEST (SegmentLayout, DividesTheStripIntoEqualKeys)
{
    // 186 wide with 3 keys and 3 px gaps: (186 − 2 × 3) / 3 = 60 per key, and 63 from one key's
    // start to the next.
    const auto tall = qn48ui::segmentLayout ({ 0.0f, 0.0f, 186.0f, 22.0f }, 3);
    EXPECT_FLOAT_EQ (tall.gap, 3.0f);
    EXPECT_FLOAT_EQ (tall.width, 60.0f);
    EXPECT_FLOAT_EQ (tall.pitch, 63.0f);
    EXPECT_FLOAT_EQ (tall.bodyWidth, 59.0f);
    EXPECT_FLOAT_EQ (tall.bodyHeight, 19.5f);
    // At 22 high, each key keeps 10 px for its lamp; at 16 high the lamp space drops to zero.
    EXPECT_FLOAT_EQ (tall.lampSpace, 10.0f);

    const auto taller = qn48ui::segmentLayout ({ 0.0f, 0.0f, 230.0f, 24.0f }, 5);
    // Five keys in 230 with 5 px gaps: (230 − 4 × 5) / 5 = 42.
    EXPECT_FLOAT_EQ (taller.gap, 5.0f);
    EXPECT_FLOAT_EQ (taller.width, 42.0f);

    EXPECT_FLOAT_EQ (qn48ui::segmentLayout ({ 0.0f, 0.0f, 186.0f, 16.0f }, 3).lampSpace, 0.0f);
}

// One x position, a strip width and a key count, with the index expected under that position.
struct IndexCase
{
    float x, width;
    int count, expected;
};

// Names each case in gtest's failure output.
std::ostream& operator<< (std::ostream& os, const IndexCase& c)
{
    return os << "x " << kweptest::decimal (c.x) << ", width " << kweptest::decimal (c.width) << ", " << c.count << " segments";
}

class SegmentIndexTest : public ::testing::TestWithParam<IndexCase>
{
};

TEST_P (SegmentIndexTest, FindsTheSegmentUnderX)
{
    const auto c = GetParam();
    EXPECT_EQ (qn48ui::segmentIndex (c.x, c.width, c.count), c.expected);
}

// The cases fit an equal split of the whole width with the gaps included: x × count / width,
// rounded down. So 61.5 × 3 / 186 ≈ 0.99 gives 0, and 62 × 3 / 186 = 1.0 gives 1. Positions
// outside clamp to the end keys. Zero or negative width, or no keys, gives −1.
INSTANTIATE_TEST_SUITE_P (Cases, SegmentIndexTest,
                          ::testing::Values (IndexCase { 0.0f, 186.0f, 3, 0 },
                                             IndexCase { 61.5f, 186.0f, 3, 0 },    // in the gap after key 0
                                             IndexCase { 62.0f, 186.0f, 3, 1 },    // in the gap before key 1
                                             IndexCase { 123.9f, 186.0f, 3, 1 },
                                             IndexCase { 185.9f, 186.0f, 3, 2 },
                                             IndexCase { -40.0f, 186.0f, 3, 0 },   // outside: the nearest end
                                             IndexCase { 500.0f, 186.0f, 3, 2 },
                                             IndexCase { 10.0f, 0.0f, 3, -1 },     // no width: no segment
                                             IndexCase { 10.0f, -20.0f, 3, -1 },
                                             IndexCase { 10.0f, 186.0f, 0, -1 }));

// The panel's strips at their laid-out widths, 22 high (with lamps): every caption fits its
// key beside the lamp without dropping below the smallest readable size.
TEST (SegmentCaption, CaptionsOfThisPanelFitTheirKeys)
{
    kweptest::PanelScope scope;

    const struct
    {
        float width;
        juce::StringArray captions;
    } strips[] {
        { 186.0f, { "WARM", "NEUTRAL", "BITE" } },
        { 162.0f, { "WARM", "NEUTRAL", "BITE" } },
        { 230.0f, { "2:1", "4:1", "8:1", "20:1", "SLAM" } },
        { 146.0f, { "OFF", "LINK", "AUTO" } },
    };

    // Each strip is laid out at its panel width and 22 high. Every caption is then fitted to its
    // key's body beside the lamp.
    for (const auto& strip : strips)
    {
        const auto layout = qn48ui::segmentLayout ({ 0.0f, 0.0f, strip.width, 22.0f }, strip.captions.size());

        for (const auto& caption : strip.captions)
        {
            const auto font = qn48ui::fitSegmentCaption (caption, layout.bodyWidth, layout.lampSpace);
            EXPECT_GT (font.getHeight(), 8.0f) << caption << " in " << strip.width;
            // A caption plus the lamp space must leave at least 10 px of the body free, at a font
            // taller than 8 px.
            EXPECT_LE (qn48ui::segmentCaptionWidth (caption, font) + layout.lampSpace, layout.bodyWidth - 10.0f)
                << caption << " in " << strip.width;
        }
    }

    // SLAM in a 42.6 body with a 10 px lamp gets 9.44. A caption that cannot fit may shrink to 8
    // or below.
    EXPECT_FLOAT_EQ (qn48ui::fitSegmentCaption ("SLAM", 42.6f, 10.0f).getHeight(), 9.44f);
    EXPECT_LE (qn48ui::fitSegmentCaption ("MUCH TOO LONG A CAPTION", 30.0f, 10.0f).getHeight(), 8.0f);
}

TEST (SegmentDrawing, DimmedStripIsDrawnAtReducedOpacityAndEmptyStripNotAtAll)
{
    kweptest::PanelScope scope;
    const juce::StringArray captions { "A", "B", "C" };
    // Paints three keys into a 186 × 22 image, with the given dimmed flag.
    const auto draw = [&] (bool dimmed)
    {
        return kweptest::paintImage (186, 22, [&] (juce::Graphics& g)
        {
            qn48ui::paintSegments (g, { 0.0f, 0.0f, 186.0f, 22.0f }, captions, [] (int i) { return i == 1; }, -1, dimmed);
        });
    };

    // Pixel (30, 11) lies inside key 0. It is fully opaque when not dimmed; dimmed, it drops to
    // about 0.45 × 255 ≈ 115.
    EXPECT_EQ (draw (false).getPixelAt (30, 11).getAlpha(), 255);
    EXPECT_NEAR (draw (true).getPixelAt (30, 11).getAlpha(), 0.45 * 255, 2.0);

    const auto empty = kweptest::paintImage (50, 22, [] (juce::Graphics& g)
    {
        // With no captions, nothing near black is painted, even though the callback returns true
        // for every index.
        qn48ui::paintSegments (g, { 0.0f, 0.0f, 50.0f, 22.0f }, {}, [] (int) { return true; }, -1, false);
    });
    EXPECT_FALSE (kweptest::anyPixelNear (empty, empty.getBounds(), juce::Colours::black, 255, 1));
}

TEST (SegmentDrawing, AsksEachSegmentOnceInOrder)
{
    kweptest::PanelScope scope;
    std::vector<int> asked;
    kweptest::paintImage (186, 22, [&] (juce::Graphics& g)
    {
        qn48ui::paintSegments (g, { 0.0f, 0.0f, 186.0f, 22.0f }, { "A", "B", "C" },
                               [&] (int i) { asked.push_back (i); return false; }, -1, false);
    });
    // The per-segment callback runs exactly once per key, in index order.
    EXPECT_EQ (asked, (std::vector<int> { 0, 1, 2 }));
}

// Fixture with a panel scope and a processor harness, so the selectors work on real parameters.
class SelectorOnParameter : public ::testing::Test
{
protected:
    kweptest::PanelScope scope;
    kweptest::ProcessorHarness harness;
};

TEST_F (SelectorOnParameter, ClickSelectsInOneGestureAlsoInAGap)
{
    auto& colour = harness.parameter (qn48::ids::colour);
    qn48ui::ChoiceSelector selector (colour, { "WARM", "NEUTRAL", "BITE" }, "Character");
    selector.setSize (186, 22);
    // The selector starts on index 1 and takes its title from the parameter name, limited to 32
    // characters.
    EXPECT_EQ (selector.selectedIndex, 1);
    EXPECT_EQ (selector.getTitle(), colour.getName (32));

    kweptest::GestureRecorder recorder (harness.processor());
    // x = 10 lies in key 0: 10 × 3 / 186 ≈ 0.16.
    selector.mouseDown (mouseAt (selector, { 10.0f, 5.0f }));
    EXPECT_EQ (harness.get (qn48::ids::colour), 0.0f);
    EXPECT_EQ (selector.selectedIndex, 0);

    // 124.5 × 3 / 186 ≈ 2.01, so this click selects key 2 even though it lands in a gap.
    selector.mouseDown (mouseAt (selector, { 124.5f, 5.0f }));  // the gap between keys 1 and 2
    EXPECT_EQ (harness.get (qn48::ids::colour), 2.0f);
    // Two clicks make two gestures, with every value change between a begin and an end.
    EXPECT_EQ (recorder.summaryOf (colour).begins, 2);
    EXPECT_EQ (recorder.summaryOf (colour).ends, 2);
    EXPECT_EQ (recorder.summaryOf (colour).valuesOutsideGesture, 0);

    // A strip laid out without width selects nothing.
    selector.setSize (0, 22);
    selector.mouseDown (mouseAt (selector, { 0.0f, 5.0f }));
    // At zero width the click changes nothing and begins no gesture.
    EXPECT_EQ (harness.get (qn48::ids::colour), 2.0f);
    EXPECT_EQ (recorder.summaryOf (colour).begins, 2);
}

TEST_F (SelectorOnParameter, FollowsTheParameterAndTracksHover)
{
    qn48ui::ChoiceSelector selector (harness.parameter (qn48::ids::colour), { "WARM", "NEUTRAL", "BITE" }, "Character");
    selector.setSize (186, 22);

    // The selector follows changes made to the parameter itself, not only its own clicks.
    harness.set (qn48::ids::colour, 0.0f);
    EXPECT_EQ (selector.selectedIndex, 0);

    selector.mouseMove (mouseAt (selector, { 150.0f, 5.0f }));
    // 150 × 3 / 186 ≈ 2.4, which gives key 2; leaving the strip resets hover to −1.
    EXPECT_EQ (selector.hoverIndex, 2);
    selector.mouseExit (mouseAt (selector, { 300.0f, 5.0f }));
    EXPECT_EQ (selector.hoverIndex, -1);
}

TEST (LayerSelector, TogglesEachLayerAndTellsItsOwner)
{
    // On a 120 × 16 strip, a click at x = 50 toggles layer 1 only, and onChange fires once per
    // click.
    qn48ui::LayerSelector layers;
    layers.setSize (120, 16);
    int changes = 0;
    layers.onChange = [&] { ++changes; };

    layers.mouseDown (mouseAt (layers, { 50.0f, 4.0f }));
    EXPECT_TRUE (layers.layerOn[0]);
    EXPECT_FALSE (layers.layerOn[1]);
    EXPECT_TRUE (layers.layerOn[2]);

    // A second click at the same point turns layer 1 back on.
    layers.mouseDown (mouseAt (layers, { 50.0f, 4.0f }));
    EXPECT_TRUE (layers.layerOn[1]);
    EXPECT_EQ (changes, 2);
}

// A level in dB and the number of LEDs expected to light at it.
struct LitCase
{
    float db;
    int lit;
};

std::ostream& operator<< (std::ostream& os, const LitCase& c) { return os << kweptest::decimal (c.db) << " dB"; }

class HarmonicLedsTest : public ::testing::TestWithParam<LitCase>
{
};

TEST_P (HarmonicLedsTest, LightsInProportionBetweenMinus60AndMinus15)
{
    // Twelve LEDs span the 45 dB from −60 to −15. −37.5 is halfway and lights 6; −56 is 4 dB up
    // and lights 1. Below −60 none light; above −15 all 12 do.
    EXPECT_EQ (qn48ui::harmonicLitCount (GetParam().db), GetParam().lit);
}

INSTANTIATE_TEST_SUITE_P (Levels, HarmonicLedsTest,
                          ::testing::Values (LitCase { -120.0f, 0 }, LitCase { -60.0f, 0 }, LitCase { -37.5f, 6 },
                                             LitCase { -15.0f, 12 }, LitCase { 6.0f, 12 }, LitCase { -56.0f, 1 }));

TEST_F (SelectorOnParameter, LinkGlyphSwitchesLinkOnAndAnyLinkedModeOff)
{
    auto& gainMode = harness.parameter (qn48::ids::gainMode);
    qn48ui::LinkGlyph glyph (gainMode);
    glyph.setSize (40, 30);
    EXPECT_EQ (glyph.modeIndex, 2);  // Auto by default

    kweptest::GestureRecorder recorder (harness.processor());
    // Each release inside the glyph is one gesture: mode 2 goes to 0, then 0 goes to 1, then 1
    // goes back to 0.
    glyph.mouseUp (mouseAt (glyph, { 20.0f, 15.0f }));
    EXPECT_EQ (harness.get (qn48::ids::gainMode), 0.0f);
    EXPECT_EQ (glyph.modeIndex, 0);

    glyph.mouseUp (mouseAt (glyph, { 20.0f, 15.0f }));
    EXPECT_EQ (harness.get (qn48::ids::gainMode), 1.0f);

    glyph.mouseUp (mouseAt (glyph, { 20.0f, 15.0f }));
    EXPECT_EQ (harness.get (qn48::ids::gainMode), 0.0f);
    EXPECT_EQ (recorder.summaryOf (gainMode).begins, 3);
    EXPECT_EQ (recorder.summaryOf (gainMode).ends, 3);

    // A press dragged off the glyph before release does not toggle.
    glyph.mouseUp (mouseAt (glyph, { 40.0f, 15.0f }, {}, true));
    glyph.mouseUp (mouseAt (glyph, { 20.0f, -1.0f }, {}, true));
    // Neither release outside the glyph, at x = 40 on the 40-wide glyph or at y = −1, changed the
    // mode or began a gesture.
    EXPECT_EQ (harness.get (qn48::ids::gainMode), 0.0f);
    EXPECT_EQ (recorder.summaryOf (gainMode).begins, 3);
}
} // namespace
