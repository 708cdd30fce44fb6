// A host that frees an LV2 instance on a thread of its own (a clean-up or worker thread, as
// several hosts do) while the plug-in's own message thread is busy, for example running the
// instance's parameter timer: the instance must wait for that thread before anything of it
// goes, or the running timer reads a processor being destroyed.
#include "tests/host/CapturedStderr.h"
#include "tests/host/Lv2DirectHost.h"
#include "tests/host/ThreadHeldInSleep.h"
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kwephost
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
// Deadlines for what takes milliseconds on an idle machine.
constexpr int patienceMs = 10000;

// The plug-in's own message thread, which the first instance in the process starts (it goes
// with the last). Its JUCE cannot name it (the name is too long for the kernel), but its loop
// sleeps a millisecond in clock_nanosleep between looks at its queue, while the plug-in's other
// threads wait on futexes (its timer thread) or end (the font warm-up). Returns 0, and why,
// unless exactly one of the threads started since `before` is seen in such sleeps.
pid_t findPluginMessageThread (const std::vector<pid_t>& before, std::string& why)
{
    // Enough sightings to tell a thread that sleeps in its loop from one that slept once.
    constexpr int sightings = 10;
    std::map<pid_t, int> sleepers;

    const auto seenEnough = kweptest::sleepUntil ([&]
    {
        for (const auto tid : kweptest::threadsOfThisProcess())
        {
            const auto call = kweptest::systemCallOf (tid);

            if (std::find (before.begin(), before.end(), tid) == before.end()
                && (call == SYS_clock_nanosleep || call == SYS_nanosleep))
                ++sleepers[tid];
        }

        return std::any_of (sleepers.begin(), sleepers.end(), [] (const auto& s) { return s.second >= sightings; });
    }, patienceMs);

    if (! seenEnough || sleepers.size() != 1)
    {
        why = "the instance started " + std::to_string (sleepers.size())
            + " threads that sleep as the plug-in's message thread does (is another instance of it still open?)";
        return 0;
    }

    return sleepers.begin()->first;
}

// The host's clean-up thread: frees the instance there, counting what that thread gives back
// to the heap. The count can be read while the thread waits.
class CleanupThread
{
public:
    explicit CleanupThread (Lv2DirectInstance& instanceToFree) : instance (instanceToFree) {}

    ~CleanupThread()
    {
        letGo.store (true);

        if (thread.joinable())
            thread.join();
    }

    void start()
    {
        thread = std::thread ([this]
        {
            tid.store (static_cast<pid_t> (syscall (SYS_gettid)));
            const kweptest::AudioThreadGuard guard;
            counts.store (&guard);
            instance.cleanUp();
            releasesInAll.store (guard.releases());
            ended.store (true);

            // The guard stays, for the count to be read, until the test lets the thread go
            // (which the test always does before it joins the thread).
            while (! letGo.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            counts.store (nullptr);
        });
    }

    // Waits until the clean-up has ended, or waits itself: the thread sleeps with its count
    // unchanged for a while. Returns the releases made so far, or -1 if it never came to rest.
    int releasesOnceAtRest()
    {
        constexpr int quietChecks = 10; // 5 ms apart
        int last = -1;
        int quiet = 0;

        const auto atRest = kweptest::sleepUntil ([&]
        {
            if (ended.load())
                return true;

            const auto* guard = counts.load();

            if (guard == nullptr || kweptest::schedulerStateOf (tid.load()) != 'S')
            {
                quiet = 0;
                return false;
            }

            const auto now = guard->releases();
            quiet = now == last ? quiet + 1 : 0;
            last = now;
            return quiet >= quietChecks;
        }, patienceMs);

        if (ended.load())
            return releasesInAll.load();

        return atRest ? last : -1;
    }

    bool hasEnded() const { return ended.load(); }

    // Lets the thread go and waits for the clean-up to end; false if it does not in time
    // (the thread is then joined when the object goes, which a CTest timeout may have to end).
    bool finish()
    {
        letGo.store (true);
        const auto done = kweptest::sleepUntil ([this] { return ended.load(); }, patienceMs);

        if (done)
            thread.join();

        return done;
    }

    int releases() const { return releasesInAll.load(); }

private:
    Lv2DirectInstance& instance;
    std::thread thread;
    std::atomic<pid_t> tid { 0 };
    std::atomic<const kweptest::AudioThreadGuard*> counts { nullptr };
    std::atomic<int> releasesInAll { 0 };
    std::atomic<bool> ended { false };
    std::atomic<bool> letGo { false };
};

// The instance's processor, and everything of the instance that refers to it, may go only
// while the plug-in's message thread is held. With that thread busy, the clean-up must wait
// before it gives anything back: the lock on that thread is taken first, and taking it only
// posts a message. An instance whose members went first would have released their memory.
TEST (Lv2HostCleanup, OnItsOwnThreadReleasesNothingWhileThePluginsMessageThreadIsBusy)
{
    const Lv2Bundle bundle;
    ASSERT_NE (bundle.plugin(), nullptr);

    const auto threadsBefore = kweptest::threadsOfThisProcess();
    Lv2DirectInstance instance (bundle, rate, blockSize);
    ASSERT_TRUE (instance.isValid());

    instance.queueSet ({ { "threshold", -30.0f } });

    for (int i = 0; i < 4; ++i)
        instance.runBlock();

    // Switching off releases the processor's resources: only the clean-up itself is measured.
    instance.deactivate();

    std::string why;
    const auto messageThread = findPluginMessageThread (threadsBefore, why);
    ASSERT_NE (messageThread, 0) << why;

    CapturedStderr pluginOutput;
    CleanupThread cleanup (instance);
    std::optional<ThreadHeldInSleep> busy;
    busy.emplace (messageThread, patienceMs);
    ASSERT_TRUE (busy->isHeld()) << "the plug-in's message thread could not be held";

    cleanup.start();
    const auto releasedWhileBusy = cleanup.releasesOnceAtRest();
    const auto endedWhileBusy = cleanup.hasEnded();

    busy.reset();
    const auto ended = cleanup.finish();
    const auto output = pluginOutput.release();

    ASSERT_FALSE (endedWhileBusy) << "the clean-up ended while the message thread was held: the thread held "
                                     "cannot have been the plug-in's message thread";
    EXPECT_EQ (releasedWhileBusy, 0)
        << (releasedWhileBusy < 0 ? "the clean-up never came to rest while the plug-in's message thread was busy"
                                  : "the clean-up released " + std::to_string (releasedWhileBusy)
                                        + " blocks of the instance while the plug-in's message thread was busy:"
                                          " parts of the instance went without that thread held");
    EXPECT_TRUE (ended) << "the clean-up did not end once the message thread went on";
    EXPECT_GT (cleanup.releases(), 0) << "the count never saw the instance's own releases";
    EXPECT_FALSE (containsJuceAssertion (output)) << "the plug-in's own JUCE asserted";
}
} // namespace
} // namespace kwephost
