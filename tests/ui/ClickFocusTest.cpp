// Clicks give the keyboard focus back to the window once its panel is shown, so that the
// undo keys reach it after a knob or a key was touched; a click into a text field does not.
// These need a real window on the test display.
#include "tests/support/EditorHarness.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

namespace
{
class ClickFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
        ASSERT_TRUE (kweptest::pumpMessagesUntil ([this] { return editor.isShowing(); }, 10000));
    }

    void TearDown() override
    {
        editor.removeFromDesktop();
    }

    void clickOn (juce::Component& target)
    {
        editor.clickFocus.mouseDown (kweptest::mouseAt (target, target.getLocalBounds().getCentre().toFloat()));
    }

    void showPanel()
    {
        editor.panelShown = true;
        editor.content.setVisible (true);
    }

    kweptest::EditorHarness harness;
    QN48AudioProcessorEditor& editor = harness.editor();
};

TEST_F (ClickFocus, BeforeThePanelIsShownAClickLeavesTheFocusAlone)
{
    clickOn (editor.inputKnob);
    kweptest::pumpMessages (50);
    EXPECT_FALSE (editor.hasKeyboardFocus (false));
}

TEST_F (ClickFocus, AClickOnAKnobOrAKeyGivesTheWindowTheFocus)
{
    showPanel();

    for (auto* target : { (juce::Component*) &editor.inputKnob, (juce::Component*) &editor.topDownKey })
    {
        editor.inputKnob.showTextBox();   // something else has the focus first
        clickOn (*target);
        EXPECT_TRUE (kweptest::pumpMessagesUntil ([this] { return editor.hasKeyboardFocus (false); }, 10000));
    }
}

// Another program on the shared test display (a test that opens windows of its own) may take
// the keyboard focus from the window at any moment, and JUCE then lets go of the focused
// component. Each try first gives the window the focus back and counts only when the window
// kept it from before the click to after it; on a busy display the tries go on for a while.
TEST_F (ClickFocus, AClickIntoAKnobsTextFieldLeavesTheFocusWithTheField)
{
    showPanel();
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    auto fieldEverFocused = false;
    juce::TextEditor* field = nullptr;

    // One try: true when the window kept the focus from before the click to after it.
    const auto clickWithTheFocusKept = [&]
    {
        peer->grabFocus();

        if (! kweptest::pumpMessagesUntil ([peer] { return peer->isFocused(); }, 200))
            return false;

        editor.thresholdKnob.showTextBox();

        const auto fieldFocused = kweptest::pumpMessagesUntil ([&]
        {
            field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
            return field != nullptr;
        }, 500);

        fieldEverFocused = fieldEverFocused || fieldFocused;
        auto focusLost = false;
        const auto watch = [&] { focusLost = focusLost || ! peer->isFocused(); return false; };
        watch();

        if (! fieldFocused || focusLost)
            return false;

        clickOn (*field);
        kweptest::pumpMessagesUntil (watch, 50);
        watch();
        return ! focusLost;
    };

    ASSERT_TRUE (kweptest::pumpMessagesUntil (clickWithTheFocusKept, 15000))
        << (fieldEverFocused ? "the window never kept the keyboard focus through a click"
                             : "the knob's text field never took the keyboard focus");
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), field);
}

// The preset window's click opens the menu on the screen; closing the editor while it is
// open takes the menu down first, so nothing goes on drawing with the editor's look-and-feel.
TEST (PresetMenuWindow, ClosingTheEditorWithTheMenuOpenTakesTheMenuDown)
{
    auto& desktop = juce::Desktop::getInstance();
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();
    editor.addToDesktop (0);
    editor.setVisible (true);
    const auto windows = desktop.getNumComponents();

    editor.presetWindow.onClick();
    ASSERT_TRUE (kweptest::pumpMessagesUntil ([&] { return desktop.getNumComponents() > windows; }, 10000));

    harness.close();
    EXPECT_TRUE (kweptest::pumpMessagesUntil ([&] { return desktop.getNumComponents() == windows - 1; }, 10000))
        << desktop.getNumComponents() << " windows on the desktop, " << windows - 1 << " expected";
}
} // namespace
