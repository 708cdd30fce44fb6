#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace kwephost
{
// Joins a thread whose last step sets `finished`, waiting at most the time allowed. A thread
// still running then fails the test; one still running ten seconds later ends the process:
// nothing can stop a thread stuck inside the plug-in, and joining it would hang the test.
// `what` names the thread in those failures.
void joinWithin (std::thread& thread, const std::atomic<bool>& finished, int allowedMilliseconds,
                 const std::string& what);
} // namespace kwephost
