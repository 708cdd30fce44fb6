// The preset window's text, PREV and NEXT, the preset menu and its result handling.
#include "editor/kit/PresetBrowsing.h"
#include "editor/kit/PresetWindow.h"
#include "processor/ParameterIds.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using kweptest::mouseAt;

// -1 is Default; next from 7 wraps to -1 and previous from -1 to 7, so nine steps in either
// direction return to the start.
TEST (PresetSteps, BottomUpWalksDefaultAndTheEightPresetsAsARing)
{
    std::vector<int> forward { -1 }, backward { -1 };

    for (int i = 0; i < 9; ++i)
    {
        forward.push_back (qn48ui::nextUpPreset (forward.back()));
        backward.push_back (qn48ui::previousUpPreset (backward.back()));
    }

    EXPECT_EQ (forward, (std::vector<int> { -1, 0, 1, 2, 3, 4, 5, 6, 7, -1 }));
    EXPECT_EQ (backward, (std::vector<int> { -1, 7, 6, 5, 4, 3, 2, 1, 0, -1 }));
}

TEST (PresetSteps, TopDownWalksTheNinePrograms)
{
    std::vector<int> forward { 0 }, backward { 0 };

    for (int i = 0; i < 9; ++i)
    {
        // The first argument is the program count; next from 8 wraps to 0, previous from 0 to 8.
        forward.push_back (qn48ui::nextProgram (9, forward.back()));
        backward.push_back (qn48ui::previousProgram (9, backward.back()));
    }

    EXPECT_EQ (forward, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 0 }));
    EXPECT_EQ (backward, (std::vector<int> { 0, 8, 7, 6, 5, 4, 3, 2, 1, 0 }));
}

// result is the item ID the menu returned; expected is nullopt where no preset was chosen.
struct MenuResultCase
{
    bool bottomUp;
    int result;
    std::optional<qn48ui::PresetChoice> expected;
};

std::ostream& operator<< (std::ostream& os, const MenuResultCase& c)
{
    return os << (c.bottomUp ? "Bottom Up" : "Top Down") << ", item " << c.result;
}

class PresetMenuResultTest : public ::testing::TestWithParam<MenuResultCase>
{
};

TEST_P (PresetMenuResultTest, ReadsTheItemIdOfItsMode)
{
    const auto c = GetParam();
    EXPECT_EQ (qn48ui::presetMenuChoice (c.bottomUp, c.result), c.expected);
}

// A result of 0 or below yields no choice. Bottom Up: ID 1 is Default (-1) and ID k is preset k −
// 2, so 9 gives 7. Top Down: ID k is program k − 1, so 9 gives 8.
INSTANTIATE_TEST_SUITE_P (Results, PresetMenuResultTest,
                          ::testing::Values (MenuResultCase { false, 0, std::nullopt },
                                             MenuResultCase { true, 0, std::nullopt },
                                             MenuResultCase { true, -3, std::nullopt },
                                             MenuResultCase { true, 1, qn48ui::PresetChoice { true, -1 } },
                                             MenuResultCase { true, 2, qn48ui::PresetChoice { true, 0 } },
                                             MenuResultCase { true, 9, qn48ui::PresetChoice { true, 7 } },
                                             MenuResultCase { false, 1, qn48ui::PresetChoice { false, 0 } },
                                             MenuResultCase { false, 9, qn48ui::PresetChoice { false, 8 } }));

// A processor that records the program changes asked of it.
class RecordingProcessor : public QN48AudioProcessor
{
public:
    // Records the index without passing it on, so currentProgram keeps whatever the test set.
    void setCurrentProgram (int index) override { programsSet.push_back (index); }

    std::vector<int> programsSet;
};

class PresetBrowsingTest : public ::testing::Test
{
protected:
    void setMode (bool bottomUp)
    {
        auto* mode = processor.apvts.getParameter (qn48::ids::mode);
        // The mode parameter is normalised: 1 selects Bottom Up, 0 Top Down.
        mode->setValueNotifyingHost (bottomUp ? 1.0f : 0.0f);
    }

    struct MenuEntry
    {
        bool header;
        int id;
        juce::String text;
        bool ticked;
    };

    // Flattens the top-level items in order; every item must be enabled and none a separator.
    static std::vector<MenuEntry> entries (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> result;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isSeparator);
            result.push_back ({ item.isSectionHeader, item.itemID, item.text, item.isTicked });
        }

        return result;
    }

    kweptest::PanelScope scope;
    RecordingProcessor processor;
    qn48ui::PresetWindow window;
};

TEST_F (PresetBrowsingTest, WindowNamesTheCurrentStartingPointOfTheMode)
{
    // Program 0 is named Default, program 6 Mix Bus.
    EXPECT_EQ (qn48ui::presetWindowText (processor), "Default");
    processor.currentProgram = 6;
    EXPECT_EQ (qn48ui::presetWindowText (processor), "Mix Bus");

    setMode (true);
    processor.upPreset = -1;
    EXPECT_EQ (qn48ui::presetWindowText (processor), "Default");
    processor.upPreset = 0;
    EXPECT_EQ (qn48ui::presetWindowText (processor), juce::String (QN48AudioProcessor::upPresets()[0].name));
    // An upPreset past the end, 12, shows the last preset, index 7.
    processor.upPreset = 12;
    EXPECT_EQ (qn48ui::presetWindowText (processor), juce::String (QN48AudioProcessor::upPresets()[7].name));
}

TEST_F (PresetBrowsingTest, PrevAndNextChooseByMode)
{
    processor.currentProgram = 0;
    // Top Down wraps both ways over the nine programs.
    EXPECT_EQ (qn48ui::previousPreset (processor), (qn48ui::PresetChoice { false, 8 }));
    processor.currentProgram = 8;
    EXPECT_EQ (qn48ui::nextPreset (processor), (qn48ui::PresetChoice { false, 0 }));

    setMode (true);
    processor.upPreset = -1;
    // From Default, previous goes to the last preset and next to the first.
    EXPECT_EQ (qn48ui::previousPreset (processor), (qn48ui::PresetChoice { true, 7 }));
    EXPECT_EQ (qn48ui::nextPreset (processor), (qn48ui::PresetChoice { true, 0 }));
    processor.upPreset = 7;
    EXPECT_EQ (qn48ui::nextPreset (processor), (qn48ui::PresetChoice { true, -1 }));
}

TEST_F (PresetBrowsingTest, ProgramChoiceGoesToTheHostProgramAndLeavesTheRepaintToTheTimer)
{
    int lastProgram = 4;
    // lastProgram is passed by reference; -1 matches no program, so the editor's timer sees a
    // change and repaints.
    qn48ui::applyPresetChoice (processor, { false, 6 }, window, lastProgram);

    EXPECT_EQ (processor.programsSet, (std::vector<int> { 6 }));
    EXPECT_EQ (lastProgram, -1);
}

TEST_F (PresetBrowsingTest, BottomUpChoiceLeavesTheHostProgramAlone)
{
    int lastProgram = 4;
    // A Bottom Up choice neither asks the host for a program nor resets lastProgram.
    qn48ui::applyPresetChoice (processor, { true, 3 }, window, lastProgram);

    EXPECT_TRUE (processor.programsSet.empty());
    EXPECT_EQ (lastProgram, 4);
}

TEST_F (PresetBrowsingTest, TopDownMenuListsNineProgramsUnderThreeHeaders)
{
    processor.currentProgram = 6;
    const auto built = qn48ui::buildPresetMenu (processor);
    EXPECT_FALSE (built.bottomUp);

    juce::StringArray shown;
    juce::Array<int> ids;
    juce::StringArray ticked;

    for (const auto& entry : entries (built.menu))
    {
        shown.add (entry.header ? "[" + entry.text + "]" : entry.text);

        if (! entry.header)
            ids.add (entry.id);

        if (entry.ticked)
            ticked.add (entry.text);
    }

    // Item texts are upper case; the brackets mark headers only in this joined string.
    EXPECT_EQ (shown.joinIntoString ("|"), "DEFAULT|[SOURCES]|DRUM BUS|SNARE|GUITARS|BASS|VOCAL|[BUSES]|MIX BUS|"
                                           "PARALLEL SMASH|[NO COMPRESSION]|WEIGHT ONLY");
    // Header IDs are left out: the nine programs carry IDs 1 to 9, each program index plus one.
    EXPECT_EQ (ids, (juce::Array<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    // currentProgram 6 has ID 7, so only MIX BUS is ticked.
    EXPECT_EQ (ticked, juce::StringArray ("MIX BUS"));
}

TEST_F (PresetBrowsingTest, BottomUpMenuListsDefaultAndTheEightPresetsWithoutHeaders)
{
    setMode (true);
    processor.upPreset = 2;
    const auto built = qn48ui::buildPresetMenu (processor);
    EXPECT_TRUE (built.bottomUp);

    const auto list = entries (built.menu);
    ASSERT_EQ (list.size(), 9u);
    EXPECT_EQ (list[0].text, "DEFAULT");
    EXPECT_EQ (list[0].id, 1);

    for (size_t k = 0; k < 8; ++k)
    {
        EXPECT_FALSE (list[k + 1].header);
        // Preset k has ID k + 2, following Default's 1.
        EXPECT_EQ (list[k + 1].id, (int) k + 2);
        EXPECT_EQ (list[k + 1].text, juce::String (QN48AudioProcessor::upPresets()[k].name).toUpperCase());
        EXPECT_EQ (list[k + 1].ticked, k == 2);
    }

    EXPECT_FALSE (list[0].ticked);

    processor.upPreset = -1;
    // With upPreset -1 the tick moves to DEFAULT.
    EXPECT_TRUE (entries (qn48ui::buildPresetMenu (processor).menu)[0].ticked);

    processor.upPreset = 9;  // never produced by the editor: nothing is ticked
    for (const auto& entry : entries (qn48ui::buildPresetMenu (processor).menu))
        EXPECT_FALSE (entry.ticked);
}

TEST (PresetWindowGeometry, TextAreaAndCaretAtTheDesignSize)
{
    // Text is inset 10 on the left and 24 on the right: 232 − 34 = 198. At width 20 that would be
    // −14, and the width stops at 0.
    EXPECT_EQ (qn48ui::PresetWindow::textArea (232.0f, 24.0f), juce::Rectangle<float> (10.0f, 0.0f, 198.0f, 24.0f));
    EXPECT_EQ (qn48ui::PresetWindow::textArea (20.0f, 24.0f).getWidth(), 0.0f);

    // The three points of a downward caret 8 wide and 4.5 deep, its tip at x 219 = 232 − 13.
    const auto caret = qn48ui::PresetWindow::caretPoints (232.0f, 24.0f);
    EXPECT_EQ (caret[0], juce::Point<float> (215.0f, 10.0f));
    EXPECT_EQ (caret[1], juce::Point<float> (219.0f, 14.5f));
    EXPECT_EQ (caret[2], juce::Point<float> (223.0f, 10.0f));
}

TEST (PresetWindowClicks, APlainClickOpensADragDoesNot)
{
    qn48ui::PresetWindow window;
    window.setSize (232, 24);
    int clicks = 0;

    // A release with no handler set and no press before it must neither fire nor fail.
    window.mouseUp (mouseAt (window, { 50.0f, 12.0f }));
    window.onClick = [&] { ++clicks; };
    window.mouseDown (mouseAt (window, { 50.0f, 12.0f }));
    EXPECT_EQ (clicks, 0);

    window.mouseUp (mouseAt (window, { 50.0f, 12.0f }));
    EXPECT_EQ (clicks, 1);
    // A release built with the drag flag and at another x counts as a drag and adds no click.
    window.mouseUp (mouseAt (window, { 90.0f, 12.0f }, {}, true));
    EXPECT_EQ (clicks, 1);
}
} // namespace
