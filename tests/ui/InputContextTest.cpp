// The input-context step of the editor's tick: retried while there is no native window, done
// once there is one. An X11 window has no input context of its own, so there is nothing to
// replace on Linux.
#include "platform/InputContext.h"
#include "tests/support/EditorHarness.h"

#include <gtest/gtest.h>

namespace
{
using kwepmac::InputContextSwap;

struct SwapCase
{
    InputContextSwap outcome;
    bool before, after;
};

std::ostream& operator<< (std::ostream& os, const SwapCase& c)
{
    const char* outcomes[] = { "noWindow", "noView", "replaced", "alreadyInPlace" };
    return os << outcomes[static_cast<int> (c.outcome)] << (c.before ? ", done before" : ", not done before");
}

class InputContextOutcome : public ::testing::TestWithParam<SwapCase>
{
};

TEST_P (InputContextOutcome, DecidesWhetherTheStepIsDone)
{
    const auto c = GetParam();
    EXPECT_EQ (kwepmac::inputContextSwapDone (c.outcome, c.before), c.after);
}

INSTANTIATE_TEST_SUITE_P (Outcomes, InputContextOutcome,
                          ::testing::Values (SwapCase { InputContextSwap::noWindow, false, false },
                                             SwapCase { InputContextSwap::noWindow, true, true },
                                             SwapCase { InputContextSwap::noView, true, false },
                                             SwapCase { InputContextSwap::replaced, false, true },
                                             SwapCase { InputContextSwap::alreadyInPlace, false, true }));

TEST (InputContextStep, WithoutAWindowTheStepWaitsForALaterTick)
{
    EXPECT_EQ (kwepmac::suppressTextInputContext (nullptr), InputContextSwap::noWindow);

    kweptest::EditorHarness harness;
    auto& editor = harness.editor();
    ASSERT_EQ (editor.getPeer(), nullptr);

    editor.swapInputContext();
    editor.swapInputContext();
    EXPECT_FALSE (editor.inputContextSwapped);
}

// An X11 window has no input context of its own: once the window exists the step is done.
TEST (InputContextStep, OnARealWindowThereIsNothingToReplace)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();
    editor.addToDesktop (0);
    ASSERT_NE (editor.getPeer(), nullptr);

    EXPECT_EQ (kwepmac::suppressTextInputContext (editor.getPeer()), InputContextSwap::alreadyInPlace);
    editor.swapInputContext();
    EXPECT_TRUE (editor.inputContextSwapped);

    editor.removeFromDesktop();
}
} // namespace
