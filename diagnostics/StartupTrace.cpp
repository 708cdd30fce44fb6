/*
 * Writes timestamped lines to an output stream under a lock, and runs a TraceWatcher on its own
 * thread. ThreadContext adapts the trace's thread to the watcher: a clock, the exit flag, waits
 * that notify() can end early, pings answered on the message thread, and stack descriptions. mark
 * may be called from any thread; until setOutput supplies a stream, lines are dropped. The
 * destructor clears the alive flag, asks the thread to stop, waits up to two seconds, then marks
 * the end with the time the stop took.
 */
#include "diagnostics/StartupTrace.h"

#include "diagnostics/StallDescriber.h"
#include "diagnostics/TraceWatcher.h"
#include "platform/DecimalText.h"

#include <juce_events/juce_events.h>

namespace kwepdiag
{
namespace
{
// The watcher's surroundings when it runs on the trace's own thread.
class ThreadContext : public WatcherContext
{
public:
    explicit ThreadContext (StartupTrace& traceThread) : thread (traceThread) {}

    double nowMs() override { return juce::Time::getMillisecondCounterHiRes(); }
    bool shouldExit() override { return thread.threadShouldExit(); }
    void waitMs (int milliseconds) override { thread.wait (milliseconds); }

    bool post (const Ping& ping) override
    {
        // The ping is copied into the lambda and answered with the clock time at which the message
        // thread runs it; false means callAsync could not post it.
        return juce::MessageManager::callAsync ([ping] { ping.answer (juce::Time::getMillisecondCounterHiRes()); });
    }

    juce::StringArray describe (pthread_t target, int snapshots, int pauseMs, const juce::String& label,
                                const std::function<bool()>& shouldStop) override
    {
        return kwepstall::describe (target, snapshots, pauseMs, label, shouldStop);
    }

private:
    StartupTrace& thread;
};
} // namespace

StartupTrace::StartupTrace (const juce::String& name)
    : StartupTrace (name, juce::Time::getMillisecondCounterHiRes())
{
}

StartupTrace::StartupTrace (const juce::String& name, double startOfClockMs)
    : juce::Thread (name),
      startMs (startOfClockMs),
      alive (std::make_shared<std::atomic<bool>> (true)),
      messageThread (std::make_shared<std::atomic<pthread_t>> (pthread_t {}))
{
}

StartupTrace::~StartupTrace()
{
    alive->store (false);
    signalThreadShouldExit();
    // notify ends a pending waitMs, so the thread sees the exit request without sitting out its
    // pause.
    notify();

    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    // The timing around the stop goes into the last line, which shows how long the watcher took to
    // notice the exit.
    stopThread (2000);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - t0;

    mark ("trace end (plug-in closed; trace thread took " + kwep::fixedDecimal (elapsed, 1)
          + " ms to stop)");
}

juce::String StartupTrace::linePrefix (double elapsedMs)
{
    // An elapsed time of 1234.56 ms gives "  1234.6 ms  ": one decimal, padded left to eight
    // characters.
    return kwep::fixedDecimal (elapsedMs, 1).paddedLeft (' ', 8) + " ms  ";
}

void StartupTrace::mark (const juce::String& text)
{
    mark (juce::StringArray (text));
}

void StartupTrace::mark (const juce::StringArray& lines)
{
    // The same lock guards setOutput, so a stream is never swapped while lines are being written
    // to it.
    const juce::ScopedLock hold (lock);

    if (stream == nullptr)
        return;

    // Every line of one mark shares one timestamp, taken from the clock start given to the
    // constructor.
    const auto prefix = linePrefix (juce::Time::getMillisecondCounterHiRes() - startMs);

    for (const auto& line : lines)
        stream->writeText (prefix + line + "\n", false, false, nullptr);

    // Flushing after each mark keeps written lines from waiting in the stream's buffer.
    stream->flush();
}

void StartupTrace::setOutput (std::unique_ptr<juce::OutputStream> newStream)
{
    const juce::ScopedLock hold (lock);
    stream = std::move (newStream);
}

void StartupTrace::run()
{
    ThreadContext context (*this);
    TraceWatcher (*this, context).run();
}
} // namespace kwepdiag
