#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <pthread.h>

namespace kwepdiag
{
// The plug-in's only log: timestamped lines from any thread, plus timing counters that every
// audio callback updates for the watcher thread. The plug-in attaches no output and never
// starts the watcher, so in normal use a mark costs one lock and the counters go unread.
class StartupTrace : public juce::Thread
{
public:
    explicit StartupTrace (const juce::String& name);

    // A trace whose clock started at startMs on the millisecond counter (tools and tests that
    // drive the watcher with a clock of their own).
    StartupTrace (const juce::String& name, double startMs);
    ~StartupTrace() override;

    // Writes "<elapsed ms, one decimal, padded to 8> ms  <text>\n" when an output is attached.
    void mark (const juce::String& text);

    // Writes each line as mark does, all with one time and under one hold of the lock, so
    // that no mark from another thread falls between them.
    void mark (const juce::StringArray& lines);

    // Gives the trace somewhere to write (tools and tests; the plug-in never calls it).
    void setOutput (std::unique_ptr<juce::OutputStream> newStream);

    // The line prefix for a time since the start: elapsed with one decimal, padded, " ms  ".
    static juce::String linePrefix (double elapsedMs);

    // The watcher: summaries of the audio callbacks' pace and stall reports (see TraceWatcher).
    void run() override;

    juce::CriticalSection lock;
    std::unique_ptr<juce::OutputStream> stream;
    const double startMs;
    std::shared_ptr<std::atomic<bool>> alive;

    std::atomic<float> maxCallbackUs { 0.0f };
    std::atomic<float> maxGapUs { 0.0f };
    std::atomic<int> lateBlocks { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<pthread_t> audioThread { pthread_t {} };

    // Written by the watcher's pings on the message thread. Shared with every ping still
    // queued, like alive, so that an answer that arrives while the trace is being destroyed
    // writes into this cell and never into freed memory.
    const std::shared_ptr<std::atomic<pthread_t>> messageThread;

    std::atomic<double> lastBlockMs { 0.0 };
    std::atomic<float> blockMs { 0.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StartupTrace)
};
} // namespace kwepdiag
