/*
 * Runs queued tasks on one thread in arrival order; call() and run() share the deque, the ending
 * flag and each task's done flag under one mutex, and wake each other through one condition
 * variable. The destructor sets ending, and run() keeps taking tasks until the deque is empty
 * before it breaks.
 */
#include "tests/support/HostUiThread.h"

#include "tests/support/HostThread.h"

#include <chrono>

namespace kweptest
{
namespace
{
// Queued tasks are the host's own calls into the plug-in; each returns within moments.
constexpr int endingMilliseconds = 10000;
} // namespace

HostUiThread::HostUiThread()
    : thread ([this] { run(); })
{
}

HostUiThread::~HostUiThread()
{
    {
        const std::scoped_lock hold (lock);
        ending = true;
    }

    changed.notify_all();
    joinWithin (thread, finished, endingMilliseconds, "the host's UI thread");
}

bool HostUiThread::call (std::function<void()> task, int timeoutMilliseconds)
{
    // Shared with the queued task, so the thread can still set it after the caller has stopped
    // waiting and returned.
    auto done = std::make_shared<bool> (false);
    std::unique_lock hold (lock);

    if (ending)
        return false;

    tasks.push_back ({ std::move (task), done });
    changed.notify_all();
    return changed.wait_for (hold, std::chrono::milliseconds (timeoutMilliseconds), [&done] { return *done; });
}

void HostUiThread::run()
{
    std::unique_lock hold (lock);

    for (;;)
    {
        changed.wait (hold, [this] { return ending || ! tasks.empty(); });

        if (tasks.empty())
            break;

        auto task = std::move (tasks.front());
        tasks.pop_front();

        // The lock is dropped while the task runs, so call() can queue more tasks meanwhile.
        hold.unlock();
        task.work();
        hold.lock();

        *task.done = true;
        changed.notify_all();
    }

    hold.unlock();
    finished.store (true);
}
} // namespace kweptest
