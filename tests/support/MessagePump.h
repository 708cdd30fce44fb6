#pragma once

#include <functional>

namespace kweptest
{
// Runs the message loop on the calling (message) thread for the given time, so that posted
// calls and async updates run.
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds or the time runs out; returns the condition.
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

// The same without the message loop, for a condition that other threads make true: sleeps in
// short steps until it holds or the time runs out; returns the condition.
bool sleepUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
} // namespace kweptest
