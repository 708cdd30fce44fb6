#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace kweptest
{
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    // Elapsed time as an unsigned difference: the 32-bit counter wraps after 49.7 days of uptime.
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start >= static_cast<juce::uint32> (timeoutMilliseconds))
            return condition();

        pumpMessages (5);
    }

    return true;
}
} // namespace kweptest
