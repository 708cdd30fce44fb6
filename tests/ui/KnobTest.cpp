// The knob's feel: a fixed drag length, a Shift fine mode, ends that stop.
#include "editor/kit/Knob.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using kweptest::mouseAt;

class KnobDrag : public ::testing::Test
{
protected:
    KnobDrag()
    {
        knob.setRange (0.0, 1.0);
        knob.setBounds (0, 0, 86, 100);
    }

    // One press, one move by dy (up is negative), one release.
    double drag (float dy, juce::ModifierKeys mods = {})
    {
        const juce::Point<float> from (43.0f, 40.0f);
        knob.mouseDown (mouseAt (knob, from, mods));
        knob.mouseDrag (mouseAt (knob, from.translated (0.0f, dy), mods, true));
        knob.mouseUp (mouseAt (knob, from.translated (0.0f, dy), mods, true));
        return knob.getValue();
    }

    kweptest::PanelScope scope;
    qn48ui::Knob knob { "Tip" };
};

TEST_F (KnobDrag, TwoHundredTwentyPixelsUpCoverTheRange)
{
    knob.setValue (0.0);
    EXPECT_NEAR (drag (-220.0f), 1.0, 1.0e-9);

    knob.setValue (0.0);
    EXPECT_NEAR (drag (-110.0f), 0.5, 1.0e-9);
}

TEST_F (KnobDrag, StopsAtEitherEndWithoutWrapping)
{
    knob.setValue (0.9);
    EXPECT_DOUBLE_EQ (drag (-400.0f), 1.0);

    knob.setValue (0.1);
    EXPECT_DOUBLE_EQ (drag (400.0f), 0.0);
}

// With Shift the drag runs in velocity mode: a single 220-pixel move is capped at the
// top speed, 0.2 x 0.6 of the range.
TEST_F (KnobDrag, ShiftDragMovesByTheVelocityRule)
{
    knob.setValue (0.0);
    EXPECT_NEAR (drag (-220.0f, juce::ModifierKeys::shiftModifier), 0.12, 1.0e-6);
}

TEST (KnobSetup, SweepsTwoHundredSeventyDegreesThroughTwelveOClock)
{
    qn48ui::Knob knob ("Output trim, after the gain mode.");
    const auto rotary = knob.getRotaryParameters();

    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.926991f);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.639380f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.isTextBoxEditable());
    EXPECT_EQ (knob.getTooltip(), "Output trim, after the gain mode.");
}

// The knob builds its value text anew on every look-and-feel change, colour change and text
// box style change; the new one reports its closing as the first did.
TEST (KnobTextBox, ReportsItsClosingAfterEveryRebuild)
{
    kweptest::PanelScope scope;
    juce::LookAndFeel_V4 otherLook;
    qn48ui::Knob knob { "Tip" };
    knob.setBounds (0, 0, 86, 100);
    knob.addToDesktop (0);   // a field takes the focus as it opens: only on the screen
    knob.setVisible (true);
    auto closings = 0;
    knob.onTextBoxClosed = [&closings] { ++closings; };

    const std::pair<const char*, std::function<void()>> rebuilds[] = {
        { "as built", [] {} },
        { "another look-and-feel", [&] { knob.setLookAndFeel (&otherLook); } },
        { "a colour change", [&] { knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red); } },
        { "a new text box style", [&] { knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20); } },
    };

    for (const auto& [name, rebuild] : rebuilds)
    {
        SCOPED_TRACE (name);
        rebuild();
        const auto before = closings;
        knob.showTextBox();
        knob.hideTextBox (false);
        EXPECT_EQ (closings, before + 1);
    }

    knob.setLookAndFeel (nullptr);
}
} // namespace
