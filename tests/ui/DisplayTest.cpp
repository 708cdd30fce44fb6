// The gain-reduction graph: scales, labels, texts, and its two drags as parameter gestures.
#include "editor/kit/Display.h"
#include "processor/ParameterIds.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
namespace graph = qn48ui::graph;
using kweptest::mouseAt;

// The plot's bottom edge is y 210 and its right edge x 390; every expected coordinate below is
// read against these edges.
const juce::Rectangle<float> plot = graph::plotAreaFor (400.0f, 230.0f);  // 40, 10, 350, 200

TEST (GraphScales, PlotAndScalesSpanTheirRanges)
{
    EXPECT_EQ (plot, juce::Rectangle<float> (40.0f, 10.0f, 350.0f, 200.0f));

    // levelY maps +6 dB to the top and -42 dB to the bottom, 48 dB over 200 px, and pins values
    // outside that span to the edges. For example, -18 dB is 24 dB under the top, half the span,
    // so y = 10 + 100 = 110.
    EXPECT_FLOAT_EQ (graph::levelY (plot, 6.0f), 10.0f);
    EXPECT_FLOAT_EQ (graph::levelY (plot, 20.0f), 10.0f);
    EXPECT_FLOAT_EQ (graph::levelY (plot, -42.0f), 210.0f);
    EXPECT_FLOAT_EQ (graph::levelY (plot, -120.0f), 210.0f);
    EXPECT_FLOAT_EQ (graph::levelY (plot, -18.0f), 110.0f);

    // The gain-reduction scale is pinned the same way: -1 dB and 40 dB land on the edges, and 12
    // dB of reduction sits on the middle row, y 110.
    EXPECT_FLOAT_EQ (graph::grY (plot, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ (graph::grY (plot, 12.0f), 110.0f);
    EXPECT_FLOAT_EQ (graph::grY (plot, 40.0f), 210.0f);

    // Sample 0 sits on the left edge and sample 359 on the right, so the 360 samples are spaced
    // 350 / 359 px apart.
    EXPECT_FLOAT_EQ (graph::sampleX (plot, 0), 40.0f);
    EXPECT_FLOAT_EQ (graph::sampleX (plot, 359), 390.0f);
}

// One threshold, and whether each grid label (at 0, -12, -24 and -36 dB) should still be drawn
// beside its tag.
struct LabelCase
{
    float threshold;
    bool shown0, shown12, shown24, shown36;
};

// Gives each parameterised case a readable name in failure messages.
std::ostream& operator<< (std::ostream& os, const LabelCase& c)
{
    return os << "threshold " << kweptest::decimal (c.threshold) << " dB";
}

class GridLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

// A label gives way when the threshold tag lies near it. At -10 the tag is 2 dB from -12, and at
// -4 it is 4 dB from 0, so those labels go. At -18 it lies 6 dB from both -12 and -24 and leaves
// all four labels.
TEST_P (GridLabelTest, LabelsGiveWayToTheThresholdTag)
{
    const auto c = GetParam();
    EXPECT_EQ (graph::gridLabelShown (0.0f, c.threshold), c.shown0);
    EXPECT_EQ (graph::gridLabelShown (-12.0f, c.threshold), c.shown12);
    EXPECT_EQ (graph::gridLabelShown (-24.0f, c.threshold), c.shown24);
    EXPECT_EQ (graph::gridLabelShown (-36.0f, c.threshold), c.shown36);
}

INSTANTIATE_TEST_SUITE_P (Thresholds, GridLabelTest,
                          ::testing::Values (LabelCase { -12.0f, true, false, true, true },
                                             LabelCase { -10.0f, true, false, true, true },
                                             LabelCase { -18.0f, true, true, true, true },
                                             LabelCase { -4.0f, false, true, true, true },
                                             LabelCase { -3.0f, false, true, true, true }));

TEST (GraphScales, ThresholdDragIsAbsoluteInHalfDecibels)
{
    // The drag reads the levelY scale, then clamps to 0 to -30 dB and rounds to half decibels. For
    // example, y 62 is 0.26 of the height: 6 - 0.26 × 48 = -6.48, which rounds to -6.5. At y 10 it
    // reads +6 and clamps to 0; at y 210 it reads -42 and clamps to -30.
    EXPECT_FLOAT_EQ (graph::thresholdForDragY (plot, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ (graph::thresholdForDragY (plot, -50.0f), 0.0f);
    EXPECT_FLOAT_EQ (graph::thresholdForDragY (plot, 210.0f), -30.0f);
    EXPECT_FLOAT_EQ (graph::thresholdForDragY (plot, 10.0f + 0.26f * 200.0f), -6.5f);

    // A plot without height counts as one pixel high.
    const juce::Rectangle<float> flat (40.0f, 10.0f, 350.0f, 0.0f);
    // With the height taken as 1, 0.25 px below the top is a quarter of the scale: 6 - 0.25 × 48 =
    // -6.
    EXPECT_FLOAT_EQ (graph::thresholdForDragY (flat, 10.25f), -6.0f);
}

TEST (GraphScales, InputDragIsRelativeAndLimited)
{
    // The input moves by the vertical travel from the first y to the second, at 48 dB per plot
    // height, and stays within ±24 dB. 50 px up from y 150 adds 12 dB; 200 px up would add 48 and
    // stops at 24; 200 px down from -20 stops at -24. With the last flag set, the same 200 px give
    // only 12 dB.
    EXPECT_FLOAT_EQ (graph::inputAfterDrag (plot, 0.0f, 150.0f, 100.0f, false), 12.0f);
    EXPECT_FLOAT_EQ (graph::inputAfterDrag (plot, 0.0f, 210.0f, 10.0f, false), 24.0f);
    EXPECT_FLOAT_EQ (graph::inputAfterDrag (plot, 0.0f, 210.0f, 10.0f, true), 12.0f);
    EXPECT_FLOAT_EQ (graph::inputAfterDrag (plot, -20.0f, 10.0f, 210.0f, false), -24.0f);
}

TEST (GraphTexts, ReadoutTagAndStatus)
{
    // U+2212 is the typographic minus sign, which the texts use for negative values instead of a
    // hyphen.
    const auto minus = juce::String::charToString (0x2212);

    // Positive readouts carry a plus sign and zero carries none; each readout keeps one decimal.
    EXPECT_EQ (graph::inputReadout (3.5f), "INPUT  +3.5 dB");
    EXPECT_EQ (graph::inputReadout (0.0f), "INPUT  0.0 dB");
    EXPECT_EQ (graph::inputReadout (-6.0f), "INPUT  " + minus + "6.0 dB");
    // The tag drops the half decibel: -6.5 dB shows as −6.
    EXPECT_EQ (graph::thresholdTag (-6.5f), minus + "6");
    EXPECT_EQ (graph::thresholdTag (0.0f), "0");

    // The first flag overrides the others. With it off, a false second flag gives the waiting
    // text, and the second and third flags both on leave no status at all.
    EXPECT_EQ (graph::statusText (true, false, false), "BYPASSED");
    EXPECT_EQ (graph::statusText (false, false, false), "WAITING FOR AUDIO");
    EXPECT_EQ (graph::statusText (false, true, false), juce::String::fromUTF8 ("COMPRESSOR OUT  \xc2\xb7  WEIGHT STILL SHAPING"));
    EXPECT_EQ (graph::statusText (false, true, true), juce::String());
}

TEST (GraphScales, GainReductionTraceFadesInAndSilenceIsNotDrawn)
{
    // Small amounts draw nothing (0.05 and 0 both give 0), 0.3 gives half opacity, and 3 is fully
    // opaque.
    EXPECT_FLOAT_EQ (graph::grTraceOpacity (0.3f), 0.5f);
    EXPECT_FLOAT_EQ (graph::grTraceOpacity (0.05f), 0.0f);
    EXPECT_FLOAT_EQ (graph::grTraceOpacity (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (graph::grTraceOpacity (3.0f), 1.0f);

    // The cut-off for drawing a level trace lies between -41.5 and -41.4 dB, just above the -42 dB
    // floor of the level scale.
    EXPECT_FALSE (graph::traceHasLevel (-41.5f));
    EXPECT_TRUE (graph::traceHasLevel (-41.4f));
}

class DisplayDrags : public ::testing::Test
{
protected:
    DisplayDrags()
    {
        display.inputParameter = &input;
        display.thresholdParameter = &threshold;
        display.setSize (400, 230);
        // -12 dB puts the threshold line at 10 + 18 / 48 × 200 = 85, the y the drag tests press
        // near.
        display.thresholdDb = -12.0f;  // line at y 85
    }

    // Plain values in dB read back through the harness, so the expectations below can be written
    // in decibels.
    float plainThreshold() const { return harness.get (qn48::ids::threshold); }
    float plainInput() const { return harness.get (qn48::ids::input); }

    // Members are built in declaration order and destroyed in reverse. The harness exists before
    // the two parameter references bound from it, and the display, declared last, is destroyed
    // before the parameters it points at.
    kweptest::PanelScope scope;
    kweptest::ProcessorHarness harness;
    juce::RangedAudioParameter& input = harness.parameter (qn48::ids::input);
    juce::RangedAudioParameter& threshold = harness.parameter (qn48::ids::threshold);
    qn48ui::Display display;
};

TEST_F (DisplayDrags, ThresholdLineDragSetsAbsoluteValuesInOneGesture)
{
    // The recorder is made before the press so that the gesture's begin is counted.
    kweptest::GestureRecorder recorder (harness.processor());

    // x 10 lies left of the plot, where the tag sits; y 80 is 5 px above the line and still counts
    // as near.
    EXPECT_TRUE (display.nearThresholdLine ({ 10.0f, 80.0f }));  // over the tag
    display.mouseDown (mouseAt (display, { 200.0f, 85.0f }));
    EXPECT_TRUE (display.draggingThreshold);

    // y 62 reads -6.5 dB, as in the scale test; y 500 is far below the plot and clamps to -30.
    display.mouseDrag (mouseAt (display, { 200.0f, 10.0f + 0.26f * 200.0f }, {}, true));
    EXPECT_NEAR (plainThreshold(), -6.5f, 1.0e-4f);
    display.mouseDrag (mouseAt (display, { 200.0f, 500.0f }, {}, true));
    EXPECT_NEAR (plainThreshold(), -30.0f, 1.0e-4f);

    display.mouseUp (mouseAt (display, { 200.0f, 500.0f }, {}, true));
    EXPECT_FALSE (display.draggingThreshold);
    // Both drags fall inside the one gesture opened at the press and closed at the release.
    EXPECT_EQ (recorder.summaryOf (threshold).begins, 1);
    EXPECT_EQ (recorder.summaryOf (threshold).ends, 1);
    EXPECT_EQ (recorder.summaryOf (threshold).valuesOutsideGesture, 0);
}

TEST_F (DisplayDrags, WithTheCompressorOutTheLineCannotBeGrabbed)
{
    // With the compressor out, the line at 85 cannot be grabbed even 3 px away, so the press falls
    // through to an input drag.
    display.compressorIn = false;
    EXPECT_FALSE (display.nearThresholdLine ({ 200.0f, 82.0f }));

    display.mouseDown (mouseAt (display, { 200.0f, 82.0f }));
    EXPECT_FALSE (display.draggingThreshold);
    EXPECT_TRUE (display.draggingInput);
    display.mouseUp (mouseAt (display, { 200.0f, 82.0f }));
}

TEST_F (DisplayDrags, PlotDragDrivesTheInputRelatively)
{
    kweptest::GestureRecorder recorder (harness.processor());

    // y 180 is far from the threshold line at 85, so the press starts an input drag.
    display.mouseDown (mouseAt (display, { 200.0f, 180.0f }));
    ASSERT_TRUE (display.draggingInput);
    // 50 px up adds 12 dB.
    display.mouseDrag (mouseAt (display, { 200.0f, 130.0f }, {}, true));
    EXPECT_NEAR (plainInput(), 12.0f, 0.05f);
    // With Shift held, the next 100 px add 6 dB, a quarter of the 24 dB they would otherwise give.
    // The travel is counted from y 130, not from the press, so 12 + 6 = 18.
    display.mouseDrag (mouseAt (display, { 200.0f, 30.0f }, juce::ModifierKeys::shiftModifier, true));
    EXPECT_NEAR (plainInput(), 18.0f, 0.05f);
    display.mouseUp (mouseAt (display, { 200.0f, 30.0f }, {}, true));

    EXPECT_FALSE (display.draggingInput);
    EXPECT_EQ (recorder.summaryOf (input).begins, 1);
    EXPECT_EQ (recorder.summaryOf (input).ends, 1);
    EXPECT_EQ (recorder.summaryOf (input).valuesOutsideGesture, 0);
}

// The framework calls mouseDoubleClick after the second press, whose mouseDown already opened
// a drag gesture: the reset must join that gesture, not nest a second one inside it.
TEST_F (DisplayDrags, DoubleClickResetsInsideTheOpenDragGesture)
{
    // Non-default starting values make the reset visible.
    harness.set (qn48::ids::threshold, -20.0f);
    harness.set (qn48::ids::input, 6.0f);

    for (auto* parameter : { &threshold, &input })
    {
        kweptest::GestureRecorder recorder (harness.processor());
        // y 82 grabs the threshold line and y 180 starts an input drag.
        const auto at = parameter == &threshold ? juce::Point<float> (200.0f, 82.0f) : juce::Point<float> (200.0f, 180.0f);

        display.mouseDown (mouseAt (display, at));
        display.mouseUp (mouseAt (display, at));
        // The second press carries a click count of 2 and opens the drag gesture that the
        // double-click must join.
        display.mouseDown (mouseAt (display, at, {}, false, 2));
        display.mouseDoubleClick (mouseAt (display, at, {}, false, 2));
        display.mouseUp (mouseAt (display, at, {}, false, 2));

        // A deepest of 1 means the reset never nested a gesture; the two begins and ends are those
        // of the two presses.
        EXPECT_EQ (recorder.summaryOf (*parameter).deepest, 1);
        EXPECT_EQ (recorder.summaryOf (*parameter).begins, 2);
        EXPECT_EQ (recorder.summaryOf (*parameter).ends, 2);
        EXPECT_EQ (recorder.summaryOf (*parameter).valuesOutsideGesture, 0);
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
    }

    // The double-clicks also leave the display's dragInputDb at 0.
    EXPECT_FLOAT_EQ (display.dragInputDb, 0.0f);
}

TEST_F (DisplayDrags, DoubleClickWithoutAnOpenDragIsAGestureOfItsOwn)
{
    harness.set (qn48::ids::threshold, -20.0f);
    kweptest::GestureRecorder recorder (harness.processor());

    // No press came first, so the double-click opens and closes a gesture of its own.
    display.mouseDoubleClick (mouseAt (display, { 200.0f, 82.0f }, {}, false, 2));
    EXPECT_EQ (recorder.summaryOf (threshold).begins, 1);
    EXPECT_EQ (recorder.summaryOf (threshold).ends, 1);
    // The reset lands the threshold on -3 dB.
    EXPECT_NEAR (plainThreshold(), -3.0f, 1.0e-4f);
}
} // namespace
