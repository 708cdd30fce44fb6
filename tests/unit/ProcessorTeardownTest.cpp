// Destroying a processor on another thread than the message thread, as hosts do.
#include "editor/kit/Fonts.h"
#include "processor/ParameterIds.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// A host that takes its time when told of a new latency.
struct SlowHost : juce::AudioProcessorListener
{
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;

        inside = true;
        // It stays until the destroying thread has started, however late that thread is
        // scheduled, so that the destruction always begins while the report runs.
        destroyerSeen = destroyerSeen && kweptest::sleepUntil ([this] { return destroying.load(); }, 10000);
        juce::Thread::sleep (20);
        destroyedWhileInside = destroyedWhileInside || destroyed.load();
        inside = false;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    std::atomic<bool> inside { false };
    std::atomic<bool> destroying { false };
    std::atomic<bool> destroyed { false };
    bool destroyedWhileInside = false;
    bool destroyerSeen = true;
};

// A mode change posts a latency report to the message thread. While this (message) thread
// delivers it to a slow host, another thread destroys the processor: the destruction must
// wait for the report instead of pulling the processor away under it.
TEST (ProcessorTeardown, WaitsForALatencyReportRunningOnTheMessageThread)
{
    // Held across the rounds, so that each processor does not warm up fonts of its own.
    const juce::SharedResourcePointer<qn48ui::Fonts> fonts;

    for (int round = 0; round < 5; ++round)
    {
        SlowHost host;
        auto harness = std::make_unique<kweptest::ProcessorHarness> (2);
        harness->prepare (48000.0, 64);

        // A destructor also waits (up to three seconds) for a font warm-up still running, which
        // a loaded machine can stretch past this test's patience; that wait is not under test.
        ASSERT_TRUE (kweptest::waitForWarmFonts (10000)) << "round " << round;
        harness->processor().addListener (&host);
        harness->set (qn48::ids::mode, 1.0f);
        harness->processCopies (kweptest::Signal (64, 0.0f), 64);

        std::atomic<bool> reportSeen { false };
        std::thread destroyer ([&]
        {
            // Without a report the processor is still destroyed, so that the thread ends.
            reportSeen = kweptest::sleepUntil ([&] { return host.inside.load(); }, 10000);
            host.destroying = true;
            harness.reset();
            host.destroyed = true;
        });

        const auto destroyedInTime = kweptest::pumpMessagesUntil ([&] { return host.destroyed.load(); }, 20000);
        EXPECT_TRUE (destroyedInTime) << "round " << round << ": the processor was not destroyed within 20 s";

        // Joined on every path: a joinable std::thread's destructor would end the process. A late
        // destruction may still need the message thread for its lock, so the loop runs on first.
        if (! destroyedInTime)
            kweptest::pumpMessagesUntil ([&] { return host.destroyed.load(); }, 60000);

        destroyer.join();

        if (! destroyedInTime)
            return;

        ASSERT_TRUE (reportSeen.load()) << "round " << round << ": no latency report reached the host within 10 s";
        EXPECT_TRUE (host.destroyerSeen) << "round " << round << ": the destroying thread did not start within 10 s";
        EXPECT_FALSE (host.destroyedWhileInside) << "round " << round;
    }
}
} // namespace
