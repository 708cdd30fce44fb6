// The trace's line format and its marks from several threads.
#include "diagnostics/StartupTrace.h"
#include "processor/QN48AudioProcessor.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <thread>

namespace
{
void expectLinePrefixes()
{
    const std::pair<double, const char*> cases[] = {
        { 0.0, "     0.0 ms  " },
        { 1250.0, "  1250.0 ms  " },
        { 123456.7, "123456.7 ms  " },
        { 1234567.8, "1234567.8 ms  " },
        { 0.04, "     0.0 ms  " },
        { 9.96, "    10.0 ms  " },
    };

    for (const auto& [ms, expected] : cases)
        EXPECT_EQ (kwepdiag::StartupTrace::linePrefix (ms), juce::String (expected)) << ms;
}

TEST (StartupTraceLines, PrefixIsElapsedWithOneDecimalPaddedToEight)
{
    expectLinePrefixes();
}

TEST (StartupTraceLines, PrefixKeepsItsDecimalPointUnderACommaDecimalLocale)
{
    const kweptest::ScopedCommaDecimalLocale locale;
    expectLinePrefixes();
}

TEST (StartupTraceLines, WithoutOutputNothingIsWrittenAndNothingFails)
{
    kwepdiag::StartupTrace trace ("test trace");
    trace.mark ("dropped");
    EXPECT_EQ (trace.stream, nullptr);
    EXPECT_FALSE (trace.isThreadRunning());
}

TEST (StartupTraceLines, MarksFromManyThreadsAreWholeLines)
{
    juce::MemoryBlock written;

    {
        kwepdiag::StartupTrace trace ("test trace");
        trace.setOutput (std::make_unique<juce::MemoryOutputStream> (written, false));

        std::vector<std::thread> threads;

        for (int t = 0; t < 4; ++t)
            threads.emplace_back ([&trace, t]
            {
                for (int i = 0; i < 300; ++i)
                    trace.mark ("thread " + juce::String (t) + " mark " + juce::String (i) + " with some longer text");
            });

        for (auto& thread : threads)
            thread.join();
    }

    const auto lines = juce::StringArray::fromLines (written.toString().trimEnd());
    ASSERT_EQ (lines.size(), 4 * 300 + 1);

    const std::regex markLine (R"( *[0-9]+\.[0-9] ms  thread [0-3] mark [0-9]+ with some longer text)");
    int counts[4] = {};

    for (int i = 0; i < lines.size() - 1; ++i)
    {
        ASSERT_TRUE (std::regex_match (lines[i].toStdString(), markLine)) << lines[i];
        ++counts[lines[i].fromFirstOccurrenceOf ("thread ", false, false).getIntValue()];
    }

    for (auto count : counts)
        EXPECT_EQ (count, 300);

    EXPECT_TRUE (std::regex_match (lines[lines.size() - 1].toStdString(),
                                   std::regex (R"( *[0-9.]+ ms  trace end \(plug-in closed; trace thread took [0-9]+\.[0-9] ms to stop\))")))
        << lines[lines.size() - 1];
}

TEST (StartupTraceLines, ProcessorDestructorMarksItsStepsAndTheTraceEndsLast)
{
    juce::MemoryBlock written;

    {
        QN48AudioProcessor processor;
        processor.trace->setOutput (std::make_unique<juce::MemoryOutputStream> (written, false));
    }

    const auto lines = juce::StringArray::fromLines (written.toString().trimEnd());
    ASSERT_EQ (lines.size(), 4) << written.toString();
    EXPECT_TRUE (lines[0].endsWith (" ms  closing: processor destructor starts"));
    EXPECT_TRUE (std::regex_match (lines[1].toStdString(),
                                   std::regex (R"( *[0-9.]+ ms  closing: font warm-up wait [0-9]+\.[0-9] ms)")))
        << lines[1];
    EXPECT_TRUE (lines[2].endsWith ("closing: destructor body done (members go next; 'trace end' is the last line)"));
    EXPECT_TRUE (lines[3].contains ("trace end (plug-in closed; trace thread took "));
}

TEST (StartupTraceWatcher, StartedThreadSummarisesAndStopsWithTheTrace)
{
    juce::MemoryBlock written;

    {
        kwepdiag::StartupTrace trace ("watched trace");
        trace.setOutput (std::make_unique<juce::MemoryOutputStream> (written, false));
        trace.startThread();

        // The first summary comes after 100 ms; this thread answers the pings meanwhile.
        EXPECT_TRUE (kweptest::pumpMessagesUntil ([&trace, &written]
        {
            const juce::ScopedLock hold (trace.lock);
            return written.toString().contains (" ms  S audio_ms ");
        }, 400));

        EXPECT_NE (pthread_equal (trace.messageThread->load(), pthread_self()), 0);
    }

    const auto lines = juce::StringArray::fromLines (written.toString().trimEnd());
    const std::regex summary (R"( *[0-9]+\.[0-9] ms  S audio_ms 0\.000 late 0 gap_ms 0\.00 msg_ms ([0-9]+\.[0-9]|-) blocks 0)");
    ASSERT_GE (lines.size(), 2);
    EXPECT_TRUE (std::any_of (lines.begin(), lines.end(),
                              [&summary] (const auto& line) { return std::regex_match (line.toStdString(), summary); }))
        << written.toString();
    EXPECT_TRUE (std::regex_match (lines[lines.size() - 1].toStdString(),
                                   std::regex (R"( *[0-9.]+ ms  trace end \(plug-in closed; trace thread took [0-9]+\.[0-9] ms to stop\))")))
        << lines[lines.size() - 1];
}

TEST (StartupTraceWatcher, PingsStillQueuedWhenTheTraceIsGoneDoNothing)
{
    auto trace = std::make_unique<kwepdiag::StartupTrace> ("short-lived trace");
    trace->startThread();
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    trace.reset();

    // The pings posted while nobody pumped run now, after the trace has been destroyed.
    kweptest::pumpMessages (20);
    SUCCEED();
}
} // namespace
