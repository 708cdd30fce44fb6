// The trace's per-callback timing counters, fed with tick counts the test chooses.
#include "diagnostics/CallbackTiming.h"
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// One tick per microsecond keeps the expected figures readable.
constexpr double ticksPerSecond = 1000000.0;

class CallbackTiming : public ::testing::Test
{
protected:
    // Counts a callback of numSamples at rate that started at startUs and took durationUs.
    void callback (juce::uint64 startUs, juce::uint64 durationUs, int numSamples = 480, double rate = 48000.0)
    {
        kwepdiag::countCallback (trace, lastBlockStartTicks,
                                 { numSamples, rate, startUs, startUs + durationUs, ticksPerSecond });
    }

    kwepdiag::StartupTrace trace { "timed trace" };
    juce::uint64 lastBlockStartTicks = 0;
};

struct NotCounted
{
    const char* name;
    int numSamples;
    double rate;
};

std::ostream& operator<< (std::ostream& os, const NotCounted& c) { return os << c.name; }

class CallbackTimingNotCounted : public CallbackTiming, public ::testing::WithParamInterface<NotCounted>
{
};

TEST_P (CallbackTimingNotCounted, ChangesNoCounterAndKeepsTheLastStart)
{
    lastBlockStartTicks = 777;
    callback (1000, 9000, GetParam().numSamples, GetParam().rate);

    EXPECT_EQ (trace.maxCallbackUs.load(), 0.0f);
    EXPECT_EQ (trace.maxGapUs.load(), 0.0f);
    EXPECT_EQ (trace.lateBlocks.load(), 0);
    EXPECT_EQ (trace.blocks.load(), 0);
    EXPECT_EQ (trace.audioThread.load(), pthread_t {});
    EXPECT_EQ (trace.lastBlockMs.load(), 0.0);
    EXPECT_EQ (trace.blockMs.load(), 0.0f);
    EXPECT_EQ (lastBlockStartTicks, 777u);
}

INSTANTIATE_TEST_SUITE_P (Cases, CallbackTimingNotCounted,
                          ::testing::Values (NotCounted { "NoSamples", 0, 48000.0 },
                                             NotCounted { "NegativeSamples", -5, 48000.0 },
                                             NotCounted { "ZeroRate", 480, 0.0 },
                                             NotCounted { "NegativeRate", 480, -44100.0 },
                                             NotCounted { "NaNRate", 480, std::numeric_limits<double>::quiet_NaN() }),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

TEST_F (CallbackTiming, FirstCountedCallbackHasNoGapAndRecordsItsThreadAndBlock)
{
    const auto before = juce::Time::getMillisecondCounterHiRes();
    callback (5000000, 250);
    const auto after = juce::Time::getMillisecondCounterHiRes();

    EXPECT_FLOAT_EQ (trace.maxCallbackUs.load(), 250.0f);
    EXPECT_EQ (trace.maxGapUs.load(), 0.0f);
    EXPECT_EQ (trace.blocks.load(), 1);
    EXPECT_EQ (trace.lateBlocks.load(), 0);
    EXPECT_NE (pthread_equal (trace.audioThread.load(), pthread_self()), 0);
    EXPECT_GE (trace.lastBlockMs.load(), before);
    EXPECT_LE (trace.lastBlockMs.load(), after);
    EXPECT_FLOAT_EQ (trace.blockMs.load(), 10.0f);
    EXPECT_EQ (lastBlockStartTicks, 5000000u);
}

TEST_F (CallbackTiming, LateWhenTakingMoreThanHalfTheBlock)
{
    // 512 samples at 48 kHz last 10666.667 us; half of that is 5333.33 us.
    const std::pair<juce::uint64, int> cases[] = { { 5333, 0 }, { 5334, 1 }, { 20000, 1 } };

    for (const auto& [durationUs, late] : cases)
    {
        trace.lateBlocks.store (0);
        callback (1000, durationUs, 512, 48000.0);
        EXPECT_EQ (trace.lateBlocks.load(), late) << durationUs;
    }

    EXPECT_FLOAT_EQ (trace.blockMs.load(), 10.666667f);
    EXPECT_EQ (trace.blocks.load(), 3);
}

TEST_F (CallbackTiming, GapIsStartToStartMinusTheBlock)
{
    // Blocks of 10 ms: a start 5 ms after the previous one is a gap of -5000 us, which does
    // not raise the maximum from 0; one 15 ms after it is a gap of 5000 us.
    callback (1000000, 100);
    callback (1005000, 100);
    EXPECT_EQ (trace.maxGapUs.load(), 0.0f);

    callback (1020000, 100);
    EXPECT_FLOAT_EQ (trace.maxGapUs.load(), 5000.0f);
}

TEST_F (CallbackTiming, MaximaOnlyRiseUntilTaken)
{
    callback (1000000, 300);
    callback (1010000, 100);
    callback (1030000, 100);
    callback (1040000, 100);
    EXPECT_FLOAT_EQ (trace.maxCallbackUs.load(), 300.0f);
    EXPECT_FLOAT_EQ (trace.maxGapUs.load(), 10000.0f);

    // The watcher takes them every period; the next period starts from zero.
    trace.maxCallbackUs.exchange (0.0f);
    trace.maxGapUs.exchange (0.0f);
    callback (1050000, 120);
    EXPECT_FLOAT_EQ (trace.maxCallbackUs.load(), 120.0f);
    EXPECT_EQ (trace.maxGapUs.load(), 0.0f);
}

TEST_F (CallbackTiming, CountingNeitherAllocatesNorLocks)
{
    callback (1000000, 100);

    const kweptest::AudioThreadGuard guard;
    callback (1010000, 100);

    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}

TEST (CallbackTimingInProcessor, EveryCallbackWithSamplesIsCounted)
{
    kweptest::ProcessorHarness harness;
    harness.prepare (48000.0, 256);
    auto& processor = harness.processor();

    harness.processCopies (kweptest::Signal (1024, 0.1f), 256);
    EXPECT_EQ (processor.trace->blocks.load(), 4);
    EXPECT_NE (pthread_equal (processor.trace->audioThread.load(), pthread_self()), 0);
    EXPECT_NE (processor.lastBlockStartTicks, 0u);

    // An empty buffer leaves the early way out of the callback: still timed, but not counted.
    const auto lastStart = processor.lastBlockStartTicks;
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.trace->blocks.load(), 4);
    EXPECT_EQ (processor.lastBlockStartTicks, lastStart);
}
} // namespace
