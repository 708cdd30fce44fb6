#include "diagnostics/StartupTrace.h"

namespace kwepdiag
{
StartupTrace::StartupTrace (const juce::String& name)
    : juce::Thread (name),
      startMs (juce::Time::getMillisecondCounterHiRes()),
      alive (std::make_shared<std::atomic<bool>> (true))
{
}

StartupTrace::~StartupTrace()
{
    alive->store (false);
    signalThreadShouldExit();
    notify();

    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    stopThread (2000);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - t0;

    mark ("trace end (plug-in closed; trace thread took " + juce::String (elapsed, 1)
          + " ms to stop)");
}

juce::String StartupTrace::linePrefix (double elapsedMs)
{
    return juce::String (elapsedMs, 1).paddedLeft (' ', 8) + " ms  ";
}

void StartupTrace::mark (const juce::String& text)
{
    const juce::ScopedLock hold (lock);

    if (stream == nullptr)
        return;

    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - startMs;
    stream->writeText (linePrefix (elapsed) + text + "\n", false, false, nullptr);
    stream->flush();
}

void StartupTrace::setOutput (std::unique_ptr<juce::OutputStream> newStream)
{
    const juce::ScopedLock hold (lock);
    stream = std::move (newStream);
}

void StartupTrace::run()
{
}
} // namespace kwepdiag
