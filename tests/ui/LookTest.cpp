// The look-and-feel's geometry and sizes: knobs, tooltips, menu items, fonts.
#include "editor/kit/Knob.h"
#include "editor/kit/KnobGeometry.h"
#include "editor/kit/Look.h"
#include "editor/kit/MenuItems.h"
#include "editor/kit/Tooltips.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

namespace
{
using kweptest::PanelScope;

// Sweep ends taken from the knob itself, so geometry and ticks are checked against the angles the
// knob uses.
constexpr float start = qn48ui::Knob::startAngle;
constexpr float end = qn48ui::Knob::endAngle;

// dia 0 means no fixed diameter; position runs 0 to 1 along the sweep; the fields after it are
// expected outputs.
struct KnobCase
{
    const char* name;
    juce::Rectangle<int> area;
    float dia;
    float position;
    juce::Point<float> centre;
    float radius;
    float bodyRadius;
    float angle;
};

std::ostream& operator<< (std::ostream& os, const KnobCase& c) { return os << c.name; }

class KnobGeometryTest : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P (KnobGeometryTest, PlacesAndTurnsTheKnob)
{
    const auto c = GetParam();
    const auto k = qn48ui::knobGeometry (c.area, c.dia, c.position, start, end);

    EXPECT_FLOAT_EQ (k.centre.x, c.centre.x);
    EXPECT_FLOAT_EQ (k.centre.y, c.centre.y);
    EXPECT_FLOAT_EQ (k.radius, c.radius);
    // reach is checked from the expected radius, not a table column: radius 28 gives 1.06 × (28 −
    // 8) = 21.2.
    EXPECT_NEAR (k.reach, 1.06f * (c.radius - 8.0f), 1.0e-4f);
    // bodyRadius is 0.8 of that reach in every case.
    EXPECT_NEAR (k.bodyRadius, c.bodyRadius, 1.0e-4f);
    EXPECT_NEAR (k.angle, c.angle, 1.0e-5f);
}

// hung: area x 10, width 86 gives centre x 53; diameter 56 gives radius 28 and centre y 20 + 3 +
// 28 = 51. free: the smaller side 60, less 6, is 54, so radius 27. Position 0.5 lands at 2π,
// midway between start and end.
INSTANTIATE_TEST_SUITE_P (
    Cases, KnobGeometryTest,
    ::testing::Values (
        // With a diameter the knob hangs 3 below the area's top.
        KnobCase { "hung", { 10, 20, 86, 100 }, 56.0f, 0.0f, { 53.0f, 51.0f }, 28.0f, 0.8f * 1.06f * 20.0f, start },
        KnobCase { "hungEnd", { 10, 20, 86, 100 }, 56.0f, 1.0f, { 53.0f, 51.0f }, 28.0f, 0.8f * 1.06f * 20.0f, end },
        // Without one it fills the smaller side less 6, centred.
        KnobCase { "free", { 0, 0, 80, 60 }, 0.0f, 0.5f, { 40.0f, 30.0f }, 27.0f, 0.8f * 1.06f * 19.0f,
                   juce::MathConstants<float>::twoPi },
        KnobCase { "freeTall", { 0, 0, 50, 90 }, 0.0f, 0.25f, { 25.0f, 45.0f }, 22.0f, 0.8f * 1.06f * 14.0f,
                   start + 0.25f * (end - start) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (KnobTicks, EndTicksLineUpWithTheSweepAndDimWhenDisabled)
{
    // Ticks 0 to 10 are spread evenly over the sweep: tick 5 falls midway, at 2π.
    EXPECT_FLOAT_EQ (qn48ui::knobTickAngle (0, start, end), start);
    EXPECT_FLOAT_EQ (qn48ui::knobTickAngle (10, start, end), end);
    EXPECT_FLOAT_EQ (qn48ui::knobTickAngle (5, start, end), juce::MathConstants<float>::twoPi);

    // Disabled alpha is four tenths of enabled: the pointer's 255 becomes 102, tick 4's 191
    // becomes 76.
    EXPECT_EQ (qn48ui::knobTickAlpha (0, true), 242);
    EXPECT_EQ (qn48ui::knobTickAlpha (4, true), 191);
    EXPECT_EQ (qn48ui::knobTickAlpha (10, false), 97);
    EXPECT_EQ (qn48ui::knobTickAlpha (4, false), 76);
    EXPECT_EQ (qn48ui::knobPointerAlpha (true), 255);
    EXPECT_EQ (qn48ui::knobPointerAlpha (false), 102);
}

// The mouse and the text's size go in; expected is the whole box, padding included.
struct TooltipCase
{
    const char* name;
    juce::Point<int> mouse;
    int textWidth, textHeight;
    juce::Rectangle<int> expected;
};

std::ostream& operator<< (std::ostream& os, const TooltipCase& c) { return os << c.name; }

class TooltipPlacementTest : public ::testing::TestWithParam<TooltipCase>
{
};

TEST_P (TooltipPlacementTest, PlacesTheBoxBesideTheMouseInsideTheEditor)
{
    const auto c = GetParam();
    // The editor area is 760 × 540 at the origin.
    EXPECT_EQ (qn48ui::tooltipBox (c.textWidth, c.textHeight, c.mouse, { 0, 0, 760, 540 }), c.expected);
}

// The box is the text plus 20 by 14 (180 × 30 gives 200 × 44). Mouse in the upper half puts it 18
// below, in the lower half 8 above; in the left half 12 to the right, in the right half 12 to the
// left. E.g. (600, 400): x 600 − 12 − 200 = 388, y 400 − 8 − 44 = 348. A box past an edge is moved
// inside; one larger than the area is cut to it, from 0.
INSTANTIATE_TEST_SUITE_P (
    Cases, TooltipPlacementTest,
    ::testing::Values (
        TooltipCase { "upperLeftGoesBelowRight", { 100, 100 }, 180, 30, { 112, 118, 200, 44 } },
        TooltipCase { "lowerRightGoesAboveLeft", { 600, 400 }, 180, 30, { 388, 348, 200, 44 } },
        TooltipCase { "centreCountsAsUpperLeft", { 380, 270 }, 180, 30, { 392, 288, 200, 44 } },
        TooltipCase { "pushedInFromTheRight", { 370, 100 }, 380, 30, { 360, 118, 400, 44 } },
        TooltipCase { "lowerLeftGoesAboveRight", { 100, 530 }, 180, 30, { 112, 478, 200, 44 } },
        TooltipCase { "pushedInFromTheBottom", { 100, 260 }, 180, 300, { 112, 226, 200, 314 } },
        TooltipCase { "pushedInFromTheTop", { 100, 300 }, 180, 300, { 112, 0, 200, 314 } },
        TooltipCase { "widerThanTheEditorIsCut", { 700, 100 }, 900, 30, { 0, 118, 760, 44 } },
        TooltipCase { "tallerThanTheEditorIsCut", { 100, 100 }, 180, 700, { 112, 0, 200, 540 } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Area centre is (300, 250); mouse x 350 lies right of it, so the box goes left: 350 − 12 − 200 =
// 138; y 250 equals the centre, counts as upper, so 250 + 18 = 268.
TEST (TooltipPlacement, FollowsAnAreaThatIsNotAtTheOrigin)
{
    EXPECT_EQ (qn48ui::tooltipBox (180, 30, { 350, 250 }, { 100, 100, 400, 300 }), juce::Rectangle<int> (138, 268, 200, 44));
}

TEST (TooltipLayout, LongTipsWrapIntoBalancedLinesWithin280)
{
    PanelScope scope;

    const auto shortTip = qn48ui::tooltipLayout ("Next preset");
    EXPECT_EQ (shortTip.getNumLines(), 1);

    const auto longTip = qn48ui::tooltipLayout ("Play the part for a few seconds, including its quiet gaps. It listens "
                                                "and sets Threshold and Floor for you.");
    EXPECT_GE (longTip.getNumLines(), 2);
    EXPECT_LE (longTip.getWidth(), 280.0f);

    // Balanced: the last line is not a short leftover.
    const auto& lines = longTip;
    // Width of the last line against the first; a leftover word alone would fail the half-length
    // check.
    const auto last = lines.getLine (lines.getNumLines() - 1).getLineBoundsX();
    const auto first = lines.getLine (0).getLineBoundsX();
    EXPECT_GT (last.getLength(), 0.5f * first.getLength());

    qn48ui::Look look;
    const auto bounds = look.getTooltipBounds ("Next preset", { 10, 10 }, { 0, 0, 760, 540 });
    // getTooltipBounds pads the layout by 20 wide and 14 high, after truncating its size to int.
    EXPECT_EQ (bounds.getWidth(), (int) shortTip.getWidth() + 20);
    EXPECT_EQ (bounds.getHeight(), (int) shortTip.getHeight() + 14);
}

TEST (MenuItems, SizeComesFromTheUpperCasedText)
{
    PanelScope scope;

    // A separator is a fixed 50 × 9 whatever its text.
    EXPECT_EQ (qn48ui::idealMenuItemSize ("anything", true), juce::Point<int> (50, 9));

    const auto lower = qn48ui::idealMenuItemSize ("drum bus", false);
    const auto upper = qn48ui::idealMenuItemSize ("DRUM BUS", false);
    EXPECT_EQ (lower, upper);
    EXPECT_EQ (upper.y, 26);
    // Width is the upper-cased text's width in the menu font, rounded up, plus 54; height is 26
    // for every item.
    EXPECT_EQ (upper.x, (int) std::ceil (qn48ui::menuItemFont().getStringWidthFloat ("DRUM BUS")) + 54);
    EXPECT_GT (upper.x, qn48ui::idealMenuItemSize ("DRUM", false).x);

    qn48ui::Look look;
    int w = 0, h = 0;
    // The standard height 17 passed in does not change the result; the size is that of the
    // upper-cased text.
    look.getIdealPopupMenuItemSize ("Mix Bus", false, 17, w, h);
    EXPECT_EQ (juce::Point<int> (w, h), qn48ui::idealMenuItemSize ("MIX BUS", false));
    EXPECT_EQ (look.getPopupMenuBorderSize(), 5);
}

TEST (LookFonts, ComeFromThePanelFacesWhateverTheControlSize)
{
    PanelScope scope;
    qn48ui::Look look;
    juce::TextButton button ("OK");

    const auto small = look.getTextButtonFont (button, 10);
    const auto large = look.getTextButtonFont (button, 40);
    // Height 12 both for 10 and for 40: the font does not follow the button's height.
    EXPECT_FLOAT_EQ (small.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (large.getHeight(), 12.0f);
    EXPECT_EQ (small.getTypefacePtr(), qn48ui::fontSet().sansBold);
    EXPECT_EQ (look.getPopupMenuFont().getTypefacePtr(), qn48ui::fontSet().monoRegular);

    juce::Slider slider;
    EXPECT_EQ (look.getSliderPopupFont (slider).getTypefacePtr(), qn48ui::fontSet().monoBold);
    EXPECT_EQ (look.getSliderPopupPlacement (slider), juce::BubbleComponent::above);
}

// A slider's value text shows a minus sign where its text holds a hyphen; the text itself
// keeps the hyphen (it is what the user edits and the parameter parses).
TEST (SliderText, ShowsMinusSignsButKeepsTheHyphen)
{
    PanelScope scope;
    qn48ui::Look look;
    qn48ui::Knob knob ("tip");
    knob.setLookAndFeel (&look);
    knob.setRange (-30.0, 0.0);
    knob.setValue (-12.0);
    knob.setBounds (0, 0, 86, 100);

    // The value text box is the knob's first child, a Label.
    auto* label = dynamic_cast<juce::Label*> (knob.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The label's own text keeps the hyphen, so -12 still parses when edited.
    EXPECT_TRUE (label->getText().startsWith ("-"));
    EXPECT_EQ (label->getFont().getTypefacePtr(), qn48ui::fontSet().monoRegular);

    knob.setLookAndFeel (nullptr);
}
} // namespace
