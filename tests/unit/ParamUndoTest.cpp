// Undo of parameter gestures: what becomes a step, when it is recorded, and what undo and
// redo send to the host.
#include "processor/ParameterGesture.h"
#include "processor/ParameterIds.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/UndoCommit.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <thread>

namespace
{
namespace ids = qn48::ids;

// Fixture that gives each test a harnessed processor and direct access to its undo history, plus
// helpers to drag a knob and to count the recorded steps.
class ParamUndoTest : public ::testing::Test
{
public:
    kweptest::ProcessorHarness h;
    // Bound from h, which is declared first and so is constructed first; moving these fields above
    // h would bind them to a harness that does not exist yet.
    QN48AudioProcessor& processor = h.processor();
    // Dereferences the processor's paramUndo while the fixture is built, so the processor must
    // have created it by then.
    kwep::ParamUndo& undo = *processor.paramUndo;

    // A knob drag: one gesture through several plain values.
    void drag (const char* id, std::initializer_list<float> plainValues)
    {
        auto& p = h.parameter (id);
        p.beginChangeGesture();

        // Each plain value is converted to the 0..1 range before it is sent, so the list is
        // written in the parameter's own units, such as dB for threshold.
        for (const auto v : plainValues)
            p.setValueNotifyingHost (p.convertTo0to1 (v));

        p.endChangeGesture();
    }

    // Undoes until undo() returns false and returns how many steps that took, which leaves nothing
    // to undo; tests use the count to check how many steps were recorded.
    int undoAll()
    {
        int count = 0;

        while (undo.undo())
            ++count;

        return count;
    }
};

TEST_F (ParamUndoTest, OneDragIsOneStepThatUndoAndRedoSendAsGestures)
{
    // Threshold starts at its default of -3, so this one gesture takes it from -3 through -5 and
    // -10 to -20.
    drag (ids::threshold, { -5.0f, -10.0f, -20.0f });
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    // One changed parameter costs 12 units plus 16 for the step: 28.
    EXPECT_EQ (undo.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 28);

    // Created after the commit, so it sees only what undo and redo send to the host.
    kweptest::GestureRecorder recorder (processor);

    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (h.get (ids::threshold), -3.0f);
    ASSERT_TRUE (undo.redo());
    EXPECT_FLOAT_EQ (h.get (ids::threshold), -20.0f);

    using K = kweptest::GestureRecorder::Kind;
    // Undo and redo each send one begin, value and end group for threshold, not the three values
    // of the drag.
    const std::vector<K> kinds { K::begin, K::value, K::end, K::begin, K::value, K::end };
    ASSERT_EQ (recorder.events.size(), kinds.size());

    for (size_t i = 0; i < kinds.size(); ++i)
    {
        EXPECT_EQ (recorder.events[i].kind, kinds[i]) << i;
        EXPECT_EQ (recorder.events[i].id, ids::threshold) << i;
    }

    // The gestures of undo and redo are not recorded again.
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    // Only the original drag is counted, so the gestures sent by undo and redo added no steps.
    EXPECT_EQ (undoAll(), 1);
}

// A named case whose make function does parameter work that is expected to leave the undo history
// empty.
struct SilentGroup
{
    // Also becomes the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Takes both the fixture and the harness, because some cases drag through the fixture and
    // others set values through the harness.
    std::function<void (ParamUndoTest&, kweptest::ProcessorHarness&)> make;
};

// Lets gtest print a case by its name instead of its bytes.
std::ostream& operator<< (std::ostream& os, const SilentGroup& group) { return os << group.name; }

class GroupsThatRecordNothing : public ParamUndoTest,
                                public ::testing::WithParamInterface<SilentGroup>
{
};

TEST_P (GroupsThatRecordNothing, LeaveTheHistoryEmptyAndTheCountingIntact)
{
    GetParam().make (*this, h);
    // Gives any commit that was posted a chance to run before the history is checked.
    kweptest::pumpMessages (20);
    EXPECT_FALSE (undo.undo());
    EXPECT_FALSE (undo.redo());

    // The next ordinary drag is recorded as usual.
    drag (ids::attack, { 10.0f });
    // A commit must still be posted and recorded after the silent group, so whatever state the
    // group left behind did not block later gestures.
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    EXPECT_EQ (undoAll(), 1);
}

const SilentGroup silentGroups[] = {
    { "EndsWhereItStarted", [] (ParamUndoTest& t, auto&) { t.drag (ids::threshold, { -10.0f, -3.0f }); } },
    { "BypassOnly", [] (ParamUndoTest& t, auto&) { t.drag (ids::bypass, { 1.0f }); } },
    { "HostAutomationWithoutGestures", [] (ParamUndoTest&, auto& h) { h.set (ids::threshold, -12.0f); } },
    { "EndWithoutStart",
      [] (ParamUndoTest&, auto& h)
      {
          // Set without a gesture, and then an end that no begin came before.
          h.set (ids::threshold, -12.0f);
          h.parameter (ids::threshold).endChangeGesture();
      } },
    { "GestureOnAnotherThread",
      [] (ParamUndoTest& t, auto&)
      {
          // The whole gesture runs on another thread, which is joined before the test pumps
          // messages.
          std::thread host ([&t] { t.drag (ids::threshold, { -12.0f }); });
          host.join();
      } },
    { "StartOnAnotherThreadEndHere",
      [] (ParamUndoTest&, auto& h)
      {
          // Only the begin comes from another thread; the value and the end come from this one.
          std::thread host ([&h] { h.parameter (ids::threshold).beginChangeGesture(); });
          host.join();
          h.set (ids::threshold, -12.0f);
          h.parameter (ids::threshold).endChangeGesture();
      } },
};

INSTANTIATE_TEST_SUITE_P (Cases, GroupsThatRecordNothing, ::testing::ValuesIn (silentGroups),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (ParamUndoTest, BypassIsNeitherRecordedNorChangedByUndo)
{
    auto& threshold = h.parameter (ids::threshold);
    threshold.beginChangeGesture();
    threshold.setValueNotifyingHost (threshold.convertTo0to1 (-15.0f));
    // A bypass drag nested inside an open threshold gesture, so the group holds changes to both.
    drag (ids::bypass, { 1.0f });
    threshold.endChangeGesture();
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));

    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (h.get (ids::threshold), -3.0f);
    // Undo restores threshold to its default but leaves bypass at 1, so bypass was never part of
    // the step.
    EXPECT_EQ (h.get (ids::bypass), 1.0f);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (h.get (ids::bypass), 1.0f);
}

TEST_F (ParamUndoTest, UndoBeforeThePostedCommitRecordsTheGroupFirst)
{
    drag (ids::mix, { 50.0f });
    // The commit is only posted by the drag, not done during it.
    ASSERT_TRUE (undo.commitPending);

    // Undo records the pending group first and then undoes it, so mix returns to its default of
    // 100.
    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (h.get (ids::mix), 100.0f);

    // The commit still queued finds nothing left to record.
    kweptest::pumpMessages (20);
    ASSERT_TRUE (undo.redo());
    EXPECT_FLOAT_EQ (h.get (ids::mix), 50.0f);
    EXPECT_EQ (undoAll(), 1);
}

TEST_F (ParamUndoTest, GroupsBeforeTheCommitRunsBecomeOneStep)
{
    // A second drag that starts and ends while the first group's commit is queued.
    drag (ids::threshold, { -9.0f });
    // Starts and ends while the commit posted for the threshold drag is still queued.
    drag (ids::attack, { 7.0f });
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));

    // One undo restores both defaults: threshold -3 and attack 25.
    EXPECT_EQ (undoAll(), 1);
    EXPECT_FLOAT_EQ (h.get (ids::threshold), -3.0f);
    EXPECT_NEAR (h.get (ids::attack), 25.0f, 0.001f);
}

TEST_F (ParamUndoTest, ACommitThatRunsDuringAnOpenGestureWaitsForItsEnd)
{
    drag (ids::threshold, { -9.0f });
    auto& attack = h.parameter (ids::attack);
    attack.beginChangeGesture();
    kweptest::pumpMessages (20);
    // The posted commit has run and cleared its flag while the attack gesture was open, without
    // making the threshold drag a step of its own; ending attack posts a commit for both.
    EXPECT_FALSE (undo.commitPending);

    attack.setValueNotifyingHost (attack.convertTo0to1 (7.0f));
    attack.endChangeGesture();
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));

    EXPECT_EQ (undoAll(), 1);
    EXPECT_FLOAT_EQ (h.get (ids::threshold), -3.0f);
    EXPECT_NEAR (h.get (ids::attack), 25.0f, 0.001f);
}

TEST_F (ParamUndoTest, ANewStepRemovesWhatCouldBeRedone)
{
    drag (ids::threshold, { -9.0f });
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    ASSERT_TRUE (undo.undo());

    // Recording a new step after an undo makes the undone threshold step impossible to redo.
    drag (ids::mix, { 30.0f });
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));

    EXPECT_FALSE (undo.redo());
    // Threshold stays at the default that the undo restored.
    EXPECT_FLOAT_EQ (h.get (ids::threshold), -3.0f);
    EXPECT_EQ (undoAll(), 1);
    EXPECT_FLOAT_EQ (h.get (ids::mix), 100.0f);
}

TEST_F (ParamUndoTest, ADiscardRequestEmptiesTheHistoryButKeepsTheNextGroup)
{
    drag (ids::threshold, { -9.0f });
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    drag (ids::threshold, { -12.0f });
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    ASSERT_TRUE (undo.undo());

    // Requested from another thread; pumping messages afterwards lets the request take effect.
    std::thread host ([this] { undo.requestDiscard(); });
    host.join();
    kweptest::pumpMessages (20);
    EXPECT_FALSE (undo.undo());
    EXPECT_FALSE (undo.redo());

    drag (ids::mix, { 30.0f });
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    EXPECT_EQ (undoAll(), 1);
    // Threshold keeps the -9 left by the undo before the discard, because only the mix step
    // remains to undo.
    EXPECT_FLOAT_EQ (h.get (ids::threshold), -9.0f);
}

TEST_F (ParamUndoTest, UndoRightAfterADiscardRequestFindsNothing)
{
    drag (ids::threshold, { -9.0f });
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    // Not yet committed when the discard is requested.
    drag (ids::mix, { 30.0f });

    undo.requestDiscard();
    EXPECT_FALSE (undo.undo());
    EXPECT_FALSE (undo.redo());
    // The pending mix group is dropped too, so there is nothing to undo and mix keeps 30.
    EXPECT_FLOAT_EQ (h.get (ids::mix), 30.0f);
    // Lets the still-queued commit run before the fixture is torn down.
    kweptest::pumpMessages (20);
}

// A step costs 12 units per change plus 16; the oldest go while more than 30000 units and
// more than 200 steps are kept.
TEST_F (ParamUndoTest, TheHistoryKeepsWhatItsSizeRuleAllows)
{
    struct Case
    {
        bool everyParameter;
        int steps;
        int kept;
    };

    // One change costs 28 units, and 1071 × 28 = 29988 ≤ 30000 < 1072 × 28, so 1071 steps stay.
    // With 21 parameters a step costs 268 units, so 200 steps exceed 30000, but no more than 200
    // are ever removed.
    for (const auto& c : { Case { false, 1100, 1071 }, Case { true, 230, 200 } })
    {
        SCOPED_TRACE (c.steps);
        undo.undoManager.clearUndoHistory();

        for (int step = 0; step < c.steps; ++step)
        {
            // The values alternate so that every step changes the value it records.
            const auto value = step % 2 == 0 ? 0.2f : 0.8f;

            if (c.everyParameter)
                for (auto* p : undo.params)
                    kwep::setAsGesture (*p, value);
            else
                kwep::setAsGesture (h.parameter (ids::threshold), value);

            // Commits at once, so the loop does not need to pump messages.
            undo.commitNow();
        }

        const auto changes = c.everyParameter ? static_cast<int> (undo.params.size()) : 1;
        EXPECT_EQ (undo.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), c.kept * (12 * changes + 16));
        EXPECT_EQ (undoAll(), c.kept);
    }

    kweptest::pumpMessages (20);
}

TEST (ParamUndoLifetime, ACommitQueuedWhenTheProcessorDiesDoesNothing)
{
    auto processor = std::make_unique<QN48AudioProcessor>();
    // A copy of the flag handle that stays readable after the processor is gone.
    auto alive = processor->paramUndo->alive;
    kwep::setAsGesture (*processor->apvts.getParameter (ids::threshold), 0.2f);
    ASSERT_TRUE (processor->paramUndo->commitPending);

    processor.reset();
    EXPECT_FALSE (alive->load());
    // The commit that is still queued runs here and must find the flag false.
    kweptest::pumpMessages (20);
}

TEST (ParamUndoLifetime, TracksEveryParameterButBypass)
{
    QN48AudioProcessor processor;
    const auto& tracked = processor.paramUndo->params;
    // All 22 host parameters except bypass.
    ASSERT_EQ (tracked.size(), 21u);

    size_t i = 0;

    // The tracked list must be the host order with bypass left out, element for element.
    for (auto* p : processor.getParameters())
    {
        if (p != processor.getBypassParameter())
        {
            ASSERT_LT (i, tracked.size());
            EXPECT_EQ (tracked[i++], p);
        }
    }
}
} // namespace
