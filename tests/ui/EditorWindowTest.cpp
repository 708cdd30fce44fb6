// The editor window: the size it opens with, the width it keeps in the plug-in state, the
// scaling of the panel, the limits and the aspect ratio; and what it is made of.
#include "tests/support/EditorHarness.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using Editor = QN48AudioProcessorEditor;

// stored is the width held in the plug-in state; width and height are the size the editor must
// open with.
struct OpeningCase
{
    int stored;
    int width, height;
};

// Gives gtest a readable description of each case.
std::ostream& operator<< (std::ostream& os, const OpeningCase& c) { return os << "stored width " << c.stored; }

class EditorOpening : public ::testing::TestWithParam<OpeningCase>
{
};

TEST_P (EditorOpening, OpensAtTheStoredWidthWithinLimitsAndStoresWhatItOpenedWith)
{
    const auto c = GetParam();
    // The harness opens the editor with the given stored width.
    kweptest::EditorHarness harness (c.stored);
    auto& editor = harness.editor();

    // 0 and -5 open at the 760 x 540 default; 300 is raised to the 570 minimum and 2000 lowered to
    // the 1520 maximum; 1000 gives 1000 x 540 / 760 = 710.5, which rounds to 711.
    EXPECT_EQ (editor.getWidth(), c.width);
    EXPECT_EQ (editor.getHeight(), c.height);
    // The width that is stored back is the one the editor opened with, so a stored 300 comes back
    // as 570.
    EXPECT_EQ (harness.processor().uiWidth.load(), c.width);
}

// 589 x 540 / 760 = 418.5: the half goes to the even height.
INSTANTIATE_TEST_SUITE_P (StoredWidths, EditorOpening,
                          ::testing::Values (OpeningCase { 0, 760, 540 }, OpeningCase { -5, 760, 540 },
                                             OpeningCase { 300, 570, 405 }, OpeningCase { 2000, 1520, 1080 },
                                             OpeningCase { 1000, 1000, 711 }, OpeningCase { 589, 589, 418 }),
                          [] (const auto& testCase) { return kweptest::testName ("stored_" + std::to_string (testCase.param.stored)); });

struct ResizeCase
{
    int width, height;
    // scale is width / 760, e.g. 570 / 760 = 0.75.
    float scale;
};

std::ostream& operator<< (std::ostream& os, const ResizeCase& c) { return os << c.width << " x " << c.height; }

class EditorResize : public ::testing::TestWithParam<ResizeCase>
{
};

TEST_P (EditorResize, ScalesThePanelByTheWidthAndStoresIt)
{
    const auto c = GetParam();
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();

    editor.setSize (c.width, c.height);

    // The transform must be a uniform scale with no shear, the same factor on both axes.
    const auto transform = editor.content.getTransform();
    EXPECT_FLOAT_EQ (transform.mat00, c.scale);
    EXPECT_FLOAT_EQ (transform.mat11, c.scale);
    EXPECT_FLOAT_EQ (transform.mat01, 0.0f);
    EXPECT_FLOAT_EQ (transform.mat10, 0.0f);
    // Content keeps its 760 x 540 design size; only its bounds in the parent, after the transform,
    // fill the window.
    EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 760, 540));
    EXPECT_EQ (editor.content.getBoundsInParent(), juce::Rectangle<int> (0, 0, c.width, c.height));
    EXPECT_EQ (harness.processor().uiWidth.load(), c.width);
}

INSTANTIATE_TEST_SUITE_P (Widths, EditorResize,
                          ::testing::Values (ResizeCase { 570, 405, 0.75f }, ResizeCase { 760, 540, 1.0f },
                                             ResizeCase { 1520, 1080, 2.0f }),
                          [] (const auto& testCase) { return "w" + std::to_string (testCase.param.width); });

TEST (EditorSize, ANewEditorOpensAtTheWidthTheLastOneWasResizedTo)
{
    kweptest::EditorHarness harness;
    harness.editor().setSize (1000, 711);
    // reopen builds a new editor, which must pick up the width the first one stored.
    harness.reopen();

    EXPECT_EQ (harness.editor().getBounds(), juce::Rectangle<int> (0, 0, 1000, 711));
}

// What a host's drag asks for is bent to the panel's proportions and to the limits.
TEST (EditorSize, TheConstrainerKeepsTheAspectRatioAndTheLimits)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 760.0 / 540.0);

    const auto constrained = [&] (juce::Rectangle<int> wanted)
    {
        // checkBounds changes wanted in place; the flags stretch the bottom and right edges, as a
        // drag of the bottom-right corner would, within a 4000 x 4000 limit.
        constrainer->checkBounds (wanted, editor.getBounds(), { 0, 0, 4000, 4000 }, false, false, true, true);
        return wanted;
    };

    // One request too tall and one too wide must both come back within 0.01 of the 760:540 ratio.
    for (const auto& wanted : { juce::Rectangle<int> (0, 0, 900, 900), juce::Rectangle<int> (0, 0, 1200, 300) })
    {
        const auto got = constrained (wanted);
        EXPECT_NEAR ((double) got.getWidth() / got.getHeight(), 760.0 / 540.0, 0.01) << got.toString();
    }

    // Requests above the maximum width come back as 1520, and those below the minimum as 570.
    EXPECT_EQ (constrained ({ 0, 0, 3000, 2132 }).getWidth(), 1520);
    EXPECT_EQ (constrained ({ 0, 0, 100, 71 }).getWidth(), 570);
}

// The panel stays hidden until the tick opens it; the window paints its own background.
TEST (EditorConstruction, StartsWithThePanelHiddenTheTimerRunningAndTheKeyboardWanted)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();

    EXPECT_FALSE (editor.content.isVisible());
    EXPECT_FALSE (editor.panelShown);
    EXPECT_TRUE (editor.isTimerRunning());
    // 1000 / 60 is integer division, so the expected interval is 16 ms.
    EXPECT_EQ (editor.getTimerInterval(), 1000 / 60);
    EXPECT_TRUE (editor.getWantsKeyboardFocus());
    // The editor uses its own look member as its look-and-feel.
    EXPECT_EQ (&editor.getLookAndFeel(), &editor.look);
    EXPECT_EQ (editor.content.getParentComponent(), &editor);
}

// Controls take no keyboard focus when clicked, so the undo keys keep reaching the window;
// a knob's value field is the exception.
TEST (EditorConstruction, NoControlButATextFieldTakesTheFocusWhenClicked)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();

    // A std::function rather than a plain lambda, so that visit can call itself on each child.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        // Text editors are the only components allowed to take focus when clicked.
        if (dynamic_cast<juce::TextEditor*> (&c) == nullptr)
        {
            EXPECT_FALSE (c.getMouseClickGrabsKeyboardFocus()) << c.getName() << " " << typeid (c).name();
        }

        for (auto* child : c.getChildren())
            visit (*child);
    };

    visit (editor);
}

TEST (EditorConstruction, EveryKnobIsAttachedWithItsDefaultOnDoubleClickAndItsName)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();
    auto& p = harness.processor();

    // Each knob paired with the ID of the parameter it must be attached to.
    const std::pair<qn48ui::Knob*, const char*> knobs[] {
        { &editor.inputKnob, "input" }, { &editor.weightKnob, "weight" }, { &editor.outputKnob, "output" },
        { &editor.attackKnob, "attack" }, { &editor.releaseKnob, "release" }, { &editor.sidechainKnob, "sidechain" },
        { &editor.mixKnob, "mix" }, { &editor.thresholdKnob, "threshold" },
        { &editor.upThresholdKnob, "upThreshold" }, { &editor.upFloorKnob, "upFloor" },
        { &editor.upRangeKnob, "upRange" }, { &editor.upRatioKnob, "upRatio" }, { &editor.upFocusKnob, "upFocus" },
        { &editor.upReleaseKnob, "upRelease" }, { &editor.upHpfKnob, "upHpf" }, { &editor.upMixKnob, "upMix" },
    };

    for (const auto& [knob, id] : knobs)
    {
        // Dereferenced without a check: every ID in the list must exist in the parameter tree.
        auto& parameter = *p.apvts.getParameter (id);
        SCOPED_TRACE (id);
        EXPECT_TRUE (knob->isDoubleClickReturnEnabled());
        // The parameter's default is normalised, so it is converted to the real range before it is
        // compared with the knob's value.
        EXPECT_DOUBLE_EQ (knob->getDoubleClickReturnValue(), parameter.convertFrom0to1 (parameter.getDefaultValue()));
        EXPECT_EQ (knob->getTitle(), parameter.getName (32));
        EXPECT_DOUBLE_EQ (knob->getValue(), p.apvts.getRawParameterValue (id)->load());

        // The attachment follows the parameter.
        parameter.setValueNotifyingHost (0.25f);
        EXPECT_NEAR (knob->getValue(), parameter.convertFrom0to1 (0.25f), 1.0e-4);
    }
}

// Alt-click stands in for Option-click: like a double-click it returns the knob to its
// parameter's default, as one gesture.
TEST (EditorConstruction, AltClickAndDoubleClickReturnAKnobToItsDefaultInOneGesture)
{
    kweptest::EditorHarness harness;
    auto& knob = harness.editor().thresholdKnob;
    // harness() on the harness gives the parameter helpers; threshold is the parameter the knob is
    // attached to.
    auto& threshold = harness.harness().parameter ("threshold");
    const auto centre = knob.getLocalBounds().getCentre().toFloat();

    // Round 0 sends an alt plus left-button mouse-down, round 1 a double-click with a click count
    // of 2.
    for (const auto click : { 0, 1 })
    {
        // The value is reset to -30 before each round, so both paths start from the same value.
        harness.harness().set ("threshold", -30.0f);
        // The recorder is made after that set, so only the click's gesture is counted.
        kweptest::GestureRecorder recorder (harness.processor());

        if (click == 0)
            knob.mouseDown (kweptest::mouseAt (knob, centre, juce::ModifierKeys (juce::ModifierKeys::altModifier
                                                                                | juce::ModifierKeys::leftButtonModifier)));
        else
            knob.mouseDoubleClick (kweptest::mouseAt (knob, centre, {}, false, 2));

        EXPECT_FLOAT_EQ (threshold.getValue(), threshold.getDefaultValue());
        const auto summary = recorder.summaryOf (threshold);
        // Exactly one begin and one end, and no value change outside them: the reset arrives as a
        // single gesture.
        EXPECT_EQ (summary.begins, 1);
        EXPECT_EQ (summary.ends, 1);
        EXPECT_EQ (summary.valuesOutsideGesture, 0);
    }
}

// The graph, its layer keys and the meter-source keys are made and wired but never shown;
// four more are on the panel but always hidden.
TEST (EditorConstruction, WhatIsNeverShown)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();

    // These four components exist and are wired but are never added to a parent.
    for (juce::Component* c : { (juce::Component*) &editor.display, (juce::Component*) &editor.layerSelector,
                                (juce::Component*) &editor.outKey, (juce::Component*) &editor.inKey })
        EXPECT_EQ (c->getParentComponent(), nullptr);

    for (juce::Component* c : { (juce::Component*) &editor.harmonicPrint, (juce::Component*) &editor.linkGlyph,
                                (juce::Component*) &editor.upRatioKnob, (juce::Component*) &editor.upReleaseKnob })
    {
        // These four are children of content but stay hidden.
        EXPECT_EQ (c->getParentComponent(), &editor.content);
        EXPECT_FALSE (c->isVisible());
    }

    // The off-panel display is still bound to the input and threshold parameters.
    EXPECT_EQ (editor.display.inputParameter, harness.processor().apvts.getParameter ("input"));
    EXPECT_EQ (editor.display.thresholdParameter, harness.processor().apvts.getParameter ("threshold"));
}

TEST (EditorConstruction, TooltipsOfTheKeysAndTheWindow)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();

    EXPECT_EQ (editor.prevKey.getTooltip(), "Previous preset");
    EXPECT_EQ (editor.nextKey.getTooltip(), "Next preset");
    EXPECT_EQ (editor.presetWindow.getTooltip(),
               "Presets: starting points for each source. Input and Output are left alone.");
    EXPECT_EQ (editor.presetWindow.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (editor.bottomUpKey.getTooltip(),
               "Bottom Up: brings the quiet parts up and leaves the loud ones alone (upward compression).\n"
               "Switching starts it from scratch: settings don't carry over between Top Down and Bottom Up.");

    // Every key in upRatioKeys carries the same tooltip.
    for (auto& key : editor.upRatioKeys)
        EXPECT_EQ (key.getTooltip(), "How hard it lifts below the Threshold. 1:1.5 is gentle; 1:4 is strong.");
}

TEST (EditorConstruction, OpeningAndClosingMarkTheTraceAndTheLastMarkIsFullyDestroyed)
{
    kweptest::EditorHarness harness;
    // The editor is closed before the trace is read, so the closing and destruction lines are in
    // it.
    harness.close();
    const auto lines = harness.traceLines();

    // Matches a line by its ending after two spaces, so whatever precedes the text is ignored; a
    // missing line yields -1.
    const auto indexOf = [&] (const juce::String& text)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].endsWith ("  " + text))
                return i;

        return -1;
    };

    const auto starts = indexOf ("editor: constructor body starts");
    const auto done = indexOf ("editor: constructor done");
    const auto closed = indexOf ("editor: closed");
    const auto gone = indexOf ("editor: fully destroyed");
    // If the first mark is missing, the whole trace is printed and the remaining checks are
    // skipped.
    ASSERT_GE (starts, 0) << lines.joinIntoString ("\n");
    EXPECT_LT (starts, done);
    EXPECT_LT (done, closed);
    EXPECT_LT (closed, gone);
    // The destruction mark must be the trace's last line: nothing is logged after it.
    EXPECT_EQ (gone, lines.size() - 1);
}
} // namespace
