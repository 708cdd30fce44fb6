// Clicks give the keyboard focus back to the window once its panel is shown, so that the
// undo keys reach it after a knob or a key was touched; a click into a text field does not.
// These need a real window on the test display.
#include "processor/ParameterGesture.h"
#include "processor/ParameterIds.h"
#include "tests/support/EditorHarness.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/UndoCommit.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

namespace
{
class ClickFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window->addToDesktop (0);
        window->setVisible (true);
        ASSERT_TRUE (kweptest::pumpMessagesUntil ([this] { return editor.isShowing(); }, 10000));
    }

    void TearDown() override
    {
        window->removeFromDesktop();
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

    // Asks the display for the keyboard focus until the window has it inside JUCE as well: a
    // focus event still on its way would otherwise reach the window in the middle of a try.
    bool giveTheWindowTheFocus (int timeoutMilliseconds)
    {
        auto* peer = window->getPeer();

        return peer != nullptr && kweptest::pumpMessagesUntil ([&]
        {
            if (! peer->isFocused())
                peer->grabFocus();

            kweptest::wakeEventsOf ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
            return window->hasKeyboardFocus (true);
        }, timeoutMilliseconds);
    }

    kweptest::EditorHarness harness;
    QN48AudioProcessorEditor& editor = harness.editor();
    // The component that goes on the desktop: the editor itself unless a fixture puts it into
    // a window of its own.
    juce::Component* window = &editor;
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

// How a knob's text field is closed after a value was typed into it, and whether the typed
// value stays.
enum class Close
{
    enter,
    escape,
    clickElsewhere
};

struct CloseCase
{
    const char* name;
    Close close;
    bool keepsTypedValue;
};

void PrintTo (const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

// What one try saw, in dB, and whether the window had the keyboard focus after the field closed.
struct TypedValueOutcome
{
    float afterClosing = 0.0f, afterUndo = 0.0f, afterRedo = 0.0f;
    bool undoConsumed = false, redoConsumed = false, windowFocused = false;
};

// The editor inside a window, as hosts and the Standalone show it. A key the window gets goes
// to the focused component and up through its parents, or to the window when nothing has the
// focus: it reaches the editor only from the editor or a component inside it.
class TypedValueFocus : public ClickFocus, public ::testing::WithParamInterface<CloseCase>
{
protected:
    TypedValueFocus()
    {
        host.setSize (editor.getWidth(), editor.getHeight());
        host.addAndMakeVisible (editor);
        window = &host;
    }

    bool press (int keyCode, int modifiers = 0, juce::juce_wchar character = 0)
    {
        return host.getPeer()->handleKeyPress (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), character));
    }

    void type (const juce::String& text)
    {
        for (auto character : text)
            press ((int) character, 0, character);
    }

    // A press and a release of the left button, delivered to the window as the display would.
    void clickAt (juce::Point<float> position)
    {
        auto* peer = host.getPeer();
        const auto send = [&] (juce::ModifierKeys buttons)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        };
        send (juce::ModifierKeys::leftButtonModifier);
        send ({});
    }

    float thresholdDb() { return harness.harness().get (qn48::ids::threshold); }

    void recordThreshold (float db)
    {
        kwep::setPlainAsGesture (harness.harness().parameter (qn48::ids::threshold), db);
        ASSERT_TRUE (kweptest::waitForUndoCommit (*harness.processor().paramUndo));
    }

    // Where the empty panel is: inside the left meter, which no control covers.
    juce::Point<float> emptyPanelPoint()
    {
        return host.getLocalPoint (&editor.content, juce::Point<float> (200.0f, 100.0f));
    }

    static constexpr float previousDb = -25.0f;
    static constexpr float beforeDb = -10.0f;
    static constexpr float typedDb = -20.0f;
    static constexpr int command = juce::ModifierKeys::commandModifier;
    static constexpr int shift = juce::ModifierKeys::shiftModifier;

    juce::Component host;
};

// After the field closes, Command-Z undoes at once: the typed value when it was kept, else the
// step before it; Shift-Command-Z redoes. Each try starts from two recorded steps (to -25 dB,
// then to -10 dB) and types -20 dB. Another program on the shared test display may take the
// keyboard focus away at any moment, and then nothing may take it back: a try counts only when
// the window kept the focus throughout.
TEST_P (TypedValueFocus, UndoKeysWorkRightAfterTheFieldCloses)
{
    const auto c = GetParam();
    showPanel();
    auto* peer = host.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_EQ (host.getComponentAt (emptyPanelPoint().toInt()), &editor.content);
    auto fieldEverFocused = false;
    TypedValueOutcome seen;

    const auto tryOnce = [&]
    {
        auto focusLost = false;
        const auto keptFocus = [&] { focusLost = focusLost || ! peer->isFocused(); return ! focusLost; };

        if (! giveTheWindowTheFocus (1000) || ! peer->isFocused())
            return false;

        recordThreshold (previousDb);
        recordThreshold (beforeDb);
        editor.thresholdKnob.showTextBox();

        const auto fieldFocused = kweptest::pumpMessagesUntil ([]
        {
            return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
        }, 500);

        fieldEverFocused = fieldEverFocused || fieldFocused;

        if (! fieldFocused || ! keptFocus())
            return false;

        type ("-20");

        switch (c.close)
        {
            case Close::enter: press (juce::KeyPress::returnKey); break;
            case Close::escape: press (juce::KeyPress::escapeKey); break;
            case Close::clickElsewhere: clickAt (emptyPanelPoint()); break;
        }

        seen.windowFocused = kweptest::pumpMessagesUntil ([this] { return editor.hasKeyboardFocus (false); }, 1000);
        seen.afterClosing = thresholdDb();
        seen.undoConsumed = press ('z', command, 'z');
        seen.afterUndo = thresholdDb();
        seen.redoConsumed = press ('z', command | shift, 'Z');
        seen.afterRedo = thresholdDb();
        return keptFocus();
    };

    ASSERT_TRUE (kweptest::pumpMessagesUntil (tryOnce, 15000))
        << (fieldEverFocused ? "the window never kept the keyboard focus through a try"
                             : "the knob's text field never took the keyboard focus");

    const auto closedDb = c.keepsTypedValue ? typedDb : beforeDb;
    EXPECT_TRUE (seen.windowFocused) << "the window did not take the keyboard focus back";
    EXPECT_FLOAT_EQ (seen.afterClosing, closedDb);
    EXPECT_TRUE (seen.undoConsumed);
    EXPECT_FLOAT_EQ (seen.afterUndo, c.keepsTypedValue ? beforeDb : previousDb);
    EXPECT_TRUE (seen.redoConsumed);
    EXPECT_FLOAT_EQ (seen.afterRedo, closedDb);
}

INSTANTIATE_TEST_SUITE_P (Closings, TypedValueFocus,
                          ::testing::Values (CloseCase { "Enter", Close::enter, true },
                                             CloseCase { "Escape", Close::escape, false },
                                             CloseCase { "ClickElsewhere", Close::clickElsewhere, true }),
                          [] (const ::testing::TestParamInfo<CloseCase>& run) { return std::string (run.param.name); });

// The focus has gone to another window by the time the hand-back runs: the window leaves it
// there. Another program on the shared test display may take the focus as well, but only this
// window's own code can give it back to this window.
TEST_F (TypedValueFocus, AFieldClosingAfterTheFocusWentToAnotherWindowLeavesItThere)
{
    showPanel();
    juce::Component other;
    other.setSize (100, 100);
    other.addToDesktop (0);
    other.setVisible (true);
    auto* peer = host.getPeer();
    auto* otherPeer = other.getPeer();
    ASSERT_NE (otherPeer, nullptr);
    // Another program on the shared test display may hold the focus for a while; without it
    // the check below would pass with no hand-back to refuse.
    ASSERT_TRUE (giveTheWindowTheFocus (15000)) << "the window never got the keyboard focus";

    editor.thresholdKnob.showTextBox();
    editor.thresholdKnob.hideTextBox (false);
    otherPeer->grabFocus();
    kweptest::pumpMessages (200);

    EXPECT_FALSE (peer->isFocused());
    EXPECT_FALSE (editor.hasKeyboardFocus (false));
}

// The window closes with one field open and another just closed, before the hand-back has
// run: the hand-back finds the window gone and does nothing (a sanitizer build sees any use
// of the window after it has gone).
TEST_F (TypedValueFocus, TheWindowClosingWithItsFieldsOpenOrJustClosedIsSafe)
{
    showPanel();
    editor.thresholdKnob.showTextBox();
    editor.thresholdKnob.hideTextBox (false);
    editor.attackKnob.showTextBox();
    host.removeFromDesktop();
    harness.close();
    kweptest::pumpMessages (100);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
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
