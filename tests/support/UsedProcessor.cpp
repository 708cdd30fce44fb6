/*
 * Makes a processor whose state differs from a fresh one, then checks it is still intact. The
 * constructor records one undo step through a gesture on threshold and waits for it to commit. It
 * then moves every other parameter and sets editor width, program and preset. expectUnchanged
 * compares all of these against what was recorded.
 */
#include "tests/support/UsedProcessor.h"

#include "processor/ParameterGesture.h"
#include "processor/ParameterIds.h"
#include "tests/support/ParameterValues.h"
#include "tests/support/UndoCommit.h"

#include <gtest/gtest.h>

namespace kweptest
{
UsedProcessor::UsedProcessor()
{
    kwep::setAsGesture (*processor.apvts.getParameter (qn48::ids::threshold), 0.3f);
    // Waiting before the other moves keeps the history at the one threshold step; a timeout goes
    // unchecked here.
    waitForUndoCommit (*processor.paramUndo);
    // threshold is left out, so its gesture value and undo step stay as they are.
    values = moveAwayFromDefaults (processor, { qn48::ids::threshold });
    processor.uiWidth = 900;
    processor.currentProgram = 4;
    processor.upPreset = 2;
}

void UsedProcessor::expectUnchanged() const
{
    EXPECT_EQ (parameterValues (processor), values);
    EXPECT_EQ (processor.uiWidth.load(), 900);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_EQ (processor.upPreset.load(), 2);
    EXPECT_FALSE (processor.paramUndo->discardNext.load());
    // Undo must find a step; the call runs on the mutable processor from this const method.
    EXPECT_TRUE (processor.paramUndo->undo()) << "the undo history was lost";
}

float UsedProcessor::plain (const char* id) const
{
    return processor.apvts.getRawParameterValue (id)->load();
}
} // namespace kweptest
