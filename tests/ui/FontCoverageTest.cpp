// Every text the window can show is made of glyphs the panel typefaces loaded when they were
// created: measuring or drawing it on the message thread never loads a glyph while the font
// warm-up draws with the same typefaces on its own thread.
#include "editor/kit/Fonts.h"
#include "editor/kit/GraphScales.h"
#include "editor/kit/Knob.h"
#include "editor/kit/Look.h"
#include "editor/kit/PresetBrowsing.h"
#include "editor/kit/Tooltips.h"
#include "editor/panel/VuMeter.h"
#include "processor/QN48AudioProcessor.h"
#include "tests/support/EditorHarness.h"
#include "tests/support/JuceTestEnvironment.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using qn48ui::fontSet;

// The number of glyphs a memory typeface has loaded so far. JUCE keeps it private; its
// serialised form starts with the count after the name, style flags, ascent and default
// character.
int glyphCount (juce::Typeface& typeface)
{
    auto* custom = dynamic_cast<juce::CustomTypeface*> (&typeface);

    if (custom == nullptr)
        return -1;

    juce::MemoryOutputStream serialised;
    custom->writeToStream (serialised);

    juce::MemoryInputStream compressed (serialised.getData(), serialised.getDataSize(), false);
    juce::GZIPDecompressorInputStream in (compressed);
    in.readString();
    in.readBool();
    in.readBool();
    in.readFloat();
    in.readShort();
    return in.readInt();
}

std::pair<int, int> glyphCounts()
{
    return { glyphCount (*fontSet().sansRegular), glyphCount (*fontSet().sansBold) };
}

// The tooltips of the window's controls.
const juce::StringArray tooltips {
    "Previous preset",
    "Next preset",
    "Presets: starting points for each source. Input and Output are left alone.",
    "Right-hand meter shows the output level (0 VU = -18 dBFS).",
    "Right-hand meter shows the level going into the compressor, after Input (0 VU = -18 dBFS).",
    "Voicing of the Weight stage. Warm: mostly 2nd harmonic, rounded top. Neutral: balanced. Bite: 3rd-order edge "
    "with upper-mid push.",
    "How much harmonic weight is being added right now, measured on the audio. It grows as you drive harder and "
    "compress more.",
    "Input and Output linked: driving harder doesn't get louder. Click to switch Link on or off (Auto is in the GAIN "
    "keys).",
    "Compressor in/out. With it out, Weight and Character still shape the sound.",
    "Ratio above the threshold (the dashed line on the graph: drag it to move it). SLAM over-compresses: loud hits "
    "push the level back down, with extra grit.",
    "Gain. LINK: Output follows Input in reverse, so driving harder doesn't get louder. Fixed, safe to print.\nAUTO: "
    "Link plus slow loudness matching of the compression and weight. Best for A/B, but it rides the level.\nOFF: "
    "Output only.",
    "Choose what the display draws: gain reduction, the driven input, the output.",
    "How fast it grabs. 0.5 ms catches the front of a hit; turn up to let the crack through.",
    "Recovery speed. Sustained compression eases out on a longer, programme-dependent tail.",
    "Keeps low end out of the detector, so kick and bass stop pumping everything else.",
    "Parallel blend of the compression. Weight still applies to the whole signal.",
    "Where the compression starts, in dBFS after Input. Lower it to compress more without adding drive; push Input "
    "to hit it harder and add weight.",
    "Drive into the threshold. More Input = more compression and more weight. To compress more without adding drive, "
    "lower Threshold instead.",
    "Harmonic weight and body contour. Stays on with the compressor out; zero is clean.",
    "Output trim, after the gain mode.",
    "Top Down: turns the loud parts down (a compressor).",
    "Bottom Up: brings the quiet parts up and leaves the loud ones alone (upward compression).\nSwitching starts it "
    "from scratch: settings don't carry over between Top Down and Bottom Up.",
    "Play the part for a few seconds, including its quiet gaps. It listens and sets Threshold and Floor for you.",
    "How hard it lifts below the Threshold. 1:1.5 is gentle; 1:4 is strong.",
    "How fast the lift lets go. AUTO follows the material; FAST (150 ms) brings up the room between hits.",
    "Lifting starts below this level. Press LEARN and it's set for you.",
    "Below this, nothing is lifted, so hiss, hum and bleed stay down.",
    "The most it will ever lift, in dB. Start around 6 to 10.",
    "How hard it lifts below the Threshold. 1:2 is gentle; 1:4 is strong.",
    "What gets lifted: towards ATTACK, the start of each note or hit; towards SUSTAIN, the tail and room.",
    "How fast the lift lets go. AUTO follows the material.",
    "Keeps low end out of the detector, so a kick or bass doesn't stop the lift.",
    "Blend of the lifted signal with the original.",
};

// Captions, key and selector labels, titles and the brand line.
const juce::StringArray captions {
    "ATTACK", "RELEASE", "THRESHOLD", "MIX", "SC HPF", "WEIGHT", "FLOOR", "RANGE", "DET HPF", "FOCUS", "INPUT",
    "OUTPUT", "UPWARD COMPRESSOR", "COMPRESSOR", "KWEP AUDIO", "DYNAMICS PROCESSOR", "V0.1.0", "V1.0.0", "LIFT",
    "GAIN REDUCTION", "IN", "OUT", "COMPRESSION", "CHARACTER", "RATIO", "GAIN", "MODE", "PRESET", "PREV", "NEXT",
    "TOP DOWN", "BOTTOM UP", "LEARN", "1:1.5", "1:2", "1:3", "1:4", "FAST", "AUTO", "WARM", "NEUTRAL", "BITE", "2:1",
    "4:1", "8:1", "20:1", "SLAM", "OFF", "LINK", "GR", "SOURCES", "BUSES", "NO COMPRESSION", "DEFAULT",
};

// Texts the window builds from values: graph overlays and tags, meter scales.
juce::StringArray builtTexts()
{
    juce::StringArray texts;

    for (const auto bypassed : { false, true })
        for (const auto present : { false, true })
            for (const auto in : { false, true })
                texts.add (qn48ui::graph::statusText (bypassed, present, in));

    for (float db = -24.0f; db <= 24.0f; db += 0.5f)
        texts.add (qn48ui::graph::inputReadout (db));

    for (float db = -30.0f; db <= 0.0f; db += 0.5f)
        texts.add (qn48ui::graph::thresholdTag (db));

    for (const auto& mark : ck::vuMarks())
        texts.add (ck::vuMarkText (mark.value));

    for (const auto& mark : ck::liftMarks())
        texts.add (ck::liftMarkText (mark.value));

    return texts;
}

// What the open window's own components say: tooltips, button captions, label texts and
// titles, also of the controls it keeps off the panel.
juce::StringArray windowTexts()
{
    kweptest::EditorHarness harness;
    auto& editor = harness.editor();
    juce::StringArray texts;

    std::function<void (juce::Component&)> collect = [&] (juce::Component& component)
    {
        texts.add (component.getTitle());

        if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
            texts.add (client->getTooltip());

        if (auto* button = dynamic_cast<juce::Button*> (&component))
            texts.add (button->getButtonText());

        if (auto* label = dynamic_cast<juce::Label*> (&component))
            texts.add (label->getText());

        for (auto* child : component.getChildren())
            collect (*child);
    };

    collect (editor);

    for (juce::Component* offPanel : { (juce::Component*) &editor.display, (juce::Component*) &editor.layerSelector,
                                       (juce::Component*) &editor.outKey, (juce::Component*) &editor.inKey })
        collect (*offPanel);

    return texts;
}

// Program and preset names, as the preset window and its menu show them.
juce::StringArray presetNames (QN48AudioProcessor& processor)
{
    juce::StringArray names;

    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.add (processor.getProgramName (i));

    for (const auto& preset : QN48AudioProcessor::upPresets())
        names.add (preset.name);

    for (const auto mode : { 0, 1 })
    {
        processor.switchMode (mode);
        names.add (qn48ui::presetWindowText (processor));

        const auto presetMenu = qn48ui::buildPresetMenu (processor);

        for (juce::PopupMenu::MenuItemIterator item (presetMenu.menu, true); item.next();)
            names.add (item.getItem().text);
    }

    return names;
}

// Every parameter's value text across its range, as the knob text boxes, the value bubble
// and the host show them, also with the panel's minus signs.
juce::StringArray valueTexts (QN48AudioProcessor& processor)
{
    constexpr int steps = 400;
    juce::StringArray texts;

    for (auto* parameter : processor.getParameters())
    {
        texts.add (parameter->getName (64));
        texts.add (parameter->getLabel());

        for (int i = 0; i <= steps; ++i)
        {
            const auto text = parameter->getText ((float) i / (float) steps, 64);
            texts.add (text);
            texts.add (qn48ui::graph::withMinusSigns (text));
        }
    }

    return texts;
}

// Measures the text as every painter of the window does: both faces, plain and tracked,
// upper-cased, and laid out as a tooltip.
void measureEverywhere (const juce::String& text)
{
    for (const auto weight : { 0, 1, 2 })
    {
        qn48ui::sans (13.0f, weight, 0.0f).getStringWidthFloat (text);
        qn48ui::sans (13.0f, weight, 0.08f).getStringWidthFloat (text.toUpperCase());
    }

    qn48ui::mono (13.0f, true).getStringWidthFloat (text);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (qn48ui::sans (11.0f, 2, 0.0f), text, 0.0f, 0.0f);
    qn48ui::tooltipLayout (text);
}

class FontCoverage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Wait for the warm-up so that nothing else measures while the counts are taken.
        ASSERT_TRUE (kweptest::waitForWarmFonts());
    }

    QN48AudioProcessor processor;
};

TEST_F (FontCoverage, EveryPreloadedCharacterHasAGlyphOfItsOwnAndNothingElseIsLoaded)
{
    std::set<juce::juce_wchar> distinct;

    const auto characters = qn48ui::preloadedCharacters();

    for (auto p = characters.getCharPointer(); ! p.isEmpty();)
        distinct.insert (p.getAndAdvance());

    // The warm-up has drawn its samples by now: they too were preloaded.
    EXPECT_EQ (glyphCounts(), std::make_pair ((int) distinct.size(), (int) distinct.size()));
}

TEST_F (FontCoverage, NoTextOfTheWindowLoadsAGlyph)
{
    struct Group
    {
        const char* name;
        juce::StringArray texts;
    };

    const Group groups[] = {
        { "tooltips", tooltips },
        { "window texts", windowTexts() },
        { "captions", captions },
        { "built texts", builtTexts() },
        { "program and preset names", presetNames (processor) },
        { "value texts", valueTexts (processor) },
    };

    const auto before = glyphCounts();
    const auto preloaded = qn48ui::preloadedCharacters();

    for (const auto& group : groups)
    {
        for (const auto& text : group.texts)
        {
            measureEverywhere (text);

            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();
                EXPECT_TRUE (preloaded.containsChar (c)) << group.name << ": U+" << juce::String::toHexString ((int) c)
                                                         << " in \"" << text << "\"";
            }
        }

        EXPECT_EQ (glyphCounts(), before) << group.name;
    }
}

// What a user types into a knob's value box is limited to the preloaded characters, pasted
// text included; the rest of the typed text stays.
TEST_F (FontCoverage, AKnobTextBoxTakesOnlyPanelCharacters)
{
    struct Case
    {
        const char* typed;  // UTF-8
        const char* kept;
    };

    const Case cases[] = {
        { "-12.5 dB", "-12.5 dB" },
        { "\xe2\x82\xac" "5", "5" },                  // euro sign
        { "3\t4", "34" },
        { "7\n", "7" },
        { "\xc3\xa9" "8", "\xc3\xa9" "8" },           // e acute is a panel character
        { "\xe2\x88\x92" "6", "\xe2\x88\x92" "6" },   // minus sign
        { "\xe6\x97\xa5\xe6\x9c\xac" "1", "1" },      // CJK
        { "\xf0\x9f\x8e\x9a" "2", "2" },              // emoji, outside the basic plane
    };

    // The knob is not on screen, so its text field cannot take the keyboard focus it asks for.
    kweptest::ScopedFrameworkAssertions offScreenFocus ("juce_Component.cpp");

    qn48ui::Look look;
    qn48ui::Knob knob ("tip");
    knob.setLookAndFeel (&look);
    knob.setRange (-100.0, 100.0);
    knob.setBounds (0, 0, 80, 100);

    const auto before = glyphCounts();

    for (const auto& c : cases)
    {
        knob.showTextBox();
        auto* label = dynamic_cast<juce::Label*> (knob.getChildComponent (0));

        if (label == nullptr)
            for (auto* child : knob.getChildren())
                if ((label = dynamic_cast<juce::Label*> (child)) != nullptr)
                    break;

        ASSERT_NE (label, nullptr);
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        editor->selectAll();
        editor->insertTextAtCaret (juce::String::fromUTF8 (c.typed));
        EXPECT_EQ (editor->getText(), juce::String::fromUTF8 (c.kept)) << c.typed;
        measureEverywhere (editor->getText());
        EXPECT_EQ (glyphCounts(), before) << c.typed;

        knob.hideTextBox (true);
    }

    knob.setLookAndFeel (nullptr);
}
} // namespace
