#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace kweptest
{
// The stack a host's worker thread may give the plug-in's calls: far less than the 8 MB a
// process's main thread has.
inline constexpr size_t smallHostStackBytes = 256 * 1024;

// Runs the call on a thread of its own with a stack of the given size, as a host's worker
// thread, and returns once the call has. A call still running after the time allowed fails
// the test; one still running ten seconds later ends the process: nothing can stop a thread
// that loops for ever inside the framework, and no other case may run beside it. `what` names
// the call in those failures.
void runOnHostThread (const std::function<void()>& call, size_t stackBytes, int allowedMilliseconds,
                      const std::string& what);

// Joins a thread whose last step sets `finished`, waiting as runOnHostThread waits for its call:
// a thread still running after the time allowed fails the test, and one still running ten
// seconds later ends the process.
void joinWithin (std::thread& thread, const std::atomic<bool>& finished, int allowedMilliseconds,
                 const std::string& what);
} // namespace kweptest
