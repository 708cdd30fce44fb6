// A DAW opening the plug-in's window again and again while audio runs: the editor of the built
// VST3 and LV2 in a real top-level window on the X server, resized, then closed.
#include "tests/host/CapturedStderr.h"
#include "tests/host/PluginLoader.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"
#include "tests/support/XServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kwephost
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int openCloseCycles = 20;

// The window sizes a user drags the editor to while it is open (the editor may refuse or
// correct them; the host only asks).
const juce::Point<int> windowSizes[] = { { 570, 405 }, { 1000, 711 }, { 760, 540 } };

// The host's audio thread: plays drum-like bursts through the plug-in at about the real-time
// pace, so that the editor has meters to follow while it opens, paints and closes.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& pluginToPlay)
        : plugin (pluginToPlay),
          signal (kweptest::bursts (110.0, sampleRate, 0.7f, blockSize * 6, blockSize * 16, blockSize * 64)),
          thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    int blocksPlayed() const { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        size_t position = 0;

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, signal.data() + position, blockSize);

            plugin.processBlock (buffer, midi);
            position = (position + blockSize) % signal.size();
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& plugin;
    const kweptest::Signal signal;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

// A host's plug-in window: a top-level window around the editor, which the host deletes
// itself when the window closes.
class PluginWindow : public juce::DocumentWindow
{
public:
    explicit PluginWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("KWEP Compressor", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    ~PluginWindow() override { clearContentComponent(); }
};

class EditorOfLoadedPlugin : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override { ASSERT_TRUE (kweptest::makeWindowManagerAtoms()) << "no X display"; }
};

// JUCE 7.0.5's host answers the X server's news that an embedded plug-in window changed size
// with a posted call on the embedding component, which it does not cancel when that component
// dies: an editor deleted while such a call waits crashes the host. Resizes ripple on for a
// while (the plug-in answers on its own message thread, and the host embeds the LV2 window in
// a window of its own). A DAW's user never closes a window within milliseconds of resizing it:
// the test waits until no window of this process has moved or changed size for a while and
// the calls posted meanwhile have run, then closes the window and deletes the editor at once,
// as JUCE's own plug-in host does, so that the news of the closing finds no one to post to.
void letResizesSettle()
{
    for (int round = 0; round < 40; ++round)
    {
        const auto before = kweptest::windowGeometryOfThisProcess();
        kweptest::pumpMessages (25);

        auto ran = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([ran] { *ran = true; });

        for (int slice = 0; slice < 1000 && ! ran->load(); ++slice)
            kweptest::pumpMessages (1);

        if (kweptest::windowGeometryOfThisProcess() == before)
            return;
    }
}

// Opens, resizes and closes the editor once; false if the editor did not show, or showed
// without the X server listing a new window of this process (windowsBefore were listed before).
::testing::AssertionResult openResizeAndClose (juce::AudioPluginInstance& plugin, int windowsBefore)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

    if (editor == nullptr)
        return ::testing::AssertionFailure() << "no editor";

    auto window = std::make_unique<PluginWindow> (*editor);

    if (! kweptest::pumpMessagesUntil ([&] { return editor->isShowing() && window->getPeer() != nullptr; }, 10000))
        return ::testing::AssertionFailure() << "the editor's window did not show";

    if (const auto windowsOpen = kweptest::topLevelWindowsOfThisProcess(); windowsOpen <= windowsBefore)
        return ::testing::AssertionFailure() << "the X server does not list the editor's window as this process's ("
                                             << windowsOpen << " top-level X windows, " << windowsBefore << " before)";

    for (const auto size : windowSizes)
    {
        editor->setSize (size.x, size.y);
        kweptest::pumpMessages (10);
    }

    letResizesSettle();
    window.reset();
    editor.reset();
    kweptest::pumpMessages (5);
    return ::testing::AssertionSuccess();
}

TEST_P (EditorOfLoadedPlugin, OpensResizesAndClosesTwentyTimesWhileAudioRuns)
{
    juce::String error;
    auto plugin = loadPlugin (GetParam(), sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (sampleRate, blockSize);

    auto& desktop = juce::Desktop::getInstance();
    const auto desktopComponentsBefore = desktop.getNumComponents();
    const auto peersBefore = juce::ComponentPeer::getNumPeers();
    const auto xWindowsBefore = kweptest::topLevelWindowsOfThisProcess();
    int blocksPlayed = 0;

    CapturedStderr pluginOutput;
    {
        AudioThread audio (*plugin);

        for (int cycle = 0; cycle < openCloseCycles; ++cycle)
        {
            SCOPED_TRACE ("cycle " + std::to_string (cycle));
            ASSERT_TRUE (openResizeAndClose (*plugin, xWindowsBefore));
        }

        blocksPlayed = audio.blocksPlayed();
    }
    const auto output = pluginOutput.release();

    EXPECT_GT (blocksPlayed, openCloseCycles) << "no audio ran while the editor was open";
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    EXPECT_FALSE (containsJuceAssertion (output)) << "the plug-in's own JUCE asserted";

    // Every window and pop-up is gone again, the plug-in's own X windows included (its copy
    // of JUCE has a desktop of its own that the host cannot count). Every cycle saw the count
    // rise over xWindowsBefore while its window was open, so the count sees these windows.
    EXPECT_EQ (desktop.getNumComponents(), desktopComponentsBefore);
    EXPECT_EQ (juce::ComponentPeer::getNumPeers(), peersBefore);
    EXPECT_TRUE (kweptest::pumpMessagesUntil ([&] { return kweptest::topLevelWindowsOfThisProcess() == xWindowsBefore; }, 10000))
        << kweptest::topLevelWindowsOfThisProcess() << " top-level X windows, " << xWindowsBefore << " before";

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, EditorOfLoadedPlugin, ::testing::ValuesIn (allFormats),
                          [] (const auto& testParam) { return std::string (formatName (testParam.param)); });
} // namespace
} // namespace kwephost
