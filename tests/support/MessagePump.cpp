#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace kweptest
{
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

namespace
{
// Checks the condition between steps until it holds or the time runs out.
bool stepUntil (const std::function<bool()>& condition, int timeoutMilliseconds, void (*step) (int))
{
    // Elapsed time as an unsigned difference: the 32-bit counter wraps after 49.7 days of uptime.
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start >= static_cast<juce::uint32> (timeoutMilliseconds))
            return condition();

        step (5);
    }

    return true;
}
} // namespace

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return stepUntil (condition, timeoutMilliseconds, pumpMessages);
}

bool sleepUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return stepUntil (condition, timeoutMilliseconds, [] (int milliseconds) { juce::Thread::sleep (milliseconds); });
}
} // namespace kweptest
