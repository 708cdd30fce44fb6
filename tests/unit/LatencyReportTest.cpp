// Every latency report holds the processor's latency lock. The message thread's report never
// waits for it, and a host may make the plug-in report again from inside a report.
#include "processor/ParameterIds.h"
#include "tests/support/HostThread.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
namespace ids = qn48::ids;

constexpr double rate = 48000.0;
constexpr int blockSize = 64;

const kweptest::Signal silence (blockSize, 0.0f);

// While a host's thread is inside a report, the mode change that the audio callback saw is
// reported once that report has ended: the message thread comes back for it rather than wait,
// so that it stays free for whatever the host's thread may be waiting on.
TEST (LatencyReport, TheMessageThreadComesBackInsteadOfWaiting)
{
    kweptest::ProcessorHarness harness;
    harness.prepare (rate, blockSize);
    auto& processor = harness.processor();
    const auto topDownLatency = processor.getLatencySamples();
    const auto bottomUpLatency = bu::lookaheadFor (rate);
    ASSERT_NE (topDownLatency, bottomUpLatency);

    std::atomic<bool> held { false };
    std::atomic<bool> released { false };
    bool releasedByTheTest = false;

    std::thread host ([&]
    {
        const juce::ScopedLock reporting (processor.latencyLock);
        held.store (true);
        // Let go on its own in the end, so that a message thread waiting for the lock finishes.
        releasedByTheTest = kweptest::sleepUntil ([&] { return released.load(); }, 10000);
    });

    const auto heldInTime = kweptest::sleepUntil ([&] { return held.load(); }, 10000);
    auto latencyWhileHeld = topDownLatency;

    if (heldInTime)
    {
        harness.set (ids::mode, 1.0f);
        harness.processCopies (silence, blockSize);
        kweptest::pumpMessages (50);
        latencyWhileHeld = processor.getLatencySamples();
    }

    released.store (true);
    host.join();

    ASSERT_TRUE (heldInTime) << "the host's thread did not start within 10 s";
    EXPECT_TRUE (releasedByTheTest) << "the message thread waited for the host's report to end";
    EXPECT_EQ (latencyWhileHeld, topDownLatency) << "reported while the host's thread held the lock";
    EXPECT_TRUE (kweptest::pumpMessagesUntil ([&] { return processor.getLatencySamples() == bottomUpLatency; }, 10000))
        << "the switch to Bottom Up was not reported after the host's report; latency "
        << processor.getLatencySamples();
}

// A VST3 host hears of a new latency through the restart request that JUCE's client sends it
// at once on the message thread, and may reactivate the plug-in from there.
struct ReactivatingHost : juce::AudioProcessorListener
{
    void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        if (! details.latencyChanged || reactivated)
            return;

        reactivated = true;
        processor->prepareToPlay (rate, blockSize);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    bool reactivated = false;
};

// The preparation reports again from inside the mode switch's report, on the same thread. On
// a thread of the test's own, so that a report waiting for itself fails the test rather than
// hanging it.
TEST (LatencyReport, AHostMayReactivateFromInsideAReport)
{
    kweptest::ProcessorHarness harness;
    harness.prepare (rate, blockSize);
    auto& processor = harness.processor();

    ReactivatingHost host;
    processor.addListener (&host);
    kweptest::runOnHostThread ([&] { processor.switchMode (1); }, kweptest::smallHostStackBytes, 10000,
                               "a mode switch that the host answers by reactivating the plug-in");
    processor.removeListener (&host);

    EXPECT_TRUE (host.reactivated);
    EXPECT_EQ (processor.getLatencySamples(), bu::lookaheadFor (rate));
}
} // namespace
