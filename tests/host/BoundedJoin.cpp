/*
 * Waits for a thread's finished flag by polling, never by blocking in join. Past the allowed time
 * it records a failure and waits a grace period; if the thread is still running, it ends the
 * process. join is reached only once finished reads true.
 */
#include "tests/host/BoundedJoin.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace kwephost
{
namespace
{
// As long as the suite's other waits for an event allow.
constexpr int graceMilliseconds = 10000;
} // namespace

void joinWithin (std::thread& thread, const std::atomic<bool>& finished, int allowedMilliseconds,
                 const std::string& what)
{
    // A thread that is not joinable returns at once, without reading finished.
    if (! thread.joinable())
        return;

    const auto hasFinished = [&finished] { return finished.load(); };

    // A false result from sleepUntil is taken as the time running out with finished still false.
    if (! kweptest::sleepUntil (hasFinished, allowedMilliseconds))
    {
        ADD_FAILURE() << what << " has not finished within " << allowedMilliseconds << " ms";

        if (! kweptest::sleepUntil (hasFinished, graceMilliseconds))
        {
            ADD_FAILURE() << what << " has not finished after " << graceMilliseconds
                          << " ms more; the process ends here, since the thread cannot be stopped";
            // _Exit runs no destructors or exit handlers and leaves buffered output unwritten, so
            // both streams are flushed first to keep the failure messages.
            std::fflush (stdout);
            std::fflush (stderr);
            std::_Exit (EXIT_FAILURE);
        }
    }

    thread.join();
}
} // namespace kwephost
