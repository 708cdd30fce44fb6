#pragma once

#include "diagnostics/StartupTrace.h"

#include <atomic>
#include <functional>
#include <memory>
#include <pthread.h>

namespace kwepdiag
{
// The message thread's answer to one ping. Every copy holds shares of all it writes, so an
// answer still queued after the watcher and the trace are gone touches only cells that
// nobody reads any more.
struct Ping
{
    std::shared_ptr<std::atomic<double>> cell;
    std::shared_ptr<std::atomic<bool>> alive;
    std::shared_ptr<std::atomic<pthread_t>> messageThread;

    // Runs on the message thread: records it and the time of the answer, while the trace lives.
    void answer (double nowMs) const;
};

// What the watcher needs from around it. The trace's thread supplies the real clock, its
// exit flag and wait, the message thread and the stall describer; tests supply a clock they
// move themselves and a message thread that answers when they say.
class WatcherContext
{
public:
    virtual ~WatcherContext() = default;

    virtual double nowMs() = 0;
    virtual bool shouldExit() = 0;
    virtual void waitMs (int milliseconds) = 0;

    // Hands the ping to the message thread; false when it cannot take it (none, or quitting).
    virtual bool post (const Ping& ping) = 0;

    // Stack snapshots of a thread as kwepstall::describe takes them.
    virtual juce::StringArray describe (pthread_t thread, int snapshots, int pauseMs, const juce::String& label,
                                        const std::function<bool()>& shouldStop) = 0;
};

// Watches from outside whether the audio callbacks keep their pace and whether the message
// thread answers a ping within a few milliseconds. Writes a summary every 100 ms for the first
// 20 s of the trace, later only for slow periods plus a heartbeat every 10 s, and a STALL report
// with stack snapshots whenever audio stops or the message thread does not answer.
class TraceWatcher
{
public:
    TraceWatcher (StartupTrace& trace, WatcherContext& context);

    // Passes until the context asks to exit (tested before every pass).
    void run();

    // One pass: verbose window, ping, audio, stall report and end, the wait, the summary.
    void pass();

private:
    void reportStall (double t, bool audioGap, double sinceAudio, double msgWait);
    void endStallIfOver (double sinceAudio, bool pingAnswered);
    void writeSummary (double t);

    StartupTrace& trace;
    WatcherContext& context;

    std::shared_ptr<std::atomic<double>> pingCell;
    double pingSentMs = 0.0;
    double maxMsgMs = -1.0;
    bool msgSlow = false;
    bool announced = false;
    double lastStallMs = -1000000000.0;
    int stallCount = 0;
    bool stallActive = false;
    bool stallWasAudio = false;
    double prevLastBlockMs = 0.0;
    bool audioActive = false;
    double lastSummaryMs = 0.0;
    double lastHeartbeatMs = 0.0;
};
} // namespace kwepdiag
