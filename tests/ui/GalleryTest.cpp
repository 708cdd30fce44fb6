// Renders every widget of the kit in both panel themes to PNG files in the build folder
// (gallery/), for a person to look at; keeps a few pixel checks where a fault would show.
#include "editor/kit/Display.h"
#include "editor/kit/HarmonicPrint.h"
#include "editor/kit/Knob.h"
#include "editor/kit/LinkGlyph.h"
#include "editor/kit/Look.h"
#include "editor/kit/PresetWindow.h"
#include "editor/kit/Segments.h"
#include "editor/kit/Selectors.h"
#include "editor/panel/Bracket.h"
#include "editor/panel/Cabinet.h"
#include "editor/panel/Glow.h"
#include "editor/panel/Key.h"
#include "editor/panel/Logo.h"
#include "editor/panel/Palette.h"
#include "editor/panel/VuMeter.h"
#include "processor/ParameterIds.h"
#include "tests/support/GalleryFiles.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Maps the theme flag to the word used both in the gallery file names and, through
// INSTANTIATE_TEST_SUITE_P, in the test names, so false gives "dark" and true gives "light".
const char* themeName (bool light)
{
    return light ? "light" : "dark";
}

// Appends the theme word so that the two runs of each test write separate files; for example,
// "keys" in the light run is saved as "keys_light".
void save (const juce::Image& image, const juce::String& name, bool light)
{
    kweptest::saveToGallery (image, name + "_" + themeName (light));
}

// The sheets are drawn at twice the design size, as on a large window, so that the details
// can be seen; pixel checks name design coordinates.
constexpr int zoom = 2;

// Reads the centre of the zoom-by-zoom block that one design pixel covers, away from the block's
// edges where antialiasing blends. With zoom 2, design (34, 30) reads image pixel (69, 61).
juce::Colour designPixel (const juce::Image& image, int x, int y)
{
    return kweptest::opaquePixel (image, x * zoom + zoom / 2, y * zoom + zoom / 2);
}

// An area of the sheet given in design coordinates.
juce::Rectangle<int> designArea (int x, int y, int width, int height)
{
    // Scales both the origin and the size, so design (10, 10, 400, 230) becomes (20, 20, 800, 460)
    // in image pixels.
    return juce::Rectangle<int> (x, y, width, height) * zoom;
}

// A sheet of the panel face to lay widgets on.
juce::Image sheet (int width, int height, const std::function<void (juce::Graphics&)>& painter)
{
    // The image is zoom times the design size, and the scale transform lets every painter work in
    // design coordinates. The room colour and the cabinet, inset 4 from each side, are painted
    // before the painter runs, so widgets lie on top of them.
    return kweptest::paintImage (width * zoom, height * zoom, [&] (juce::Graphics& g)
    {
        g.addTransform (juce::AffineTransform::scale ((float) zoom));
        g.fillAll (ck::col::room);
        ck::cabinet (g, { 4.0f, 4.0f, (float) width - 8.0f, (float) height - 8.0f }, 8.0f);
        painter (g);
    });
}

// The value bubble's frame alone: the look-and-feel draws it, the framework its text.
struct EmptyBubble : public juce::BubbleComponent
{
    // A zero content size and an empty paintContent leave nothing inside the bubble, so only the
    // frame drawn by the look-and-feel shows; the caller draws the text itself.
    void getContentSize (int& w, int& h) override { w = h = 0; }
    void paintContent (juce::Graphics&, int, int) override {}
};

// The save state undoes setOrigin when this returns, so each call places the component's (0, 0) at
// (x, y) without shifting later drawing. Components only get a size from setBounds (0, 0, ...) and
// are never added to a parent; their position comes entirely from here.
void paintAt (juce::Graphics& g, juce::Component& component, int x, int y)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    component.paintEntireComponent (g, false);
}

// Each test runs once per theme; the parameter is true for the light theme.
class Gallery : public ::testing::TestWithParam<bool>
{
protected:
    bool light() const { return GetParam(); }

    // Declared before look, so the theme scope is constructed first and destroyed last, and it
    // stays in force for the whole of each test.
    kweptest::PanelScope scope { GetParam() };
    qn48ui::Look look;
};

// The sixth, seventh and eighth arguments of paintKey are the lamp, its lit state and the arrow
// direction, matching lampPixel in KeyTest. The pixel checks compare TOP DOWN (lit) with BOTTOM UP
// (unlit).
TEST_P (Gallery, Keys)
{
    const auto image = sheet (520, 170, [&] (juce::Graphics& g)
    {
        using ck::Key;
        const auto led = ck::col::led;
        // Row one holds wide keys at y 20; row two holds narrow keys at y 60, including PREV and
        // NEXT with arrows -1 and 1 and NO LAMP with the lamp turned off.
        Key::paintKey (g, { 20, 20, 100, 22 }, "TOP DOWN", false, false, true, true, true, 0, 9.5f, led);
        Key::paintKey (g, { 130, 20, 100, 22 }, "BOTTOM UP", false, false, true, true, false, 0, 9.5f, led);
        Key::paintKey (g, { 240, 20, 100, 22 }, "LEARN", true, false, true, true, false, 0, 9.5f, led);
        Key::paintKey (g, { 350, 20, 100, 22 }, "PRESSED", false, true, true, true, true, 0, 9.5f, led);
        Key::paintKey (g, { 20, 60, 52, 22 }, "1:1.5", false, false, true, true, true, 0, 9.5f, led);
        Key::paintKey (g, { 80, 60, 52, 22 }, "1:2", false, false, true, true, false, 0, 9.5f, led);
        Key::paintKey (g, { 140, 60, 52, 22 }, "FAST", false, false, false, true, false, 0, 9.5f, led);
        Key::paintKey (g, { 200, 60, 28, 24 }, "PREV", false, false, true, false, false, -1, 9.5f, led);
        Key::paintKey (g, { 236, 60, 28, 24 }, "NEXT", true, false, true, false, false, 1, 9.5f, led);
        Key::paintKey (g, { 280, 60, 54, 22 }, "AUTO", false, false, true, true, false, 0, 9.5f, led);
        Key::paintKey (g, { 350, 60, 100, 22 }, "NO LAMP", false, false, true, false, false, 0, 9.5f, led);

        // One toggle is painted twice with its state flipped in between; this works because
        // paintAt renders immediately. The look is detached again before the toggle goes out of
        // scope.
        juce::ToggleButton toggle ("IN");
        toggle.setToggleState (true, juce::dontSendNotification);
        toggle.setBounds (0, 0, 60, 22);
        toggle.setLookAndFeel (&look);
        paintAt (g, toggle, 20, 110);
        toggle.setToggleState (false, juce::dontSendNotification);
        paintAt (g, toggle, 90, 110);
        toggle.setLookAndFeel (nullptr);

        ck::bracket (g, { 180, 110, 300, 9 }, "PRESET");
        // An empty caption is drawn too, to show the bracket without a label.
        ck::bracket (g, { 180, 135, 120, 9 }, "");
    });
    save (image, "keys", light());

    // A lit lamp against an unlit one: the lamps sit 13 right of the caps' left edges.
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 34, 30), ck::col::led), 40);
    // Design x 144 is 14 right of BOTTOM UP's left edge at 130, the same offset as 34 from TOP
    // DOWN's edge at 20, so both checks read the lamp at the same place on each cap.
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 144, 30), ck::col::ledOff), 12);
}

TEST_P (Gallery, Meters)
{
    const auto image = sheet (1000, 440, [&] (juce::Graphics& g)
    {
        ck::vuMeter (g, { 30, 30, 300, 188 }, 0.0f, true, 1.0f);
        ck::vuMeter (g, { 350, 30, 300, 188 }, -60.0f, false, 1.0f);
        ck::vuMeter (g, { 670, 30, 300, 188 }, 10.0f, true, 0.5f);
        ck::liftMeter (g, { 30, 230, 300, 188 }, 0.0f, false, 1.0f);
        ck::liftMeter (g, { 350, 230, 300, 188 }, 5.0f, true, 1.0f);
        ck::liftMeter (g, { 670, 230, 300, 188 }, 30.0f, false, 0.5f);
    });
    save (image, "meters", light());

    // The cream face shows in both themes.
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 180, 80), ck::col::cream), 40);
}

TEST_P (Gallery, CabinetAndLogo)
{
    // SharedResourcePointer hands out one Logo object that is shared with any other live pointer
    // to it.
    juce::SharedResourcePointer<ck::Logo> logo;

    const auto image = sheet (380, 140, [&] (juce::Graphics& g)
    {
        // In the light theme the dark drawing is used when it exists; otherwise the default
        // drawable is used.
        const auto* drawing = (ck::col::light && logo->dark != nullptr) ? logo->dark.get() : logo->drawable.get();

        // If neither drawable is present, nothing is drawn and the mark check below fails.
        if (drawing != nullptr)
            drawing->drawWithin (g, { 29.875f, 53.875f, 56.25f, 56.25f }, juce::RectanglePlacement::centred, 1.0f);

        g.setColour (ck::col::ink);
        g.setFont (qn48ui::sans (20.0f, 2, 0.0f));
        g.drawText ("COMPRESSOR", juce::Rectangle<float> (94, 60, 200, 24), juce::Justification::centredLeft, false);
        g.setFont (qn48ui::sans (10.35f, 0, 0.06f));
        g.setColour (ck::col::label);
        g.drawText ("KWEP AUDIO", juce::Rectangle<float> (95, 88, 80, 14), juce::Justification::centredLeft, false);
        g.setColour (ck::col::legend);
        g.drawText ("DYNAMICS PROCESSOR", juce::Rectangle<float> (160, 88, 120, 14), juce::Justification::centredLeft, false);
    });
    save (image, "cabinet", light());

    // Design point (300, 20) is on the cabinet, below its top inset of 4 and above all the text (y
    // 60 to 102), so it shows the bare face colour.
    const auto face = designPixel (image, 300, 20);
    const auto expected = light() ? juce::Colour (0xffcfcdc7) : juce::Colour (0xff1c1c1d);
    EXPECT_LE (kweptest::colourDistance (face, expected), 16);

    // The mark is cream on the dark face and ink on the light one.
    const auto markColour = light() ? juce::Colour (ck::Logo::lightInk) : juce::Colour (ck::Logo::cream);
    // The search area, 29 to 87 by 53 to 111 in design units, encloses the logo's draw rectangle,
    // 29.875 to 86.125 by 53.875 to 110.125.
    EXPECT_TRUE (kweptest::anyPixelNear (image, { 29 * zoom, 53 * zoom, 58 * zoom, 58 * zoom }, markColour, 6, 255));
}

TEST_P (Gallery, KnobsAndSelectors)
{
    // The harness supplies the parameters that the selectors, glyphs and display bind to; it is
    // declared first, so it outlives them.
    kweptest::ProcessorHarness harness;

    std::vector<std::unique_ptr<qn48ui::Knob>> knobs;

    // There are four knobs over -30 to 0 dB. The last one (0 dB) is disabled below, and the
    // pointer checks expect it to show no bright pointer.
    for (const auto value : { -30.0, -12.0, -3.0, 0.0 })
    {
        auto knob = std::make_unique<qn48ui::Knob> ("Threshold");
        knob->setRange (-30.0, 0.0, 0.1);
        knob->setTextValueSuffix (" dB");
        knob->setValue (value, juce::dontSendNotification);
        knob->getProperties().set ("dia", 56);
        knob->setLookAndFeel (&look);
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 86, 20);
        knob->setBounds (0, 0, 86, 90);
        knobs.push_back (std::move (knob));
    }

    knobs.back()->setEnabled (false);

    // Each selector reads its lit segment from its parameter, so the lamps checked below reflect
    // the harness's parameter values.
    qn48ui::ChoiceSelector character (harness.parameter (qn48::ids::colour), { "WARM", "NEUTRAL", "BITE" }, "Character");
    character.setBounds (0, 0, 186, 22);
    qn48ui::ChoiceSelector ratio (harness.parameter (qn48::ids::ratio), { "2:1", "4:1", "8:1", "20:1", "SLAM" }, "Ratio");
    ratio.setBounds (0, 0, 230, 24);
    qn48ui::ChoiceSelector gain (harness.parameter (qn48::ids::gainMode), { "OFF", "LINK", "AUTO" }, "Gain");
    gain.setBounds (0, 0, 146, 22);
    // This forces the hover look onto the first segment (OFF) without a mouse.
    gain.hoverIndex = 0;
    qn48ui::LayerSelector layers;
    layers.layerOn[1] = false;
    layers.setBounds (0, 0, 120, 16);

    qn48ui::HarmonicPrint harmonic;
    harmonic.setBounds (0, 0, 120, 14);
    harmonic.value = -37.5f;

    // gainMode ends at 2 (AUTO), which is why the gain selector's AUTO lamp is expected lit. The
    // first two glyphs then get their modes forced through modeIndex so that each mode appears.
    harness.set (qn48::ids::gainMode, 0.0f);
    qn48ui::LinkGlyph linkOff (harness.parameter (qn48::ids::gainMode));
    harness.set (qn48::ids::gainMode, 1.0f);
    qn48ui::LinkGlyph linkOn (harness.parameter (qn48::ids::gainMode));
    harness.set (qn48::ids::gainMode, 2.0f);
    qn48ui::LinkGlyph linkAuto (harness.parameter (qn48::ids::gainMode));

    // All three follow the one parameter; show each mode once.
    for (auto* glyph : { &linkOff, &linkOn, &linkAuto })
        glyph->setBounds (0, 0, 40, 30);

    linkOff.modeIndex = 0;
    linkOn.modeIndex = 1;

    const auto image = sheet (520, 300, [&] (juce::Graphics& g)
    {
        // The knobs sit 100 apart at x 20, 120, 220 and 320; the disabled one at 320 matches the
        // area of the "disabled" check.
        for (size_t i = 0; i < knobs.size(); ++i)
            paintAt (g, *knobs[i], 20 + (int) i * 100, 20);

        paintAt (g, character, 20, 130);
        paintAt (g, ratio, 220, 130);
        paintAt (g, gain, 20, 170);
        // The second copy of ratio is painted dimmed, and the flag is cleared right after so the
        // component's state does not leak.
        ratio.dimmed = true;
        paintAt (g, ratio, 220, 170);
        ratio.dimmed = false;
        paintAt (g, layers, 20, 210);
        paintAt (g, harmonic, 160, 211);
        paintAt (g, linkOff, 300, 200);
        paintAt (g, linkOn, 350, 200);
        paintAt (g, linkAuto, 400, 200);

        qn48ui::paintSegments (g, { 20, 250, 186, 16 }, { "WARM", "NEUTRAL", "BITE" }, [] (int i) { return i == 2; }, 1, false);
    });
    save (image, "knobs_selectors", light());

    // This detaches the fixture's look from every knob before the test ends.
    for (auto& knob : knobs)
        knob->setLookAndFeel (nullptr);

    // Each enabled knob's white pointer where its value turns it (the lowest value to the lower
    // left); the disabled knob's pointer is dimmed.
    const juce::Colour pointer { 0xfff2f2ee };
    // The areas follow the rotation: -30 dB is near the knob's lower left (design 46 to 56 by 58
    // to 68), while -12 dB sits near its top.
    EXPECT_TRUE (kweptest::anyPixelNear (image, designArea (46, 58, 10, 10), pointer, 30)) << "-30 dB";
    EXPECT_TRUE (kweptest::anyPixelNear (image, designArea (166, 31, 9, 10), pointer, 30)) << "-12 dB";
    EXPECT_TRUE (kweptest::anyPixelNear (image, designArea (274, 52, 10, 8), pointer, 30)) << "-3 dB";
    // The whole 86-by-90 box of the disabled knob must hold no pixel within 30 of the pointer
    // white.
    EXPECT_FALSE (kweptest::anyPixelNear (image, designArea (320, 20, 86, 90), pointer, 30)) << "disabled";

    // The selectors light the lamps of their parameters' values (NEUTRAL, 2:1, AUTO) and no
    // other; the dimmed copy of the ratio keys shows its lamp dimmed.
    const std::pair<juce::Rectangle<int>, bool> lamps[] = {
        { designArea (86, 136, 14, 12), true },     // NEUTRAL
        { designArea (24, 136, 14, 12), false },    // WARM
        { designArea (225, 137, 14, 12), true },    // 2:1
        { designArea (123, 175, 14, 12), true },    // AUTO
        { designArea (225, 177, 14, 12), false },   // 2:1, dimmed
    };

    // Each area must match its expected state exactly, so a lamp lit in the wrong place fails too;
    // the area is printed on failure.
    for (const auto& [area, lit] : lamps)
        EXPECT_EQ (kweptest::anyPixelNear (image, area, ck::col::led, 40), lit) << area.toString();

    // An unlit key's cap in the theme's key colours.
    const auto cap = ck::col::keyTop.interpolatedWith (ck::col::keyBot, 0.5f);
    // Design point (200, 140) falls in BITE, the third and unlit segment of the character selector
    // (x 144 to 206), and its cap is expected halfway between the top and bottom key colours.
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 200, 140), cap), 8);
}

TEST_P (Gallery, Graph)
{
    kweptest::ProcessorHarness harness;
    qn48ui::Display display;
    // The display holds raw pointers to these parameters, so the harness must outlive it; it does,
    // being declared earlier.
    display.inputParameter = &harness.parameter (qn48::ids::input);
    display.thresholdParameter = &harness.parameter (qn48::ids::threshold);
    display.setBounds (0, 0, 400, 230);
    display.thresholdDb = -18.0f;
    display.audioPresent = true;

    // This builds a synthetic signal: the level swings within -14 ± 8 dB, and anything above the
    // -18 dB threshold is cut by 0.6. For example, a level of -10 is 8 over, giving gain reduction
    // 4.8 and output -14.8.
    for (int j = 0; j < qn48ui::graph::historyLength; ++j)
    {
        const auto t = (float) j / 60.0f;
        const auto level = -14.0f + 8.0f * std::sin (t * 3.0f) * std::sin (t * 0.7f);
        display.inHistory[(size_t) j] = level;
        display.outHistory[(size_t) j] = level - juce::jmax (0.0f, level + 18.0f) * 0.6f;
        display.grHistory[(size_t) j] = juce::jmax (0.0f, level + 18.0f) * 0.6f;
    }

    // The state changes between the two paintAt calls affect only the right-hand copy; the display
    // keeps that state after the lambda, which is why draggingInput is reset below.
    const auto first = sheet (840, 250, [&] (juce::Graphics& g)
    {
        g.setColour (ck::col::glass);
        g.fillRect (10, 10, 400, 230);
        paintAt (g, display, 10, 10);

        display.compressorIn = false;
        display.draggingInput = true;
        display.dragInputDb = -6.0f;
        display.dragLastY = 60.0f;
        g.setColour (ck::col::glass);
        g.fillRect (430, 10, 400, 230);
        paintAt (g, display, 430, 10);
    });
    save (first, "graph", light());

    display.draggingInput = false;
    display.compressorIn = true;
    display.bypassed = true;
    display.plotHover = true;
    const auto second = sheet (420, 250, [&] (juce::Graphics& g)
    {
        g.setColour (ck::col::glass);
        g.fillRect (10, 10, 400, 230);
        paintAt (g, display, 10, 10);
    });
    save (second, "graph_overlay", light());

    // The gain-reduction trace shows while the compressor is in and goes when it is out.
    EXPECT_TRUE (kweptest::anyPixelNear (first, designArea (10, 10, 400, 230), ck::col::hot, 12));
    // The looser tolerance of 60 makes the absence check stricter: no pixel may even come loosely
    // near the hot colour.
    EXPECT_FALSE (kweptest::anyPixelNear (first, designArea (430, 10, 400, 230), ck::col::hot, 60));

    // The hover hint's box at (48, 14) of the display: its frame and its text in the theme's
    // colours (the frame's top and left lines cover design rows and columns 23.5 to 24.5 and
    // 57.5 to 58.5 of the sheet).
    EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (second, 100 * zoom, 24 * zoom), ck::col::edge), 4);
    // Column 58 times zoom is the design line x = 58.0 exactly, inside the frame's 57.5 to 58.5
    // band. This is why the raw image pixel is read here rather than designPixel's block centre.
    EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (second, 58 * zoom, 34 * zoom), ck::col::edge), 4);
    EXPECT_TRUE (kweptest::anyPixelNear (second, designArea (62, 26, 100, 16), ck::col::label, 24));
}

TEST_P (Gallery, PresetWindowMenuAndTooltip)
{
    qn48ui::PresetWindow window;
    window.setBounds (0, 0, 232, 24);
    window.presetName = [] { return juce::String ("Parallel Smash"); };

    const auto image = sheet (560, 400, [&] (juce::Graphics& g)
    {
        ck::Key::paintKey (g, { 20, 20, 28, 24 }, "PREV", false, false, true, false, false, -1, 9.5f, ck::col::led);
        paintAt (g, window, 54, 20);
        ck::Key::paintKey (g, { 292, 20, 28, 24 }, "NEXT", false, false, true, false, false, 1, 9.5f, ck::col::led);

        // A menu, drawn the way the framework lays one out: border 5, items at their ideal heights.
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (20, 60);
            // The clip height of 175 is a border of 5, six items of 26, one separator of 9 and a
            // closing border of 5.
            g.reduceClipRegion (0, 0, 240, 5 + 26 * 6 + 9 + 5);
            look.drawPopupMenuBackground (g, 240, 5 + 26 * 6 + 9 + 5);
            int y = 5;
            // The flags are separator, active, highlighted, ticked and submenu, in that order:
            // Default is active and ticked, Drum Bus is highlighted, and the 9-high item is the
            // separator.
            look.drawPopupMenuItem (g, { 5, y, 230, 26 }, false, true, false, true, false, "Default", {}, nullptr, nullptr);
            y += 26;
            look.drawPopupMenuSectionHeader (g, { 5, y, 230, 26 }, "SOURCES");
            y += 26;
            look.drawPopupMenuItem (g, { 5, y, 230, 26 }, false, true, true, false, false, "Drum Bus", {}, nullptr, nullptr);
            y += 26;
            look.drawPopupMenuItem (g, { 5, y, 230, 26 }, false, true, false, false, false, "Snare", {}, nullptr, nullptr);
            y += 26;
            look.drawPopupMenuItem (g, { 5, y, 230, 9 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
            y += 9;
            look.drawPopupMenuItem (g, { 5, y, 230, 26 }, false, false, false, false, false, "Inactive item", {}, nullptr, nullptr);
            y += 26;
            look.drawPopupMenuItem (g, { 5, y, 230, 26 }, false, false, true, true, false, "Inactive ticked", {}, nullptr, nullptr);
        }

        // A tooltip and a value bubble.
        {
            const juce::String tip ("Play the part for a few seconds, including its quiet gaps. It listens and sets "
                                    "Threshold and Floor for you.");
            // The tooltip box is laid out from a point at (280, 60) within the whole sheet; its
            // origin then becomes the drawing origin so that drawTooltip can work in local
            // coordinates.
            const auto box = look.getTooltipBounds (tip, { 280, 60 }, { 0, 0, 560, 400 });
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (box.getPosition());
            look.drawTooltip (g, tip, box.getWidth(), box.getHeight());
        }

        {
            EmptyBubble bubble;
            juce::Slider slider;
            // The bubble's tip at (400, 330) lies below its body (y 290 to 318). Its text is drawn
            // separately in the slider popup font, starting with U+2212, the minus sign.
            look.drawBubble (g, bubble, { 400, 330 }, { 350, 290, 90, 28 });
            g.setColour (qn48ui::colours::text);
            g.setFont (look.getSliderPopupFont (slider));
            g.drawText (juce::String::charToString (0x2212) + "12.0 dB", juce::Rectangle<float> (350, 290, 90, 28),
                        juce::Justification::centred, false);
        }

        // Combo box, text button and the corner resizer.
        {
            juce::ComboBox combo;
            combo.setBounds (0, 0, 160, 28);
            combo.setLookAndFeel (&look);
            combo.addItem ("Neutral", 1);
            combo.setSelectedId (1, juce::dontSendNotification);
            paintAt (g, combo, 300, 200);
            combo.setLookAndFeel (nullptr);

            juce::TextButton button ("APPLY");
            button.setBounds (0, 0, 90, 26);
            button.setLookAndFeel (&look);
            paintAt (g, button, 300, 250);
            button.setLookAndFeel (nullptr);

            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (520, 360);
            // The two flags are mouse-over and dragging, so the resizer is drawn in its hovered
            // state.
            look.drawCornerResizer (g, 20, 20, true, false);
        }

        ck::glow (g, "GLOW TEXT", { 300, 340, 120, 20 }, qn48ui::mono (12.0f, true), ck::col::warm, juce::Justification::centredLeft);
    });
    save (image, "preset_menu_tooltip", light());

    // The ticked menu item's lamp (centre 16 in from the item, mid height).
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 20 + 5 + 16, 60 + 5 + 13), ck::col::led), 40);
}

// Each test is instantiated twice, dark (false) and light (true), and named by themeName.
INSTANTIATE_TEST_SUITE_P (Themes, Gallery, ::testing::Values (false, true),
                          [] (const auto& testInfo) { return std::string (themeName (testInfo.param)); });
} // namespace
