// Latency reports from every thread that makes one, at once. In a Linux VST3 or LV2 the
// plug-in's message thread is the client's own, while the host restores, chooses programs and
// activates on a thread of its own and plays on another. Built with ThreadSanitizer throughout: a data
// race anywhere in these calls ends the run. Once the threads are done and the messages have
// run, the host must see the latency of the mode the plug-in is in.
#include "processor/ParameterIds.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/StateBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace
{
namespace ids = qn48::ids;

constexpr double rate = 48000.0;
constexpr int blockSize = 64;
constexpr int hostSteps = 150;

const auto tone = kweptest::sine (440.0, rate, 0.25f, blockSize);

juce::MemoryBlock sessionIn (float mode)
{
    kweptest::ProcessorHarness h;
    h.set (ids::mode, mode);
    return kweptest::savedState (h.processor());
}

// A session saved in each mode.
struct Sessions
{
    juce::MemoryBlock topDown = sessionIn (0.0f);
    juce::MemoryBlock bottomUp = sessionIn (1.0f);
};

// What a host does on its thread in one step, what the message thread does between its
// messages (nothing when empty), and whether an audio thread plays meanwhile.
struct Traffic
{
    const char* name;
    std::function<void (kweptest::ProcessorHarness&, const Sessions&, int step)> host;
    std::function<void (QN48AudioProcessor&, int step)> messageThread;
    bool audioPlays;
};

std::ostream& operator<< (std::ostream& os, const Traffic& t) { return os << t.name; }

const Traffic traffic[] = {
    // The audio callback sees each restored mode and has the message thread report it.
    { "RestoresAndProgramsWhileAudioPlays",
      [] (kweptest::ProcessorHarness& h, const Sessions& sessions, int step)
      {
          kweptest::restoreState (h.processor(), sessions.topDown);
          // One of the applications: never "Default", which a restored session already has.
          h.processor().setCurrentProgram (1 + step % (h.processor().getNumPrograms() - 1));
          kweptest::restoreState (h.processor(), sessions.bottomUp);
      },
      {}, true },
    // The host activates and plays a block on one thread (no block runs during a preparation)
    // while the panel's mode key switches the mode.
    { "PreparationsWhileTheModeKeySwitches",
      [] (kweptest::ProcessorHarness& h, const Sessions&, int)
      {
          h.prepare (rate, blockSize);
          h.processCopies (tone, blockSize);
      },
      [] (QN48AudioProcessor& p, int step) { p.switchMode (step % 2); }, false },
};

class LatencyReportsFromEveryThread : public ::testing::TestWithParam<Traffic>
{
};

TEST_P (LatencyReportsFromEveryThread, EndAtTheCurrentModes)
{
    const auto& t = GetParam();
    const Sessions sessions;
    kweptest::ProcessorHarness harness;
    harness.prepare (rate, blockSize);
    auto& processor = harness.processor();

    const auto topDownLatency = processor.topDownLatency.load();
    const auto bottomUpLatency = bu::lookaheadFor (rate);
    ASSERT_NE (topDownLatency, bottomUpLatency);

    std::atomic<bool> hostDone { false };

    std::thread host ([&]
    {
        for (int step = 0; step < hostSteps; ++step)
            t.host (harness, sessions, step);

        hostDone.store (true);
    });

    std::thread audio;

    if (t.audioPlays)
        audio = std::thread ([&]
        {
            while (! hostDone.load())
                harness.processCopies (tone, blockSize);
        });

    for (int step = 0; ! hostDone.load(); ++step)
    {
        if (t.messageThread)
            t.messageThread (processor, step);

        kweptest::pumpMessages (1);
    }

    host.join();

    if (audio.joinable())
        audio.join();

    // A report still on its way reads the mode as the threads left it.
    const auto bottomUp = processor.isBottomUp();
    const auto expected = bottomUp ? bottomUpLatency : topDownLatency;
    EXPECT_TRUE (kweptest::pumpMessagesUntil ([&] { return processor.getLatencySamples() == expected; }, 10000))
        << (bottomUp ? "Bottom Up" : "Top Down") << ": latency " << processor.getLatencySamples() << " rather than "
        << expected;
}

INSTANTIATE_TEST_SUITE_P (Table, LatencyReportsFromEveryThread, ::testing::ValuesIn (traffic),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
