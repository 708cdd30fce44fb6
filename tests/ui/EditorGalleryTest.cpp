// Renders the whole editor, as the processor's createEditor() makes it, with audio running
// through the processor so that its meters move: the pictures in gallery/editor_*.png are for
// a person to look at (and for the README's screenshots).
#include "editor/kit/Fonts.h"
#include "editor/kit/PresetBrowsing.h"
#include "editor/kit/PresetWindow.h"
#include "editor/panel/Palette.h"
#include "tests/support/GalleryFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int ticksPerSecond = 60;
constexpr int samplesPerTick = static_cast<int> (sampleRate) / ticksPerSecond;

// Two seconds of ticks: long enough for the meters' ballistics to settle into the music.
constexpr int ticksBeforeShot = 2 * ticksPerSecond;

// Loud low hits over a quiet sustained tone: the downward mode has peaks to pull down, the
// upward one a quiet floor to lift.
kweptest::Signal music()
{
    const int length = static_cast<int> (sampleRate);
    auto signal = kweptest::bursts (80.0, sampleRate, 0.7f, length / 16, length / 4, length);
    const auto bed = kweptest::sine (440.0, sampleRate, kweptest::fromDb (-36.0f), length);

    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += bed[i];

    return signal;
}

template <typename ComponentType>
ComponentType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;

        if (auto* found = findChild<ComponentType> (*child))
            return found;
    }

    return nullptr;
}

// One editor on its own processor, fed with music and ticked the way its timer would be.
class EditorShot
{
public:
    EditorShot (bool bottomUp, int width)
        : harness (bottomUp ? kweptest::bottomUpHarness (2, sampleRate, samplesPerTick)
                            : std::make_unique<kweptest::ProcessorHarness>()),
          signal (music())
    {
        if (! bottomUp)
            harness->prepare (sampleRate, samplesPerTick);

        // The panel shows once the interface fonts are warm; waiting for them here keeps the
        // pictures from depending on how fast this machine warms them.
        qn48ui::warmFontsAsync();
        fontsWarm = kweptest::waitForWarmFonts (10000);

        editor.reset (harness->processor().createEditor());
        editor->setSize (width, width * 540 / 760);

        // The ticks run here, in step with the audio, instead of on the editor's own timer.
        if (auto* timer = dynamic_cast<juce::Timer*> (editor.get()))
            timer->stopTimer();

        playAndTick (ticksBeforeShot);
    }

    void playAndTick (int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick)
        {
            const auto start = signal.begin() + (position % static_cast<int> (signal.size()));
            harness->processCopies (kweptest::Signal (start, start + samplesPerTick), samplesPerTick);
            position += samplesPerTick;

            if (auto* timer = dynamic_cast<juce::Timer*> (editor.get()))
                timer->timerCallback();

            kweptest::pumpMessages (1);
        }
    }

    juce::Image image() { return kweptest::snapshot (*editor); }

    // Whether the fonts were warm when the editor was made (the pictures are of a cold panel otherwise).
    bool fontsWereWarm() const { return fontsWarm; }

    juce::AudioProcessorEditor& window() { return *editor; }
    QN48AudioProcessor& processor() { return harness->processor(); }

private:
    std::unique_ptr<kweptest::ProcessorHarness> harness;
    kweptest::Signal signal;
    bool fontsWarm = false;
    int position = 0;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// A pixel of a picture of the whole editor, at a point of the 760 by 540 design.
juce::Colour designPixel (const juce::Image& image, float x, float y)
{
    const auto scale = (float) image.getWidth() / 760.0f;
    return kweptest::opaquePixel (image, (int) (x * scale), (int) (y * scale));
}

// Known pixels of the panel in the theme of its mode, where no control and no needle ever is:
// the room, the cabinet face, the meters' cream faces, the title's ink, and the foot of the
// LED ladder, lit while audio runs. The meters and the ladder sit 200 lower in Bottom Up.
void expectPanelPixels (const juce::Image& image, bool bottomUp)
{
    EXPECT_EQ (ck::col::light, bottomUp) << "the panel was painted in the other mode's theme";

    const auto meterY = bottomUp ? 200.0f : 0.0f;
    const auto scale = (float) image.getWidth() / 760.0f;
    // The cabinet face halfway down, between its top and bottom colours: dark or light.
    const auto face = bottomUp ? juce::Colour (0xffcfcdc7).interpolatedWith (juce::Colour (0xffe6dcc4), 0.5f)
                               : juce::Colour (0xff1c1c1d).interpolatedWith (juce::Colour (0xff19191a), 0.5f);
    const auto title = (juce::Rectangle<float> (94.0f, 472.5f, 130.0f, 17.2f) * scale).getSmallestIntegerContainer();

    EXPECT_LE (kweptest::colourDistance (designPixel (image, 1, 1), ck::col::room), 2);
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 745, 300), face), 16) << "the cabinet face";
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 200, 55 + meterY), ck::col::cream), 40) << "the left meter";
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 540, 55 + meterY), ck::col::cream), 40) << "the right meter";
    EXPECT_TRUE (kweptest::anyPixelNear (image, title, ck::col::ink, 24)) << "the title";
    EXPECT_LE (kweptest::colourDistance (designPixel (image, 380, 198 + meterY), ck::col::warm), 8) << "the ladder's foot";
}

struct ShotCase
{
    const char* name;
    bool bottomUp;
    int width;
};

void PrintTo (const ShotCase& shot, std::ostream* os)
{
    *os << shot.name;
}

const ShotCase shotCases[] = {
    { "760_top_down", false, 760 },
    { "760_bottom_up", true, 760 },
    { "570_top_down", false, 570 },
    { "1520_top_down", false, 1520 },
    { "1520_bottom_up", true, 1520 },
};

class EditorGallery : public ::testing::TestWithParam<ShotCase> {};

TEST_P (EditorGallery, RendersTheWholeEditorWithAudioRunning)
{
    const auto& shot = GetParam();
    EditorShot editorShot (shot.bottomUp, shot.width);
    ASSERT_TRUE (editorShot.fontsWereWarm()) << "the interface fonts did not warm within 10 s";
    const auto image = editorShot.image();

    kweptest::saveToGallery (image, "editor_" + juce::String (shot.name));
    EXPECT_EQ (image.getWidth(), shot.width);
    EXPECT_EQ (image.getHeight(), shot.width * 540 / 760);
    expectPanelPixels (image, shot.bottomUp);
}

INSTANTIATE_TEST_SUITE_P (Shots, EditorGallery, ::testing::ValuesIn (shotCases),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

// The top-level windows on the desktop that are not the editor's (the open menu's).
std::vector<juce::Component*> otherDesktopWindows (const juce::Component& editor)
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &editor && c->isShowing())
            windows.push_back (c);

    return windows;
}

// Opens the preset menu as a click on the preset window does; an editor without a preset
// window gets the same menu under its top edge.
void openPresetMenu (juce::AudioProcessorEditor& editor, QN48AudioProcessor& processor)
{
    if (auto* presetWindow = findChild<qn48ui::PresetWindow> (editor); presetWindow != nullptr && presetWindow->onClick)
    {
        presetWindow->onClick();
        return;
    }

    auto built = qn48ui::buildPresetMenu (processor);
    built.menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editor).withMinimumWidth (232));
}

// The preset menu is a window of its own: the editor and the menu go on the desktop of the
// test display, and the picture is the two drawn where they stand on the screen.
TEST (EditorGalleryWindow, RendersThePresetMenuOpenOverTheEditor)
{
    ASSERT_TRUE (kweptest::makeWindowManagerAtoms()) << "no X display";

    EditorShot shot (false, 760);
    ASSERT_TRUE (shot.fontsWereWarm()) << "the interface fonts did not warm within 10 s";
    auto& editor = shot.window();
    editor.setTopLeftPosition (20, 20);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (kweptest::pumpMessagesUntil ([&] { return editor.isShowing(); }, 10000));

    // A menu closes itself while no window of its process has the focus. Without a window
    // manager nothing hands it out, so the editor's window takes it.
    editor.toFront (true);
    ASSERT_TRUE (kweptest::pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }, 10000))
        << "the editor's window did not get the focus";

    openPresetMenu (editor, shot.processor());
    ASSERT_TRUE (kweptest::pumpMessagesUntil ([&] { return ! otherDesktopWindows (editor).empty(); }, 10000))
        << "no menu opened";
    shot.playAndTick (6);

    auto area = editor.getScreenBounds();

    for (auto* window : otherDesktopWindows (editor))
        area = area.getUnion (window->getScreenBounds());

    const auto menu = otherDesktopWindows (editor).front()->getScreenBounds() - area.getPosition();
    const auto editorImage = shot.image();

    auto picture = kweptest::paintImage (area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
    {
        g.fillAll (qn48ui::colours::bg);
        g.drawImageAt (editorImage, editor.getScreenX() - area.getX(), editor.getScreenY() - area.getY());

        for (auto* window : otherDesktopWindows (editor))
            g.drawImageAt (kweptest::snapshot (*window), window->getScreenX() - area.getX(), window->getScreenY() - area.getY());
    });

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (kweptest::pumpMessagesUntil ([&] { return otherDesktopWindows (editor).empty(); }, 10000));
    editor.removeFromDesktop();

    kweptest::saveToGallery (picture, "editor_preset_menu");

    expectPanelPixels (editorImage, false);

    // The current preset, the menu's first item, has its lamp lit on the menu's dark glass.
    EXPECT_TRUE (kweptest::anyPixelNear (picture, menu.withSize (40, 40), ck::col::led, 40)) << menu.toString();
    EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (picture, menu.getRight() - 10, menu.getCentreY()), ck::col::glass2), 4)
        << menu.toString();
}
} // namespace
