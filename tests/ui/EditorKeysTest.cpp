// The panel keys: mode keys, the upward ratio keys, FAST and AUTO, LEARN, the meter-source
// keys, the graph's layer keys, and PREV, NEXT and the preset window of the browser.
#include "processor/ParameterIds.h"
#include "tests/support/EditorHarness.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/ParameterValues.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = qn48::ids;
using Editor = QN48AudioProcessorEditor;

// Each test works on a fresh editor over its own processor, held by EditorHarness; the editor
// starts in Top Down, as the first test's lamps show.
class EditorKeys : public ::testing::Test
{
protected:
    // Mode 1 is Bottom Up. layout() runs right after the switch so that the editor's keys and
    // knobs match the new mode before a test reads them.
    void toBottomUp()
    {
        harness.processor().switchMode (1);
        editor.layout();
    }

    // Reads the plain parameter value by id through the harness.
    float raw (const char* id) { return harness.harness().get (id); }

    // Collects lamp states in the order the keys are passed, to compare against one expected
    // vector.
    std::vector<bool> lamps (std::initializer_list<ck::Key*> keys)
    {
        std::vector<bool> lit;

        for (auto* key : keys)
            lit.push_back (key->lit());

        return lit;
    }

    kweptest::EditorHarness harness;
    // Bound after the harness is built, since members initialise in declaration order.
    Editor& editor = harness.editor();
};

TEST_F (EditorKeys, BottomUpKeySwitchesResetsAndRelaysOut)
{
    // A non-default attack and a remembered program make the switch's reset visible.
    harness.harness().set (ids::attack, 20.0f);
    editor.lastProgram = 3;
    EXPECT_TRUE (editor.topDownKey.lit());
    EXPECT_FALSE (editor.bottomUpKey.lit());

    // Pressing BOTTOM UP writes the mode, lays out the Bottom Up knobs, forgets the remembered
    // program (-1) and puts attack back to its default.
    editor.bottomUpKey.onClick();

    EXPECT_GT (raw (ids::mode), 0.5f);
    EXPECT_TRUE (editor.layoutBottomUp);
    EXPECT_TRUE (editor.upThresholdKnob.isVisible());
    EXPECT_FALSE (editor.attackKnob.isVisible());
    EXPECT_EQ (editor.lastProgram, -1);
    EXPECT_FALSE (editor.topDownKey.lit());
    EXPECT_TRUE (editor.bottomUpKey.lit());

    auto& attack = harness.harness().parameter (ids::attack);
    EXPECT_FLOAT_EQ (attack.getValue(), attack.getDefaultValue());

    // Pressing TOP DOWN switches back and restores the Top Down layout.
    editor.topDownKey.onClick();
    EXPECT_FALSE (editor.layoutBottomUp);
    EXPECT_TRUE (editor.attackKnob.isVisible());
}

// The key of the mode already active must not reset anything: every parameter value and the
// remembered program stay as they were.
TEST_F (EditorKeys, TheKeyOfTheCurrentModeChangesNothing)
{
    toBottomUp();
    harness.harness().set (ids::upRange, 14.0f);
    const auto before = kweptest::parameterValues (harness.processor());
    editor.lastProgram = 5;

    editor.bottomUpKey.onClick();

    EXPECT_EQ (kweptest::parameterValues (harness.processor()), before);
    EXPECT_EQ (editor.lastProgram, 5);
    EXPECT_TRUE (editor.layoutBottomUp);

    // The same check from Top Down, with a non-default attack that a reset would undo.
    harness.processor().switchMode (0);
    editor.layout();
    harness.harness().set (ids::attack, 20.0f);
    const auto topDownBefore = kweptest::parameterValues (harness.processor());
    editor.topDownKey.onClick();
    EXPECT_EQ (kweptest::parameterValues (harness.processor()), topDownBefore);
}

// An up ratio, and the index of the one ratio key that should light for it.
struct RatioLampCase
{
    float upRatio;
    int lit;
};

// Names each case by its ratio in failure messages.
std::ostream& operator<< (std::ostream& os, const RatioLampCase& c) { return os << "ratio " << kweptest::decimal (c.upRatio); }

class RatioKeyLamps : public EditorKeys, public ::testing::WithParamInterface<RatioLampCase>
{
};

// Nearness is a ratio: the borders lie at the geometric means of neighbouring ratios.
TEST_P (RatioKeyLamps, ExactlyTheNearestRatioLights)
{
    toBottomUp();
    harness.harness().set (ids::upRatio, GetParam().upRatio);
    // The parameter must hold the exact ratio; otherwise the lamp would be judged on a snapped
    // value.
    ASSERT_NEAR (raw (ids::upRatio), GetParam().upRatio, 1.0e-4f);

    // Exactly one lamp is expected lit.
    std::vector<bool> expected (4, false);
    expected[(size_t) GetParam().lit] = true;
    EXPECT_EQ (lamps ({ &editor.upRatioKeys[0], &editor.upRatioKeys[1], &editor.upRatioKeys[2], &editor.upRatioKeys[3] }),
               expected);
}

// The borders are sqrt(1.5 × 2) ≈ 1.732, sqrt(2 × 3) ≈ 2.449 and sqrt(3 × 4) ≈ 3.464, so the keys
// stand for 1.5, 2, 3 and 4, and each pair of cases straddles one border. Cases are named by the
// ratio × 100, for example ratio_173.
INSTANTIATE_TEST_SUITE_P (Values, RatioKeyLamps,
                          ::testing::Values (RatioLampCase { 1.2f, 0 }, RatioLampCase { 1.73f, 0 }, RatioLampCase { 1.74f, 1 },
                                             RatioLampCase { 2.0f, 1 }, RatioLampCase { 2.44f, 1 }, RatioLampCase { 2.45f, 2 },
                                             RatioLampCase { 3.46f, 2 }, RatioLampCase { 3.47f, 3 }, RatioLampCase { 4.0f, 3 }),
                          [] (const auto& testCase) { return "ratio_" + std::to_string ((int) std::lround (testCase.param.upRatio * 100)); });

// Starting from 2.2, key 2 must write 3.0 within one gesture and, as gestureOrder shows, touch no
// other parameter.
TEST_F (EditorKeys, ARatioKeySetsItsRatioInOneGesture)
{
    toBottomUp();
    harness.harness().set (ids::upRatio, 2.2f);
    kweptest::GestureRecorder recorder (harness.processor());

    editor.upRatioKeys[2].onClick();

    EXPECT_FLOAT_EQ (raw (ids::upRatio), 3.0f);
    const auto summary = recorder.summaryOf (harness.harness().parameter (ids::upRatio));
    EXPECT_EQ (summary.begins, 1);
    EXPECT_EQ (summary.ends, 1);
    EXPECT_TRUE (recorder.everyChangeInsideItsGesture());
    EXPECT_EQ (recorder.gestureOrder(), (std::vector<std::string> { ids::upRatio }));
    EXPECT_TRUE (editor.upRatioKeys[2].lit());
}

// A release time, and whether FAST rather than AUTO should be lit for it.
struct ReleaseLampCase
{
    float upRelease;
    bool fastLit;
};

std::ostream& operator<< (std::ostream& os, const ReleaseLampCase& c)
{
    return os << "release " << kweptest::decimal (c.upRelease) << " ms";
}

class ReleaseKeyLamps : public EditorKeys, public ::testing::WithParamInterface<ReleaseLampCase>
{
};

// 1000 ms is the value that means auto: 999 ms is still a manual time and lights FAST.
TEST_P (ReleaseKeyLamps, FastForAnyManualTimeAutoFromAuto)
{
    toBottomUp();
    harness.harness().set (ids::upRelease, GetParam().upRelease);
    EXPECT_EQ (lamps ({ &editor.fastKey, &editor.autoKey }), (std::vector<bool> { GetParam().fastLit, ! GetParam().fastLit }));
}

// Cases are named by the whole milliseconds, for example ms_20.
INSTANTIATE_TEST_SUITE_P (Values, ReleaseKeyLamps,
                          ::testing::Values (ReleaseLampCase { 20.0f, true }, ReleaseLampCase { 150.0f, true },
                                             ReleaseLampCase { 999.0f, true }, ReleaseLampCase { 1000.0f, false }),
                          [] (const auto& testCase) { return "ms_" + std::to_string ((int) testCase.param.upRelease); });

// FAST writes 150 ms and AUTO writes 1000 ms, each in a gesture of its own, never nested.
TEST_F (EditorKeys, FastAndAutoSetTheReleaseInOneGestureEach)
{
    toBottomUp();
    kweptest::GestureRecorder recorder (harness.processor());

    editor.fastKey.onClick();
    EXPECT_FLOAT_EQ (raw (ids::upRelease), 150.0f);
    editor.autoKey.onClick();
    EXPECT_FLOAT_EQ (raw (ids::upRelease), 1000.0f);

    const auto summary = recorder.summaryOf (harness.harness().parameter (ids::upRelease));
    EXPECT_EQ (summary.begins, 2);
    EXPECT_EQ (summary.ends, 2);
    EXPECT_EQ (summary.deepest, 1);
    EXPECT_TRUE (recorder.everyChangeInsideItsGesture());
}

// The lamp follows the request at once, before the audio thread has taken it.
TEST_F (EditorKeys, LearnSetsTheRequestAndLightsAtOnce)
{
    toBottomUp();
    auto& p = harness.processor();
    EXPECT_FALSE (editor.learnKey.lit());

    editor.learnKey.onClick();
    EXPECT_TRUE (p.learnRequest.load());
    EXPECT_TRUE (editor.learnKey.lit());

    // Taken by the audio thread: the running learn keeps the lamp lit.
    p.learnRequest.store (false);
    p.learnActive.store (true);
    EXPECT_TRUE (editor.learnKey.lit());
    // With learnActive cleared as well, neither flag is set and the lamp goes dark.
    p.learnActive.store (false);
    EXPECT_FALSE (editor.learnKey.lit());
}

// OUT is lit by default; IN switches the right meter to the input and swaps the lamps.
TEST_F (EditorKeys, MeterSourceKeysSwitchTheRightMeterAndItsLamps)
{
    EXPECT_EQ (lamps ({ &editor.outKey, &editor.inKey }), (std::vector<bool> { true, false }));
    editor.inKey.onClick();
    EXPECT_TRUE (editor.meterShowsInput);
    EXPECT_EQ (lamps ({ &editor.outKey, &editor.inKey }), (std::vector<bool> { false, true }));
    editor.outKey.onClick();
    EXPECT_FALSE (editor.meterShowsInput);
}

TEST_F (EditorKeys, LayerKeysChooseTheGraphsTraces)
{
    // onChange is called by hand after writing layerOn directly. Turning layer 1 off clears showIn
    // only; the other two traces stay on.
    editor.layerSelector.layerOn[1] = false;
    editor.layerSelector.onChange();
    EXPECT_TRUE (editor.display.showGr);
    EXPECT_FALSE (editor.display.showIn);
    EXPECT_TRUE (editor.display.showOut);
}

TEST_F (EditorKeys, PrevAndNextWalkTheProgramsAndLetTheTickRepaint)
{
    // The preset window has a click handler and starts on Default.
    EXPECT_TRUE (editor.presetWindow.onClick != nullptr);
    EXPECT_EQ (editor.presetWindow.presetName(), "Default");
    editor.lastProgram = 0;
    // PREV from program 0 wraps to 8, the last program. lastProgram is reset to -1 so that the
    // next tick sees a change and repaints, and the window already shows the new name.
    editor.prevKey.onClick();
    EXPECT_EQ (harness.processor().getCurrentProgram(), 8);
    EXPECT_EQ (editor.lastProgram, -1);
    EXPECT_EQ (editor.presetWindow.presetName(), "Weight Only");

    // NEXT from 8 wraps back to 0.
    editor.nextKey.onClick();
    EXPECT_EQ (harness.processor().getCurrentProgram(), 0);
}

TEST_F (EditorKeys, PrevAndNextWalkTheBottomUpPresets)
{
    // In Bottom Up, PREV and NEXT step upPreset instead of the processor's program; PREV from the
    // start goes to 7.
    toBottomUp();
    editor.prevKey.onClick();
    EXPECT_EQ (harness.processor().upPreset.load(), 7);
    EXPECT_EQ (editor.presetWindow.presetName(), "Drum Bus Parallel");

    // Two NEXT presses from 7 bring upPreset back to 0.
    editor.nextKey.onClick();
    editor.nextKey.onClick();
    EXPECT_EQ (harness.processor().upPreset.load(), 0);
}

} // namespace
