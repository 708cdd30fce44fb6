// The trace's line format and its marks from several threads.
#include "diagnostics/StartupTrace.h"
#include "processor/QN48AudioProcessor.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <new>
#include <regex>
#include <thread>

namespace
{
// Both prefix tests run these same cases, so the comma-decimal locale is checked against exactly
// the plain results.
void expectLinePrefixes()
{
    // Milliseconds are rounded to one decimal and right-aligned to eight characters, so 9.96
    // becomes "10.0" after four spaces. 1234567.8, nine characters wide, is kept whole with no
    // padding.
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
    // Under this locale the prefix must still use '.', so linePrefix does not take its separator
    // from the current locale.
    const kweptest::ScopedCommaDecimalLocale locale;
    expectLinePrefixes();
}

TEST (StartupTraceLines, WithoutOutputNothingIsWrittenAndNothingFails)
{
    juce::MemoryBlock written;

    {
        kwepdiag::StartupTrace trace ("test trace");
        trace.mark ("dropped");
        // Without setOutput the trace has no stream and its thread is not running.
        EXPECT_EQ (trace.stream, nullptr);
        EXPECT_FALSE (trace.isThreadRunning());

        // A mark without an output is gone for good: none is kept back for a later output.
        trace.setOutput (std::make_unique<juce::MemoryOutputStream> (written, false));
        trace.mark ("kept");
    }

    // The trace is destroyed by now, so written holds the "kept" mark and the closing trace end
    // line.
    const auto lines = juce::StringArray::fromLines (written.toString().trimEnd());
    ASSERT_EQ (lines.size(), 2) << written.toString();
    EXPECT_TRUE (lines[0].endsWith (" ms  kept")) << lines[0];
    EXPECT_FALSE (written.toString().contains ("dropped")) << written.toString();
}

TEST (StartupTraceLines, MarksFromManyThreadsAreWholeLines)
{
    juce::MemoryBlock written;

    {
        kwepdiag::StartupTrace trace ("test trace");
        trace.setOutput (std::make_unique<juce::MemoryOutputStream> (written, false));

        std::vector<std::thread> threads;

        // Four threads write 300 marks each at the same time into one trace.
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
    // The 1200 marks plus the trace end line written when the trace is destroyed.
    ASSERT_EQ (lines.size(), 4 * 300 + 1);

    const std::regex markLine (R"( *[0-9]+\.[0-9] ms  thread [0-3] mark [0-9]+ with some longer text)");
    int counts[4] = {};

    for (int i = 0; i < lines.size() - 1; ++i)
    {
        // A line mixing two marks fails this match before it can be counted.
        ASSERT_TRUE (std::regex_match (lines[i].toStdString(), markLine)) << lines[i];
        // The digit after "thread " indexes counts, so each thread's tally must reach exactly 300.
        ++counts[lines[i].fromFirstOccurrenceOf ("thread ", false, false).getIntValue()];
    }

    for (auto count : counts)
        EXPECT_EQ (count, 300);

    // The trace end line comes last and gives how long the trace thread took to stop.
    EXPECT_TRUE (std::regex_match (lines[lines.size() - 1].toStdString(),
                                   std::regex (R"( *[0-9.]+ ms  trace end \(plug-in closed; trace thread took [0-9]+\.[0-9] ms to stop\))")))
        << lines[lines.size() - 1];
}

TEST (StartupTraceLines, ProcessorDestructorMarksItsStepsAndTheTraceEndsLast)
{
    juce::MemoryBlock written;

    {
        QN48AudioProcessor processor;
        // The output is set right after construction, so only the destructor's marks are written.
        processor.trace->setOutput (std::make_unique<juce::MemoryOutputStream> (written, false));
    }

    const auto lines = juce::StringArray::fromLines (written.toString().trimEnd());
    // The lines are the destructor's start, the font warm-up wait with its duration, the end of
    // the destructor body, and the trace end, written after the body while members are destroyed.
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
        // Once started, the watcher writes "S" summary lines and pings the message thread.
        trace.startThread();

        // The first summary comes after 100 ms, and this thread answers the pings meanwhile; a
        // loaded machine may take much longer for either, which only delays the end of the wait.
        EXPECT_TRUE (kweptest::pumpMessagesUntil ([&trace, &written]
        {
            // The lock is held while reading written, which the trace thread writes into.
            const juce::ScopedLock hold (trace.lock);
            // messageThread stays zero until a ping has been answered on the message thread.
            return written.toString().contains (" ms  S audio_ms ") && trace.messageThread->load() != pthread_t {};
        }, 10000)) << written.toString();

        // This thread pumps the messages, so the answered ping records this thread's id.
        EXPECT_NE (pthread_equal (trace.messageThread->load(), pthread_self()), 0);
    }

    const auto lines = juce::StringArray::fromLines (written.toString().trimEnd());
    // With no audio processed, the summary shows zero audio time, late blocks, gap and blocks;
    // msg_ms is either a time or "-".
    const std::regex summary (R"( *[0-9]+\.[0-9] ms  S audio_ms 0\.000 late 0 gap_ms 0\.00 msg_ms ([0-9]+\.[0-9]|-) blocks 0)");
    ASSERT_GE (lines.size(), 2);
    EXPECT_TRUE (std::any_of (lines.begin(), lines.end(),
                              [&summary] (const auto& line) { return std::regex_match (line.toStdString(), summary); }))
        << written.toString();
    EXPECT_TRUE (std::regex_match (lines[lines.size() - 1].toStdString(),
                                   std::regex (R"( *[0-9.]+ ms  trace end \(plug-in closed; trace thread took [0-9]+\.[0-9] ms to stop\))")))
        << lines[lines.size() - 1];
}

TEST (StartupTraceWatcher, PingsStillQueuedWhenTheTraceIsGoneWriteNothing)
{
    // The trace lives in memory that stays the test's after the trace is destroyed: a ping that
    // still wrote into the trace would change a byte of it.
    alignas (kwepdiag::StartupTrace) std::array<unsigned char, sizeof (kwepdiag::StartupTrace)> storage {};
    // The trace is built in the test's own buffer, so its bytes can still be read after the
    // destructor runs.
    auto* trace = new (storage.data()) kwepdiag::StartupTrace ("short-lived trace");
    // Copies of the shared cells kept here outlive the trace, so the test can still read them
    // afterwards.
    const auto alive = trace->alive;
    const auto messageThread = trace->messageThread;

    // Nobody pumps the messages yet, so the watcher's first ping stays queued, holding its
    // share of the cells (the trace and the test hold the other two).
    trace->startThread();
    // A use count above 2 means a posted ping holds a third share of alive.
    const auto posted = kweptest::sleepUntil ([&alive] { return alive.use_count() > 2; }, 10000);

    // After the destructor, every byte of the storage is set to one known value, so any later
    // write shows as a differing byte.
    trace->~StartupTrace();
    constexpr unsigned char freed = 0xa5;
    std::fill (storage.begin(), storage.end(), freed);

    ASSERT_TRUE (posted) << "the watcher posted no ping";
    // The destroyed trace leaves alive false.
    EXPECT_FALSE (alive->load());
    ASSERT_GT (alive.use_count(), 1) << "no ping was still queued when the trace was destroyed";

    // The queued pings run now and are then dropped, with their shares of the cells.
    EXPECT_TRUE (kweptest::pumpMessagesUntil ([&alive] { return alive.use_count() == 1; }, 10000))
        << alive.use_count() - 1 << " pings never ran";

    // messageThread still zero shows that no queued ping answered once the trace was gone.
    EXPECT_EQ (messageThread->load(), pthread_t {}) << "a ping answered after the trace was gone";
    // Every byte still equals the fill, so no ping wrote into the destroyed trace's storage.
    EXPECT_EQ (std::count (storage.begin(), storage.end(), freed), static_cast<std::ptrdiff_t> (storage.size()))
        << "a ping wrote into the destroyed trace";
}
} // namespace
