// The watcher's passes against a clock the test moves and a message thread it scripts.
#include "diagnostics/TraceWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Arguments of one describe call, kept so a test can check which thread was described, with how
// many snapshots, what pause and which label.
struct Description
{
    pthread_t thread;
    int snapshots;
    int pauseMs;
    juce::String label;
};

// Plays the watcher's surroundings: time moves only when the watcher waits, posted pings sit in a
// queue until answerPings runs them, and describe only records its arguments and returns two fixed
// lines.
class ScriptedContext : public kwepdiag::WatcherContext
{
public:
    double nowMs() override { return now; }
    bool shouldExit() override { return exitRequested; }
    // Waiting costs no real time; it only moves the scripted clock, which is the only way a pass
    // can move elapsed().
    void waitMs (int milliseconds) override { now += milliseconds; }

    bool post (const kwepdiag::Ping& ping) override
    {
        // The post time is stored with the ping so answerPings can place its answer answerMs
        // later.
        queued.push_back ({ ping, now });
        return true;
    }

    juce::StringArray describe (pthread_t thread, int snapshots, int pauseMs, const juce::String& label,
                                const std::function<bool()>& shouldStop) override
    {
        described.push_back ({ thread, snapshots, pauseMs, label });

        // Runs before the stop check below, so a hook that sets exitRequested here makes this same
        // call return no lines.
        if (whileDescribing)
            whileDescribing();

        if (shouldStop && shouldStop())
            return {};

        // Every described thread gives the same two lines, the label with its counts and then an
        // indented line, which the stall tests look for after each report.
        return { label + ": 4 snapshot(s), 1 different", "    seen 4x:" };
    }

    // The message thread runs each queued ping answerMs after it was posted, except while it
    // is blocked in [blockedFrom, blockedTo): then it answers at blockedTo.
    void answerPings (double answerMs, double blockedFrom, double blockedTo)
    {
        for (auto it = queued.begin(); it != queued.end();)
        {
            auto answerAt = it->second + answerMs;

            // With answerMs 1 and a block over [1000, 1300), a ping posted at 995 answers at 996,
            // but one posted at 1000 would answer at 1001, inside the block, so it answers at 1300
            // instead.
            if (answerAt >= blockedFrom && answerAt < blockedTo)
                answerAt = blockedTo;

            // A ping whose answer time is still ahead stays queued for a later call; a due one is
            // answered with its scheduled time, which can be earlier than now.
            if (answerAt > now)
            {
                ++it;
                continue;
            }

            // This runs on the test thread, so the ping records the test thread as the message
            // thread, as the TracePing test shows.
            it->first.answer (answerAt);
            it = queued.erase (it);
        }
    }

    double now = 0.0;
    bool exitRequested = false;
    std::function<void()> whileDescribing;
    std::vector<Description> described;

private:
    std::vector<std::pair<kwepdiag::Ping, double>> queued;
};

// What happens around the passes, in ms since the trace's start.
struct Script
{
    // A time left at -1 switches its event off: the block window [-1, -1) is empty and the audio
    // checks in runUntil never match.
    double answerMs = 1.0;
    double blockedFrom = -1.0;
    double blockedTo = -1.0;
    double audioFrom = -1.0;
    double audioTo = -1.0;
    // From this time on a block arrives before every pass, with no end.
    double audioAgainFrom = -1.0;
};

// The scripted clock starts at a whole number of milliseconds, so start + ms is exact.
constexpr double exactClockStartMs = 1000.0;

class WatcherPasses : public ::testing::Test
{
protected:
    explicit WatcherPasses (double clockStartMs = exactClockStartMs) : trace ("watched trace", clockStartMs)
    {
        // Lines the trace writes land in written, which newLines reads back.
        trace.setOutput (std::make_unique<juce::MemoryOutputStream> (written, false));
        at (0.0);
    }

    // Sets the scripted clock to ms after the trace's start; it may go back as well as forward.
    void at (double ms) { context.now = trace.startMs + ms; }
    double elapsed() const { return context.now - trace.startMs; }

    // An audio block of 10 ms has just ended.
    void blockArrives()
    {
        // The fields an audio callback publishes: a 10 ms block that ended now on this thread,
        // counted once.
        trace.blockMs.store (10.0f);
        trace.lastBlockMs.store (context.now);
        trace.audioThread.store (pthread_self());
        trace.blocks.fetch_add (1);
    }

    void answerPings (const Script& script)
    {
        context.answerPings (script.answerMs, trace.startMs + script.blockedFrom, trace.startMs + script.blockedTo);
    }

    // Each round answers the due pings, adds a block if the script has audio now, then runs one
    // pass; the loop ends only because passes move the clock.
    void runUntil (double ms, const Script& script = {})
    {
        while (elapsed() < ms)
        {
            answerPings (script);
            const auto t = elapsed();

            if ((t >= script.audioFrom && t < script.audioTo) || (script.audioAgainFrom >= 0.0 && t >= script.audioAgainFrom))
                blockArrives();

            watcher.pass();
        }
    }

    // The texts of the lines written since the last call, without their time prefix.
    juce::StringArray newLines()
    {
        // trimEnd drops the final newline so the split gives no empty last line.
        const auto all = juce::StringArray::fromLines (written.toString().trimEnd());
        juce::StringArray texts;

        for (int i = taken; i < all.size(); ++i)
            texts.add (all[i].fromFirstOccurrenceOf (" ms  ", false, false));

        // Remembers how many lines were already handed out, so the next call returns only newer
        // ones.
        taken = all.size();
        return texts;
    }

    static juce::StringArray onlyStalls (const juce::StringArray& lines)
    {
        juce::StringArray stalls;

        for (const auto& line : lines)
            if (line.startsWith ("STALL"))
                stalls.add (line);

        return stalls;
    }

    juce::StringArray stallLines() { return onlyStalls (newLines()); }

    // Members are built in this order: the trace writes into written, and the watcher takes
    // references to trace and context.
    juce::MemoryBlock written;
    kwepdiag::StartupTrace trace;
    ScriptedContext context;
    kwepdiag::TraceWatcher watcher { trace, context };
    int taken = 0;
};

// No ping has been answered yet, so msg_ms shows "-", and no block has arrived.
TEST_F (WatcherPasses, FirstPassAfterAHundredMsSummarisesWithoutMessageWaitOrBlocks)
{
    at (150.0);
    watcher.pass();
    EXPECT_EQ (newLines(), juce::StringArray ("S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms - blocks 0"));
}

// Ten blocks per summary, one per pass, means each pass covers 10 ms; pings answer after 1 ms,
// hence msg_ms 1.0.
TEST_F (WatcherPasses, SummarisesEveryHundredMsBeforeTwentySeconds)
{
    Script script;
    script.audioFrom = 0.0;
    script.audioTo = 1000.0;
    runUntil (1000.0, script);

    const auto lines = newLines();
    EXPECT_EQ (lines.size(), 10) << lines.joinIntoString ("\n");

    for (const auto& line : lines)
        EXPECT_EQ (line, "S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 1.0 blocks 10");
}

// A late block at 19 s still gives a plain S line; at 20 s the announcement comes first and the
// same kind of numbers are written as SLOW.
TEST_F (WatcherPasses, SlowPeriodIsMarkedSlowOnlyAfterTheAnnouncement)
{
    at (19000.0);
    trace.lateBlocks.store (1);
    watcher.pass();
    EXPECT_EQ (newLines(), juce::StringArray ("S audio_ms 0.000 late 1 gap_ms 0.00 msg_ms - blocks 0"));

    at (20000.0);
    trace.lateBlocks.store (1);
    // Answers the ping posted by the pass at 19 s, due at 19001 ms, so msg_ms reads 1.0.
    answerPings ({});
    watcher.pass();
    EXPECT_EQ (newLines(), juce::StringArray ("from here on: a line only when something is slow, plus a heartbeat every 10 s",
                                              "SLOW audio_ms 0.000 late 1 gap_ms 0.00 msg_ms 1.0 blocks 0"));
}

TEST_F (WatcherPasses, AfterTheAnnouncementOnlyAHeartbeatEveryTenSeconds)
{
    at (20000.0);
    // The first ten seconds after the announcement, with nothing slow, give no line; the next ten
    // give one heartbeat.
    runUntil (30000.0);
    EXPECT_EQ (newLines(), juce::StringArray ("from here on: a line only when something is slow, plus a heartbeat every 10 s"));

    runUntil (40000.0);
    EXPECT_EQ (newLines(), juce::StringArray ("S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 1.0 blocks 0"));
}

struct SlowCase
{
    const char* name;
    float maxGapUs;
    int lateBlocks;
    double answerMs;
    const char* line; // empty: no line
};

std::ostream& operator<< (std::ostream& os, const SlowCase& c) { return os << c.name; }

// The real clock counts from boot with a fraction: these starts put start + 20 s across a
// power of two (250, 515 and 1040 s of uptime), where the plain sums do not add up exactly.
struct ClockStart
{
    const char* name;
    double ms;
};

std::ostream& operator<< (std::ostream& os, const ClockStart& c) { return os << c.name; }

class TraceWatcherSlowRule : public WatcherPasses, public ::testing::WithParamInterface<std::tuple<SlowCase, ClockStart>>
{
protected:
    TraceWatcherSlowRule() : WatcherPasses (std::get<1> (GetParam()).ms) {}

    const SlowCase& slowCase() const { return std::get<0> (GetParam()); }
};

TEST_P (TraceWatcherSlowRule, AfterTheAnnouncement)
{
    at (20000.0);
    // This pass writes the announcement and posts a ping; newLines discards the announcement.
    watcher.pass();
    newLines();

    at (20150.0);
    // 1500 us of callback time shows as audio_ms 1.500 in every SLOW line below.
    trace.maxCallbackUs.store (1500.0f);
    trace.maxGapUs.store (slowCase().maxGapUs);
    trace.lateBlocks.store (slowCase().lateBlocks);
    Script script;
    script.answerMs = slowCase().answerMs;
    // The ping from 20000 ms is answered at 20000 + answerMs, before 20150, and msg_ms is that
    // difference taken from clock values that carry the start's fraction.
    answerPings (script);
    watcher.pass();

    const juce::String expected (slowCase().line);
    EXPECT_EQ (newLines(), expected.isEmpty() ? juce::StringArray() : juce::StringArray (expected));
}

// Six cases by five starts give thirty tests named case_start: a gap of exactly 2 ms or an answer
// in exactly 20 ms stays quiet, while 2.01 ms, one late block or 21 ms gives a SLOW line.
INSTANTIATE_TEST_SUITE_P (
    Edges, TraceWatcherSlowRule,
    ::testing::Combine (::testing::Values (SlowCase { "Quiet", 0.0f, 0, 1.0, "" },
                       SlowCase { "GapOfTwoMs", 2000.0f, 0, 1.0, "" },
                       SlowCase { "GapJustOverTwoMs", 2010.0f, 0, 1.0,
                                  "SLOW audio_ms 1.500 late 0 gap_ms 2.01 msg_ms 1.0 blocks 0" },
                       SlowCase { "OneLateBlock", 0.0f, 1, 1.0,
                                  "SLOW audio_ms 1.500 late 1 gap_ms 0.00 msg_ms 1.0 blocks 0" },
                       SlowCase { "AnswerInTwentyMs", 0.0f, 0, 20.0, "" },
                       SlowCase { "AnswerInTwentyOneMs", 0.0f, 0, 21.0,
                                  "SLOW audio_ms 1.500 late 0 gap_ms 0.00 msg_ms 21.0 blocks 0" }),
                        ::testing::Values (ClockStart { "Exact", exactClockStartMs },
                                           ClockStart { "Uptime250s", 250000.4567 },
                                           ClockStart { "Uptime515s", 515000.1234 },
                                           ClockStart { "Uptime1040s", 1040000.1234 },
                                           ClockStart { "Uptime30h", 108000000.6789 })),
    [] (const auto& testParam)
    { return std::string (std::get<0> (testParam.param).name) + "_" + std::get<1> (testParam.param).name; });

TEST_F (WatcherPasses, MessageThreadAnsweringInFifteenMsIsNeverAStall)
{
    Script script;
    script.answerMs = 15.0;
    runUntil (3000.0, script);

    const auto lines = newLines();
    EXPECT_TRUE (lines.contains ("S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 15.0 blocks 0")) << lines.joinIntoString ("\n");

    for (const auto& line : lines)
        EXPECT_FALSE (line.startsWith ("STALL")) << line;
}

struct BlockedCase
{
    const char* name;
    double blockedMs;
    std::vector<const char*> stalls;
};

std::ostream& operator<< (std::ostream& os, const BlockedCase& c) { return os << c.name; }

class TraceWatcherBlockedMessageThread : public WatcherPasses, public ::testing::WithParamInterface<BlockedCase>
{
};

// Pings due inside [1000, 1000 + blockedMs) are answered only at its end, so the message thread
// looks blocked for that long.
TEST_P (TraceWatcherBlockedMessageThread, IsReportedOnceEveryHalfSecondUntilItAnswers)
{
    Script script;
    script.blockedFrom = 1000.0;
    script.blockedTo = 1000.0 + GetParam().blockedMs;
    runUntil (3000.0, script);

    juce::StringArray expected;

    for (auto* line : GetParam().stalls)
        expected.add (line);

    EXPECT_EQ (stallLines(), expected);
    ASSERT_FALSE (context.described.empty());

    // Each description names the message thread, here the test thread because answerPings ran the
    // pings on it, with 4 snapshots and a 15 ms pause.
    for (const auto& description : context.described)
    {
        EXPECT_EQ (description.label, "main (message) thread");
        EXPECT_NE (pthread_equal (description.thread, pthread_self()), 0);
        EXPECT_EQ (description.snapshots, 4);
        EXPECT_EQ (description.pauseMs, 15);
    }
}

// 300 ms gives one report 30 ms in; 700 ms gives a second at 540 ms, 510 ms after the first; each
// case ends with one over line.
INSTANTIATE_TEST_SUITE_P (
    Cases, TraceWatcherBlockedMessageThread,
    ::testing::Values (BlockedCase { "ThreeHundredMs", 300.0,
                                     { "STALL 1: audio flowing, message thread not answering for 30 ms. Snapshots:",
                                       "STALL 1 over (message thread answering again)" } },
                       BlockedCase { "SevenHundredMs", 700.0,
                                     { "STALL 1: audio flowing, message thread not answering for 30 ms. Snapshots:",
                                       "STALL 2: audio flowing, message thread not answering for 540 ms. Snapshots:",
                                       "STALL 2 over (message thread answering again)" } }),
    [] (const auto& testParam) { return std::string (testParam.param.name); });

TEST_F (WatcherPasses, AudioThatStopsIsReportedWithBothThreadsUntilItComesBack)
{
    Script script;
    script.audioFrom = 0.0;
    script.audioTo = 1000.0;
    script.audioAgainFrom = 1200.0;
    // The first second of steady audio is read and dropped so only the stop and the return at 1200
    // ms are checked.
    runUntil (1000.0, script);
    newLines();
    runUntil (1500.0, script);

    // The last block ended at 990 ms; the pass at 1030 ms sees it 40 ms old.
    auto lines = newLines();
    // Two lines follow per described thread, the message thread first and then the audio thread.
    const auto report = lines.indexOf ("STALL 1: audio stopped 40 ms ago, message thread answering. Snapshots:");
    ASSERT_GE (report, 0) << lines.joinIntoString ("\n");
    ASSERT_GT (lines.size(), report + 4);
    EXPECT_EQ (lines[report + 1], "main (message) thread: 4 snapshot(s), 1 different");
    EXPECT_EQ (lines[report + 2], "    seen 4x:");
    EXPECT_EQ (lines[report + 3], "audio thread (last to run the plug-in): 4 snapshot(s), 1 different");
    EXPECT_EQ (lines[report + 4], "    seen 4x:");

    EXPECT_EQ (onlyStalls (lines), juce::StringArray ("STALL 1: audio stopped 40 ms ago, message thread answering. Snapshots:",
                                         "STALL 1 over (audio is back)"));
}

TEST_F (WatcherPasses, HostThatStopsForGoodIsReportedOnlyInTheFirstTwoSeconds)
{
    Script script;
    script.audioFrom = 0.0;
    script.audioTo = 1000.0;
    runUntil (6000.0, script);

    // Reports come 510 ms apart, at 40, 550, 1060 and 1570 ms after the last block; none follows
    // through 6000 ms.
    EXPECT_EQ (stallLines(), juce::StringArray ({ "STALL 1: audio stopped 40 ms ago, message thread answering. Snapshots:",
                                                  "STALL 2: audio stopped 550 ms ago, message thread answering. Snapshots:",
                                                  "STALL 3: audio stopped 1060 ms ago, message thread answering. Snapshots:",
                                                  "STALL 4: audio stopped 1570 ms ago, message thread answering. Snapshots:" }));
}

TEST_F (WatcherPasses, ReportAtThirtyFiveMsEndsInTheSamePass)
{
    at (1000.0);
    blockArrives();
    watcher.pass();

    at (1035.0);
    // Answers the first pass's ping at 1001 ms, so the message thread counts as answering when the
    // 35 ms old block is seen.
    answerPings ({});
    watcher.pass();

    EXPECT_EQ (stallLines(), juce::StringArray ("STALL 1: audio stopped 35 ms ago, message thread answering. Snapshots:",
                                                "STALL 1 over (audio is back)"));
}

TEST_F (WatcherPasses, ThirtyReportsAtMostButTheStallCanStillEnd)
{
    Script neverAnswers;
    neverAnswers.blockedFrom = 0.0;
    // Every ping is held until 1e9 ms, so the message thread never answers.
    neverAnswers.blockedTo = 1.0e9;
    runUntil (17000.0, neverAnswers);

    // The ping posted in the first pass is still waiting; reports are more than 500 ms apart.
    juce::StringArray expected;

    // Report n is written at 30 + 510 * (n - 1) ms, so the thirtieth comes at 14820 ms and none
    // follows up to 17000 ms.
    for (int n = 1; n <= 30; ++n)
        expected.add ("STALL " + juce::String (n) + ": audio flowing, message thread not answering for "
                      + juce::String (30 + 510 * (n - 1)) + " ms. Snapshots:");

    EXPECT_EQ (stallLines(), expected);

    Script answersAgain;
    answersAgain.blockedFrom = 0.0;
    // The first round at 17000 ms answers every held ping, which ends stall 30.
    answersAgain.blockedTo = 17000.0;
    runUntil (17020.0, answersAgain);
    EXPECT_EQ (stallLines(), juce::StringArray ("STALL 30 over (message thread answering again)"));
}

TEST_F (WatcherPasses, ExitWhileDescribingWritesNoSnapshotsAndEndsTheLoop)
{
    // No ping is answered here, so the message thread is set directly.
    trace.messageThread->store (pthread_self());
    context.whileDescribing = [this] { context.exitRequested = true; };

    watcher.run();

    EXPECT_EQ (newLines(), juce::StringArray ("STALL 1: audio flowing, message thread not answering for 30 ms. Snapshots:"));
    EXPECT_EQ (context.described.size(), 1u);
    // The clock stops at 40 ms, so run returned soon after exit was requested instead of passing
    // on.
    EXPECT_DOUBLE_EQ (elapsed(), 40.0);
}

TEST (TracePing, AnswerRecordsTheMessageThreadOnlyWhileTheTraceLives)
{
    // Shared cells for the answer time, whether the trace is alive, and the answering thread.
    const kwepdiag::Ping ping { std::make_shared<std::atomic<double>> (-1.0), std::make_shared<std::atomic<bool>> (true),
                                std::make_shared<std::atomic<pthread_t>> (pthread_t {}) };

    ping.answer (123.5);
    EXPECT_EQ (ping.cell->load(), 123.5);
    EXPECT_NE (pthread_equal (ping.messageThread->load(), pthread_self()), 0);

    // Once alive is false, a further answer leaves both cells as they were.
    ping.alive->store (false);
    ping.cell->store (-1.0);
    ping.messageThread->store (pthread_t {});
    ping.answer (456.0);
    EXPECT_EQ (ping.cell->load(), -1.0);
    EXPECT_EQ (ping.messageThread->load(), pthread_t {});
}
} // namespace
