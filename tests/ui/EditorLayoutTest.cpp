// The panel's layout per mode: the placement tables applied, the visibility sets, the meter
// rows, and a mode round trip that leaves every control where it was.
#include "editor/Layout.h"
#include "processor/ParameterIds.h"
#include "tests/support/EditorHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Editor = QN48AudioProcessorEditor;
namespace layoutTables = panelLayout;

// The bool parameter picks the mode: false runs every test in Top Down, true in Bottom Up, with
// the matching tables from mode().
class EditorLayout : public ::testing::TestWithParam<bool>
{
protected:
    EditorLayout()
    {
        // For Bottom Up the fixture switches the processor's mode and then re-runs layout(), so
        // each test sees the Bottom Up placement from its first line.
        if (GetParam())
        {
            harness.processor().switchMode (1);
            editor.layout();
        }
    }

    // Returns the table for the same mode the fixture set up, so every expectation is measured
    // against the placement that layout() should have applied.
    const layoutTables::ModeLayout& mode() const { return GetParam() ? layoutTables::bottomUp : layoutTables::topDown; }

    kweptest::EditorHarness harness;
    Editor& editor = harness.editor();
};

TEST_P (EditorLayout, KnobsSitWhereTheTableSaysWithTheirSizeProperties)
{
    EXPECT_EQ (editor.layoutBottomUp, GetParam());

    for (const auto& place : mode().knobs)
    {
        auto& knob = editor.*place.knob;
        SCOPED_TRACE (knob.getTitle());
        // knobBounds derives the box from the knob's centre x, the row's y, its diameter and text
        // width; the drawing test below gives centre 100, diameter 60 and text width 40 a box 66
        // wide from x 67, centred on 100.
        EXPECT_EQ (knob.getBounds(), layoutTables::knobBounds (place.cx, mode().knobRowY, place.dia, place.textWidth));
        // The diameter and the row's y are also stored as component properties; the var values are
        // cast to int before comparing.
        EXPECT_EQ ((int) knob.getProperties()["dia"], place.dia);
        EXPECT_EQ ((int) knob.getProperties()["cy"], mode().knobRowY);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (knob.isTextBoxEditable());
        EXPECT_EQ (knob.getTextBoxWidth(), place.textWidth);
        EXPECT_EQ (knob.getTextBoxHeight(), 20);
        EXPECT_TRUE (knob.isVisible());
    }
}

TEST_P (EditorLayout, ControlRowAndBottomStripFollowTheTables)
{
    // A generic lambda lets one check walk the mode's control table and the shared bottom strip;
    // each entry maps the editor to its control and carries the box it must occupy.
    const auto check = [this] (const auto& table)
    {
        for (const auto& place : table)
        {
            auto& control = place.control (editor);
            EXPECT_EQ (control.getBounds(), place.box.rect()) << control.getTitle() << control.getName();
            EXPECT_TRUE (control.isVisible());
            // Every placed control must be a child of content, the panel that the window scales,
            // not of the editor itself.
            EXPECT_EQ (control.getParentComponent(), &editor.content);
        }
    };

    if (GetParam())
        check (layoutTables::bottomUpControls);
    else
        check (layoutTables::topDownControls);

    // The bottom strip is checked in both modes.
    check (layoutTables::bottomStrip);
}

TEST_P (EditorLayout, TheOtherModesControlsAndTheNeverShownOnesAreHidden)
{
    const auto expectHidden = [this] (const auto& table)
    {
        // Each entry is called with the editor to get the control it names.
        for (auto* control : table)
            EXPECT_FALSE (control (editor).isVisible());
    };

    if (GetParam())
        expectHidden (layoutTables::topDownOnly);
    else
        expectHidden (layoutTables::bottomUpOnly);

    expectHidden (layoutTables::alwaysHidden);

    // These controls are on the panel in both modes and must stay visible.
    for (juce::Component* c : { (juce::Component*) &editor.inputKnob, (juce::Component*) &editor.outputKnob,
                                (juce::Component*) &editor.colourSelector, (juce::Component*) &editor.compressToggle,
                                (juce::Component*) &editor.topDownKey, (juce::Component*) &editor.bottomUpKey,
                                (juce::Component*) &editor.prevKey, (juce::Component*) &editor.nextKey,
                                (juce::Component*) &editor.presetWindow })
        EXPECT_TRUE (c->isVisible());
}

TEST_P (EditorLayout, MetersAndLadderMoveWithTheMode)
{
    // The meter row sits 200 pixels lower in Bottom Up (226 against 26); the face area does not
    // move.
    const auto y = GetParam() ? 226.0f : 26.0f;
    EXPECT_EQ (editor.faceArea, juce::Rectangle<float> (4, 4, 752, 532));
    EXPECT_EQ (editor.leftMeterArea, juce::Rectangle<float> (60, y, 300, 188));
    // The ladder lies 10 below the meters' top and is 168 tall, 20 less than the meters, leaving
    // an 11-pixel gap on each side: 360 to 371 and 389 to 400.
    EXPECT_EQ (editor.ladderArea, juce::Rectangle<float> (371, y + 10, 18, 168));
    EXPECT_EQ (editor.rightMeterArea, juce::Rectangle<float> (400, y, 300, 188));
}

// The painter's captions sit over the knobs of the mode, wherever the layout put them.
TEST_P (EditorLayout, PanelValuesCarryTheCaptionsOverTheKnobsOfTheMode)
{
    const auto values = editor.panelValues();
    EXPECT_EQ (values.bottomUp, GetParam());
    EXPECT_EQ (values.leftMeterArea, editor.leftMeterArea);

    // Caption i belongs to knob i of the mode's table, so the captions follow the knobs wherever
    // the layout put them.
    for (size_t i = 0; i < mode().knobs.size(); ++i)
    {
        const auto& caption = values.knobCaptions[i];
        EXPECT_EQ (caption.centreX, mode().knobs[i].cx);
        EXPECT_EQ (caption.centreY, mode().knobRowY);
        EXPECT_EQ (caption.diameter, mode().knobs[i].dia);
    }

    // Caption 5 is the emphasised one and changes with the mode (WEIGHT or FOCUS); caption 6 reads
    // INPUT in both modes.
    const auto& large = values.knobCaptions[5];
    EXPECT_EQ (large.text, GetParam() ? "FOCUS" : "WEIGHT");
    EXPECT_TRUE (large.emphasised);
    EXPECT_EQ (values.knobCaptions[6].text, "INPUT");
}

// The name generator turns false and true into TopDown and BottomUp suffixes in the test names.
INSTANTIATE_TEST_SUITE_P (Modes, EditorLayout, ::testing::Values (false, true),
                          [] (const auto& testCase) { return testCase.param ? "BottomUp" : "TopDown"; });

// The numbers from the panel drawing, independent of the tables.
TEST (EditorLayoutDrawing, KnobComponentsAndControlRowsAtTheirDesignPositions)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();

    // Fixed numbers from the design, so a wrong entry in the tables fails here even when the tests
    // above still pass.
    EXPECT_EQ (editor.mixKnob.getBounds(), juce::Rectangle<int> (282, 264, 64, 79));
    EXPECT_EQ (editor.weightKnob.getBounds(), juce::Rectangle<int> (494, 258, 72, 91));
    EXPECT_EQ (editor.ratioSelector.getBounds(), juce::Rectangle<int> (336, 396, 230, 22));
    EXPECT_EQ (editor.presetWindow.getBounds(), juce::Rectangle<int> (464, 470, 232, 24));

    harness.processor().switchMode (1);
    editor.layout();
    EXPECT_EQ (editor.upFocusKnob.getBounds(), juce::Rectangle<int> (494, 46, 72, 91));
    EXPECT_EQ (editor.upRatioKeys[3].getBounds(), juce::Rectangle<int> (557, 178, 52, 22));
    EXPECT_EQ (editor.inputKnob.getBounds(), juce::Rectangle<int> (581, 50, 66, 83));
}

TEST (EditorLayoutDrawing, AKnobBoxIsNeverNarrowerThanItsKnobPlusSix)
{
    EXPECT_EQ (layoutTables::knobBounds (100, 100, 60, 40), juce::Rectangle<int> (67, 67, 66, 89));
}

TEST (EditorLayoutRoundTrip, TopDownBottomUpTopDownRestoresEveryBound)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();

    // What the panel shows: the visible controls and where they are.
    const auto boundsOfAll = [&]
    {
        // Keyed by component pointer, so comparing two maps checks both which children are visible
        // and where each one is.
        std::map<juce::Component*, juce::Rectangle<int>> all;

        for (auto* child : editor.content.getChildren())
            if (child->isVisible())
                all[child] = child->getBounds();

        return all;
    };

    const auto before = boundsOfAll();
    harness.processor().switchMode (1);
    editor.layout();
    const auto bottomUpBounds = boundsOfAll();
    harness.processor().switchMode (0);
    editor.layout();

    // After Top Down, Bottom Up and Top Down again, the same controls are visible at the same
    // bounds as at the start.
    EXPECT_EQ (boundsOfAll(), before);

    // The Bottom Up knobs keep the bounds they were given while hidden.
    EXPECT_EQ (editor.upFloorKnob.getBounds(), bottomUpBounds.at (&editor.upFloorKnob));
    EXPECT_FALSE (editor.upFloorKnob.isVisible());
}

// A layout changes no value box that has the right style already: a knob being typed into
// keeps its field.
TEST (EditorLayoutRoundTrip, RelayoutKeepsTheKnobsValueFields)
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();
    // The first child of the knob is taken as its value field; the pointer is compared after
    // layout to show that the field was not replaced.
    auto* field = editor.attackKnob.getChildren().getFirst();
    ASSERT_NE (field, nullptr);

    editor.layout();
    EXPECT_EQ (editor.attackKnob.getChildren().getFirst(), field);
}
} // namespace
