// Latency reports from several threads at once, and from inside the host's answer to one. The
// framework tells the host of a new latency from inside setLatencySamples, and a host may do
// anything there: take a lock of its own, reactivate the plug-in, wait for one of its threads.
// No report may wait for another, and the last report is the current mode's.
#include "processor/ParameterIds.h"
#include "tests/support/HostThread.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/StateBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
namespace ids = qn48::ids;

constexpr double rate = 48000.0;
constexpr int blockSize = 64;

const kweptest::Signal silence (blockSize, 0.0f);

// How long a test's thread waits for another before it gives up, so that a wait that would
// never end fails the test instead of hanging it.
constexpr int patienceMs = 10000;
constexpr auto lockPatience = std::chrono::seconds (5);

// A host's answer to the first latency change it hears of, on whichever thread tells it.
struct FirstLatencyChange : juce::AudioProcessorListener
{
    explicit FirstLatencyChange (std::function<void()> answer) : onFirst (std::move (answer)) {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged && ! heard.exchange (true))
            onFirst();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    std::function<void()> onFirst;
    std::atomic<bool> heard { false };
};

// A mode change that the audio callback sees while a host's thread is still inside its own
// report is reported by that thread once the host lets it go: the message thread leaves the
// report to it and returns at once, free for whatever the host's thread may be waiting on.
TEST (LatencyReport, AReportDuringAnotherThreadsIsLeftToThatThread)
{
    kweptest::ProcessorHarness harness;
    harness.prepare (rate, blockSize);
    auto& processor = harness.processor();
    const auto topDownLatency = processor.getLatencySamples();
    const auto bottomUpLatency = bu::lookaheadFor (rate);
    ASSERT_NE (topDownLatency, bottomUpLatency);

    std::atomic<bool> inReport { false };
    std::atomic<bool> released { false };
    bool releasedByTheTest = false;

    FirstLatencyChange host ([&]
    {
        inReport.store (true);
        releasedByTheTest = kweptest::sleepUntil ([&] { return released.load(); }, patienceMs);
    });
    processor.addListener (&host);

    std::thread hostThread ([&] { processor.switchMode (1); });

    const auto inReportInTime = kweptest::sleepUntil ([&] { return inReport.load(); }, patienceMs);
    auto latencyWhileInReport = bottomUpLatency;
    auto messageThreadReturned = false;

    if (inReportInTime)
    {
        // The audio callback sees Bottom Up, then Top Down again.
        harness.processCopies (silence, blockSize);
        harness.set (ids::mode, 0.0f);
        harness.processCopies (silence, blockSize);
        kweptest::pumpMessages (50);
        messageThreadReturned = true;
        latencyWhileInReport = processor.getLatencySamples();
    }

    released.store (true);
    hostThread.join();
    processor.removeListener (&host);

    ASSERT_TRUE (inReportInTime) << "the host's thread did not report within 10 s";
    EXPECT_TRUE (messageThreadReturned);
    EXPECT_TRUE (releasedByTheTest) << "the message thread waited for the host's report to end";
    EXPECT_EQ (latencyWhileInReport, bottomUpLatency) << "reported while the host's thread was inside its report";
    EXPECT_EQ (processor.getLatencySamples(), topDownLatency)
        << "the switch back to Top Down was not reported when the host's report ended";
}

// A VST3 host hears of a new latency through the restart request that JUCE's client sends it
// at once on the message thread, and may reactivate the plug-in from there. The preparation
// reports again from inside the mode switch's report, on the same thread. On a thread of the
// test's own, so that a report waiting for itself fails the test rather than hanging it.
TEST (LatencyReport, AHostMayReactivateFromInsideAReport)
{
    kweptest::ProcessorHarness harness;
    harness.prepare (rate, blockSize);
    auto& processor = harness.processor();

    FirstLatencyChange host ([&] { processor.prepareToPlay (rate, blockSize); });
    processor.addListener (&host);
    kweptest::runOnHostThread ([&] { processor.switchMode (1); }, kweptest::smallHostStackBytes, patienceMs,
                               "a mode switch that the host answers by reactivating the plug-in");
    processor.removeListener (&host);

    EXPECT_TRUE (host.heard.load());
    EXPECT_EQ (processor.getLatencySamples(), bu::lookaheadFor (rate));
}

// A host that holds a lock of its own around a restore on its thread, and takes the same lock
// when it hears of a latency change: the message thread's report is inside the host's answer,
// waiting for that lock, while the restore reports the restored mode. The restore must not wait
// for the message thread's report, and the restored mode's latency is reported in the end.
TEST (LatencyReport, AHostLockAroundARestoreMeetsTheMessageThreadsReport)
{
    auto harness = kweptest::bottomUpHarness (2, rate, blockSize);
    auto& processor = harness->processor();
    const auto topDownLatency = processor.topDownLatency.load();
    const auto bottomUpLatency = bu::lookaheadFor (rate);
    ASSERT_NE (topDownLatency, bottomUpLatency);
    const auto bottomUpSession = kweptest::savedState (processor);

    std::timed_mutex hostLock;
    std::atomic<bool> inReport { false };
    std::atomic<bool> hostHoldsItsLock { false };
    bool tookTheHostsLock = false;

    FirstLatencyChange host ([&]
    {
        inReport.store (true);
        kweptest::sleepUntil ([&] { return hostHoldsItsLock.load(); }, patienceMs);
        tookTheHostsLock = hostLock.try_lock_for (lockPatience);

        if (tookTheHostsLock)
            hostLock.unlock();
    });
    processor.addListener (&host);

    std::atomic<bool> restored { false };
    std::thread hostThread ([&]
    {
        if (! kweptest::sleepUntil ([&] { return inReport.load(); }, patienceMs))
            return;

        const std::lock_guard<std::timed_mutex> holding (hostLock);
        hostHoldsItsLock.store (true);
        kweptest::restoreState (processor, bottomUpSession);
        restored.store (true);
    });

    processor.switchMode (0);
    hostThread.join();
    processor.removeListener (&host);

    ASSERT_TRUE (inReport.load()) << "the switch to Top Down was not reported";
    EXPECT_TRUE (restored.load());
    EXPECT_TRUE (tookTheHostsLock) << "the restore held the host's lock for 5 s: it waited for the message thread's report";
    EXPECT_TRUE (processor.isBottomUp());
    EXPECT_EQ (processor.getLatencySamples(), bottomUpLatency) << "the restored mode's latency was not reported";
}
} // namespace
