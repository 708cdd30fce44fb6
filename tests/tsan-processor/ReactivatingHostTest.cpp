// A host that answers every latency change by reactivating the plug-in on its own UI thread,
// and waits for that thread, as a VST3 host does when it hears of the change through the
// restart request that JUCE's client sends it at once on the plug-in's message thread. Its
// audio thread meanwhile changes the mode now and then, and stops while the plug-in is
// reactivated. No thread may wait for another's latency report, nothing may race, and in the
// end the host sees the latency of the mode the plug-in is in.
#include "processor/ParameterIds.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
namespace ids = qn48::ids;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocksPerModeChange = 50;
constexpr int modeChanges = 8;

// How long a thread of the test waits for another: a wait that would never end fails the test
// instead of hanging it.
constexpr auto patience = std::chrono::seconds (5);
constexpr int patienceMs = 5000;

const auto tone = kweptest::sine (440.0, rate, 0.25f, blockSize);

// The host's UI thread: runs what it is handed, in order.
class HostUiThread
{
public:
    HostUiThread() : thread ([this] { run(); }) {}

    ~HostUiThread()
    {
        {
            const std::lock_guard<std::mutex> holding (lock);
            stopping = true;
        }

        wake.notify_all();
        thread.join();
    }

    // Hands the task over and waits until it has run; false when it has not within the time.
    bool runAndWait (std::function<void()> task)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);

        {
            const std::lock_guard<std::mutex> holding (lock);
            tasks.push_back ([task = std::move (task), done] { task(); done->store (true); });
        }

        wake.notify_all();
        return kweptest::sleepUntil ([&] { return done->load(); }, patienceMs);
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> holding (lock);

        for (;;)
        {
            wake.wait (holding, [this] { return stopping || ! tasks.empty(); });

            if (tasks.empty())
                return;

            auto task = std::move (tasks.front());
            tasks.pop_front();
            holding.unlock();
            task();
            holding.lock();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread thread;
};

// The host's audio thread, which it stops while it reactivates the plug-in.
class HostAudioThread
{
public:
    explicit HostAudioThread (kweptest::ProcessorHarness& harnessToPlay) : harness (harnessToPlay) {}

    ~HostAudioThread() { stop(); }

    void start() { thread = std::thread ([this] { run(); }); }

    void stop()
    {
        stopping.store (true);

        if (thread.joinable())
            thread.join();
    }

    // Stops playing before the next block; false when the thread has not stopped in time.
    bool pause()
    {
        pauseWanted.store (true);
        return kweptest::sleepUntil ([this] { return paused.load(); }, patienceMs);
    }

    void resume() { pauseWanted.store (false); }

    bool hasChangedTheModeForTheLastTime() const { return lastChangeMade.load(); }
    bool lastModeIsBottomUp() const { return (modeChanges - 1) % 2 == 0; }

private:
    void run()
    {
        for (int block = 0; ! stopping.load(); ++block)
        {
            if (pauseWanted.load())
            {
                paused.store (true);

                while (pauseWanted.load() && ! stopping.load())
                    std::this_thread::yield();

                paused.store (false);
                continue;
            }

            // Automation of the mode, as the host hands it over with a block.
            if (block % blocksPerModeChange == 0 && block / blocksPerModeChange < modeChanges)
            {
                const auto change = block / blocksPerModeChange;
                harness.set (ids::mode, change % 2 == 0 ? 1.0f : 0.0f);
                lastChangeMade.store (change == modeChanges - 1);
            }

            harness.processCopies (tone, blockSize);
        }
    }

    kweptest::ProcessorHarness& harness;
    std::atomic<bool> stopping { false };
    std::atomic<bool> pauseWanted { false };
    std::atomic<bool> paused { false };
    std::atomic<bool> lastChangeMade { false };
    std::thread thread;
};

// What the host does when it hears of a latency change: the UI thread stops the audio,
// deactivates and activates the plug-in, and lets the audio go on; the thread that heard of it
// waits for all that.
struct ReactivatingHost : juce::AudioProcessorListener
{
    ReactivatingHost (kweptest::ProcessorHarness& h, HostUiThread& ui, HostAudioThread& audio)
        : harness (h), uiThread (ui), audioThread (audio)
    {
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;

        ++restarts;
        const auto reactivated = uiThread.runAndWait ([this]
        {
            const auto paused = audioThread.pause();
            harness.processor().releaseResources();
            harness.prepare (rate, blockSize);
            audioThread.resume();
            audioPausedEveryTime = audioPausedEveryTime && paused;
        });

        reactivatedInTime = reactivatedInTime && reactivated;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    kweptest::ProcessorHarness& harness;
    HostUiThread& uiThread;
    HostAudioThread& audioThread;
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

    std::optional<HostUiThread> uiThread (std::in_place);
    HostAudioThread audioThread (harness);
    ReactivatingHost host (harness, *uiThread, audioThread);
    // Before the audio thread starts: the framework's list of listeners is not guarded
    // against a parameter change on another thread.
    processor.addListener (&host);
    audioThread.start();

    const auto expected = audioThread.lastModeIsBottomUp() ? bottomUpLatency : topDownLatency;
    const auto reported = kweptest::pumpMessagesUntil ([&]
    {
        return audioThread.hasChangedTheModeForTheLastTime() && processor.getLatencySamples() == expected;
    }, 30000);

    const auto lastChangeMade = audioThread.hasChangedTheModeForTheLastTime();
    audioThread.stop();
    uiThread.reset();
    processor.removeListener (&host);

    EXPECT_TRUE (host.reactivatedInTime) << "the message thread's report waited 5 s for the host's UI thread";
    EXPECT_TRUE (host.audioPausedEveryTime);
    EXPECT_GE (host.restarts, 2);
    EXPECT_TRUE (lastChangeMade) << "the audio thread had not made its last mode change within 30 s";
    EXPECT_TRUE (reported) << "latency " << processor.getLatencySamples() << " rather than " << expected;
}
} // namespace
