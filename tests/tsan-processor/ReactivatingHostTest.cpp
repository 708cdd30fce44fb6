// A host that answers every latency change by reactivating the plug-in on its own UI thread,
// and waits for that thread, as a VST3 host does when it hears of the change through the
// restart request that JUCE's client sends it at once on the plug-in's message thread. Its
// audio thread meanwhile changes the mode now and then, and stops while the plug-in is
// reactivated. No thread may wait for another's latency report, nothing may race, and in the
// end the host sees the latency of the mode the plug-in is in.
#include "processor/ParameterIds.h"
#include "tests/support/HostAudioThread.h"
#include "tests/support/HostUiThread.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace
{
namespace ids = qn48::ids;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocksPerModeChange = 50;
constexpr int modeChanges = 8;

// How long a thread of the test waits for another: a wait that would never end fails the test
// instead of hanging it.
constexpr int patienceMs = 5000;

const auto tone = kweptest::sine (440.0, rate, 0.25f, blockSize);

// The host's audio thread plays blocks and hands the plug-in a change of mode with every 50th,
// until it has made them all.
class ModeAutomation
{
public:
    explicit ModeAutomation (kweptest::ProcessorHarness& harnessToPlay) : harness (harnessToPlay) {}

    void playBlock()
    {
        if (block % blocksPerModeChange == 0 && block / blocksPerModeChange < modeChanges)
        {
            const auto change = block / blocksPerModeChange;
            harness.set (ids::mode, change % 2 == 0 ? 1.0f : 0.0f);
            lastChangeMade.store (change == modeChanges - 1);
        }

        harness.processCopies (tone, blockSize);
        ++block;
    }

    bool hasMadeTheLastChange() const { return lastChangeMade.load(); }
    static bool lastModeIsBottomUp() { return (modeChanges - 1) % 2 == 0; }

private:
    kweptest::ProcessorHarness& harness;
    int block = 0; // the audio thread's own
    std::atomic<bool> lastChangeMade { false };
};

// What the host does when it hears of a latency change: the UI thread stops the audio,
// deactivates and activates the plug-in, and lets the audio go on; the thread that heard of it
// waits for all that.
struct ReactivatingHost : juce::AudioProcessorListener
{
    ReactivatingHost (kweptest::ProcessorHarness& h, kweptest::HostUiThread& ui) : harness (h), uiThread (ui) {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged || audioThread == nullptr)
            return;

        ++restarts;
        const auto reactivated = uiThread.call ([this]
        {
            const auto paused = audioThread->pause (patienceMs);
            harness.processor().releaseResources();
            harness.prepare (rate, blockSize);
            audioThread->resume();
            audioPausedEveryTime = audioPausedEveryTime && paused;
        }, patienceMs);

        reactivatedInTime = reactivatedInTime && reactivated;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    kweptest::ProcessorHarness& harness;
    kweptest::HostUiThread& uiThread;
    // Set on the message thread before it runs a message.
    kweptest::HostAudioThread* audioThread = nullptr;
    // Written on the message thread, read once every thread is done.
    int restarts = 0;
    bool reactivatedInTime = true;
    // Written on the UI thread, read once every thread is done.
    bool audioPausedEveryTime = true;
};

TEST (ReactivatingHost, NeitherWaitsForTheOtherAndTheLastModesLatencyIsReported)
{
    kweptest::ProcessorHarness harness;
    harness.prepare (rate, blockSize);
    auto& processor = harness.processor();
    const auto topDownLatency = processor.topDownLatency.load();
    const auto bottomUpLatency = bu::lookaheadFor (rate);
    ASSERT_NE (topDownLatency, bottomUpLatency);

    std::optional<kweptest::HostUiThread> uiThread (std::in_place);
    ReactivatingHost host (harness, *uiThread);
    // Before the audio thread starts: the framework's list of listeners is not guarded
    // against a parameter change on another thread.
    processor.addListener (&host);
    ModeAutomation automation (harness);
    std::optional<kweptest::HostAudioThread> audioThread (std::in_place, [&] { automation.playBlock(); }, 0);
    host.audioThread = &*audioThread;

    const auto expected = ModeAutomation::lastModeIsBottomUp() ? bottomUpLatency : topDownLatency;
    const auto reported = kweptest::pumpMessagesUntil ([&]
    {
        return automation.hasMadeTheLastChange() && processor.getLatencySamples() == expected;
    }, 30000);

    // The UI thread ends first: a reactivation that its caller gave up waiting for still runs
    // there, and lets the audio go on.
    const auto lastChangeMade = automation.hasMadeTheLastChange();
    uiThread.reset();
    audioThread.reset();
    processor.removeListener (&host);

    EXPECT_TRUE (host.reactivatedInTime) << "the message thread's report waited 5 s for the host's UI thread";
    EXPECT_TRUE (host.audioPausedEveryTime);
    EXPECT_GE (host.restarts, 2);
    EXPECT_TRUE (lastChangeMade) << "the audio thread had not made its last mode change within 30 s";
    EXPECT_TRUE (reported) << "latency " << processor.getLatencySamples() << " rather than " << expected;
}
} // namespace
