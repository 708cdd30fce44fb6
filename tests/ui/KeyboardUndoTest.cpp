// Keyboard undo and redo in the editor window: which chords act, which pass on, and the
// undo of a knob drag whose step has not been recorded yet.
#include "processor/ParameterIds.h"
#include "tests/support/EditorHarness.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/UndoCommit.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = qn48::ids;

// Expected outcome of one chord: it passes on untouched, undoes the recorded step, or redoes it.
enum class Effect
{
    none,
    undo,
    redo
};

// One table row: the key code and modifier flags sent to the editor, and the effect they must
// have; name labels the case.
struct ChordCase
{
    const char* name;
    int keyCode;
    int modifiers;
    Effect effect;
};

// Prints only the name, so gtest's parameter output and failure messages show the case label
// instead of the struct's raw bytes.
std::ostream& operator<< (std::ostream& os, const ChordCase& c) { return os << c.name; }

// Held as plain ints so table rows can combine flags with |, e.g. command | shift for the redo
// chord.
constexpr int command = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

class KeyboardUndo : public ::testing::TestWithParam<ChordCase>
{
protected:
    // One recorded step: threshold from its default to -10 dB.
    void recordOneStep()
    {
        // A full begin, set and end gesture is what the parameter undo records as one step;
        // waitForUndoCommit then blocks until that step is committed, so the key press finds it in
        // the history.
        auto& threshold = harness.harness().parameter (ids::threshold);
        threshold.beginChangeGesture();
        threshold.setValueNotifyingHost (threshold.convertTo0to1 (editedDb));
        threshold.endChangeGesture();
        ASSERT_TRUE (kweptest::waitForUndoCommit (*harness.processor().paramUndo));
    }

    float thresholdDb() { return harness.harness().get (ids::threshold); }

    // Converted with convertTo0to1 before being set, so the parameter ends at exactly -10 dB.
    static constexpr float editedDb = -10.0f;
    kweptest::EditorHarness harness;
};

TEST_P (KeyboardUndo, OnlyCommandZAndShiftCommandZActAndAreConsumed)
{
    const auto c = GetParam();
    const auto defaultDb = thresholdDb();
    recordOneStep();

    // A redo needs an undone step: this undo puts the threshold back at its default, and
    // Shift-Command-Z must then bring back -10 dB.
    if (c.effect == Effect::redo)
    {
        ASSERT_TRUE (harness.processor().paramUndo->undo());
    }

    // Read after any undo above, so the none cases compare with the state the key actually met.
    const auto before = thresholdDb();
    // keyPressed returns true when the editor consumes the key; false lets the chord reach the
    // host.
    const auto consumed = harness.editor().keyPressed (juce::KeyPress (c.keyCode, juce::ModifierKeys (c.modifiers), 0));

    // Consumed exactly when the chord acts: e.g. PlainZ must return false and leave the threshold
    // where it was.
    EXPECT_EQ (consumed, c.effect != Effect::none);

    switch (c.effect)
    {
        case Effect::none: EXPECT_FLOAT_EQ (thresholdDb(), before); break;
        case Effect::undo: EXPECT_FLOAT_EQ (thresholdDb(), defaultDb); break;
        case Effect::redo: EXPECT_FLOAT_EQ (thresholdDb(), editedDb); break;
    }
}

// On Linux the framework reports Control as Command, so Control-Z is Command-Z here.
INSTANTIATE_TEST_SUITE_P (
    Chords, KeyboardUndo,
    ::testing::Values (ChordCase { "CtrlZ", 'z', command, Effect::undo },
                       ChordCase { "CtrlZCapsLock", 'Z', command, Effect::undo },
                       ChordCase { "ShiftCtrlZ", 'Z', command | shift, Effect::redo },
                       ChordCase { "PlainZ", 'z', 0, Effect::none },
                       ChordCase { "ShiftZ", 'Z', shift, Effect::none },
                       ChordCase { "CtrlY", 'y', command, Effect::none },
                       ChordCase { "AltCtrlZ", 'z', command | alt, Effect::none },
                       ChordCase { "AltShiftCtrlZ", 'z', command | shift | alt, Effect::none },
                       ChordCase { "AltZ", 'z', alt, Effect::none },
                       ChordCase { "CtrlLeftArrow", juce::KeyPress::leftKey, command, Effect::none }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// With an empty history both chords are still consumed, and each leaves a trace line noting there
// was nothing to do.
TEST (KeyboardUndoMarks, NothingToUndoOrRedoIsConsumedAndMarked)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys (command), 0)));
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys (command | shift), 0)));

    const auto lines = harness.traceLines();
    // Guards the size() - 2 index used below.
    ASSERT_GE (lines.size(), 2);
    EXPECT_TRUE (lines[lines.size() - 2].endsWith ("  undo (nothing to undo)")) << lines[lines.size() - 2];
    EXPECT_TRUE (lines[lines.size() - 1].endsWith ("  redo (nothing to redo)")) << lines[lines.size() - 1];
}

TEST (KeyboardUndoMarks, AStepUndoneAndRedoneIsMarkedPlainly)
{
    kweptest::EditorHarness harness;
    // set changes attack without a gesture, so the mix gesture is the only step; the undo and redo
    // each find it and their trace lines carry no note.
    harness.harness().set (ids::attack, 20.0f);   // a host change is no step
    auto& mix = harness.harness().parameter (ids::mix);
    mix.beginChangeGesture();
    mix.setValueNotifyingHost (0.3f);
    mix.endChangeGesture();

    auto& editor = harness.editor();
    editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys (command), 0));
    editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys (command | shift), 0));

    const auto lines = harness.traceLines();
    EXPECT_TRUE (lines[lines.size() - 2].endsWith ("  undo"));
    EXPECT_TRUE (lines[lines.size() - 1].endsWith ("  redo"));
}

// The drag's step is still waiting for its posted commit when the key arrives.
TEST (KeyboardUndoDrag, CommandZRightAfterAKnobDragRestoresTheValue)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();
    auto& knob = editor.thresholdKnob;
    const auto before = harness.harness().get (ids::threshold);

    // Pressed centred, 20 px below the knob's top, then dragged 60 px down, which lowers the
    // value.
    const juce::Point<float> from (knob.getWidth() / 2.0f, 20.0f);
    knob.mouseDown (kweptest::mouseAt (knob, from));
    knob.mouseDrag (kweptest::mouseAt (knob, from.translated (0.0f, 60.0f), {}, true));
    knob.mouseUp (kweptest::mouseAt (knob, from.translated (0.0f, 60.0f), {}, true));

    ASSERT_NE (harness.harness().get (ids::threshold), before);
    // The drag's step is not yet committed here; the key must still restore the pre-drag value in
    // both the parameter and the knob.
    ASSERT_TRUE (harness.processor().paramUndo->commitPending);

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys (command), 0)));
    EXPECT_FLOAT_EQ (harness.harness().get (ids::threshold), before);
    EXPECT_DOUBLE_EQ (knob.getValue(), before);
}
} // namespace
