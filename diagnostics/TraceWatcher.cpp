#include "diagnostics/TraceWatcher.h"

#include "platform/DecimalText.h"

#include <algorithm>
#include <cmath>

namespace kwepdiag
{
namespace
{
// Values of the ping cell below zero; zero or more is the time of the answer.
constexpr double noPingYet = -2.0;
constexpr double pingOutstanding = -1.0;

// Start-up is where the trouble shows: every period gets a line until then.
constexpr double verboseWindowMs = 20000.0;
constexpr double heartbeatEveryMs = 10000.0;
constexpr double summaryEveryMs = 100.0;
constexpr int passWaitMs = 10;

// A message thread that takes longer than this to answer is noticeably stuck for the user.
constexpr double messageSlowMs = 20.0;

// Audio counts as stopped once the last block is this much older than its own duration, and
// as back once the last block is younger than audioBackMs. A host that has not sent a block
// for audioIdleMs has stopped on purpose.
constexpr double audioSlackMs = 20.0;
constexpr double audioBackMs = 40.0;
constexpr double audioIdleMs = 2000.0;

// Callbacks that start more than this much later than one block after the previous one.
constexpr double gapSlowMs = 2.0;

// Reports cost the watcher about 45 ms per described thread: space them and cap them.
constexpr double stallSpacingMs = 500.0;
constexpr int maxStallReports = 30;
constexpr int snapshotsPerThread = 4;
constexpr int snapshotPauseMs = 15;

// Readings of the millisecond counter are large numbers (time since boot) with a fraction, so
// the plain difference of two of them can come out a few 1e-12 ms short whenever they straddle
// a power of two: an interval of exactly 20 s would then miss its threshold by one pass.
// Nothing here needs more than microseconds, so every interval is taken on that grid.
double msBetween (double earlierMs, double laterMs)
{
    return std::round ((laterMs - earlierMs) * 1000.0) / 1000.0;
}

juce::String wholeMs (double ms)
{
    return juce::String (juce::roundToInt (ms)) + " ms";
}
} // namespace

void Ping::answer (double nowMs) const
{
    if (! alive->load())
        return;

    messageThread->exchange (pthread_self());
    cell->exchange (nowMs);
}

TraceWatcher::TraceWatcher (StartupTrace& traceToWatchFor, WatcherContext& contextToUse)
    : trace (traceToWatchFor),
      context (contextToUse),
      pingCell (std::make_shared<std::atomic<double>> (noPingYet))
{
}

void TraceWatcher::run()
{
    while (! context.shouldExit())
        pass();
}

void TraceWatcher::pass()
{
    const auto now = context.nowMs();
    const auto t = msBetween (trace.startMs, now);

    if (! announced && t >= verboseWindowMs)
    {
        trace.mark ("from here on: a line only when something is slow, plus a heartbeat every 10 s");
        announced = true;
        lastHeartbeatMs = t;
    }

    const auto answer = pingCell->load();
    const auto pingAnswered = answer >= 0.0;

    if (answer == pingOutstanding)
    {
        const auto wait = msBetween (pingSentMs, now);
        msgSlow = msgSlow || wait > messageSlowMs;
        maxMsgMs = std::max (maxMsgMs, wait);
    }
    else
    {
        if (pingAnswered)
            maxMsgMs = std::max (maxMsgMs, msBetween (pingSentMs, answer));

        // A fresh cell for every ping: an older ping still queued writes into its own cell.
        pingCell = std::make_shared<std::atomic<double>> (pingOutstanding);
        pingSentMs = now;
        context.post ({ pingCell, trace.alive, trace.messageThread });
    }

    const auto last = trace.lastBlockMs.load();
    const auto seen = last != prevLastBlockMs || audioActive;
    const auto sinceAudio = last > 0.0 ? msBetween (last, now) : 0.0;
    const auto audioGap = seen && sinceAudio > trace.blockMs.load() + audioSlackMs && sinceAudio < audioIdleMs;

    const auto msgWait = pingCell->load() == pingOutstanding ? msBetween (pingSentMs, now) : 0.0;

    if ((msgWait > messageSlowMs || audioGap) && stallCount < maxStallReports && msBetween (lastStallMs, t) > stallSpacingMs)
        reportStall (t, audioGap, sinceAudio, msgWait);

    if (stallActive)
        endStallIfOver (sinceAudio, pingAnswered);

    context.waitMs (passWaitMs);

    audioActive = seen && sinceAudio < audioIdleMs;
    prevLastBlockMs = last;

    if (msBetween (lastSummaryMs, msBetween (trace.startMs, context.nowMs())) < summaryEveryMs)
        return;

    writeSummary (t);
}

void TraceWatcher::reportStall (double t, bool audioGap, double sinceAudio, double msgWait)
{
    ++stallCount;
    trace.mark ("STALL " + juce::String (stallCount) + ": "
                + (audioGap ? "audio stopped " + wholeMs (sinceAudio) + " ago" : juce::String ("audio flowing"))
                + ", message thread "
                + (msgWait > messageSlowMs ? "not answering for " + wholeMs (msgWait) : juce::String ("answering"))
                + ". Snapshots:");

    // The trace's lock is not held here: a described thread may be waiting for it.
    const auto shouldStop = [this] { return context.shouldExit(); };
    juce::StringArray lines;

    if (const auto messageThread = trace.messageThread->load(); messageThread != pthread_t {})
        lines = context.describe (messageThread, snapshotsPerThread, snapshotPauseMs, "main (message) thread", shouldStop);

    if (const auto audioThread = trace.audioThread.load(); audioGap && audioThread != pthread_t {})
        lines.addArray (context.describe (audioThread, snapshotsPerThread, snapshotPauseMs,
                                          "audio thread (last to run the plug-in)", shouldStop));

    if (! context.shouldExit())
        trace.mark (lines);

    lastStallMs = t;
    stallActive = true;
    stallWasAudio = audioGap;
}

void TraceWatcher::endStallIfOver (double sinceAudio, bool pingAnswered)
{
    // A message-thread stall is over once a pass finds the outstanding ping answered.
    const auto over = stallWasAudio ? sinceAudio < audioBackMs : pingAnswered;

    if (! over)
        return;

    trace.mark ("STALL " + juce::String (stallCount) + " over ("
                + (stallWasAudio ? "audio is back" : "message thread answering again") + ")");
    stallActive = false;
}

void TraceWatcher::writeSummary (double t)
{
    lastSummaryMs = msBetween (trace.startMs, context.nowMs());

    const auto audioMs = static_cast<double> (trace.maxCallbackUs.exchange (0.0f)) / 1000.0;
    const auto gapMs = static_cast<double> (trace.maxGapUs.exchange (0.0f)) / 1000.0;
    const auto late = trace.lateBlocks.exchange (0);
    const auto blocks = trace.blocks.exchange (0);
    const auto slow = late > 0 || gapMs > gapSlowMs || maxMsgMs > messageSlowMs || msgSlow;
    const auto heartbeatDue = msBetween (lastHeartbeatMs, t) >= heartbeatEveryMs;

    if (! announced || slow || heartbeatDue)
    {
        if (announced && heartbeatDue)
            lastHeartbeatMs = t;

        trace.mark ((announced && slow ? "SLOW " : "S ") + juce::String ("audio_ms ") + kwep::fixedDecimal (audioMs, 3)
                    + " late " + juce::String (late) + " gap_ms " + kwep::fixedDecimal (gapMs, 2) + " msg_ms "
                    + (maxMsgMs < 0.0 ? juce::String ("-") : kwep::fixedDecimal (maxMsgMs, 1)) + " blocks "
                    + juce::String (blocks));
    }

    msgSlow = false;
    maxMsgMs = -1.0;
}
} // namespace kwepdiag
