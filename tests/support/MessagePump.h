#pragma once

#include <functional>

namespace kwep
{
class ParamUndo;
}

namespace kweptest
{
// Runs the message loop on the calling (message) thread for the given time, so that posted
// calls and async updates run.
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds or the time runs out; returns the condition.
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

// Runs the message loop until the undo listener has recorded its pending step (it commits
// from the message thread); false if it has not after two seconds.
bool waitForUndoCommit (const kwep::ParamUndo& undo);
} // namespace kweptest
