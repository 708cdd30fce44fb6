#include "tests/support/MessagePump.h"

#include "processor/ParamUndo.h"

#include <juce_events/juce_events.h>

namespace kweptest
{
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        pumpMessages (5);
    }

    return true;
}

bool waitForUndoCommit (const kwep::ParamUndo& undo)
{
    return pumpMessagesUntil ([&undo] { return ! undo.commitPending; }, 2000);
}
} // namespace kweptest
