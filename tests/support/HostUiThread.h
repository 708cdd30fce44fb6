#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kweptest
{
// A host's UI thread: it runs the tasks handed to it, one at a time and in order, as a DAW's
// main thread runs the work its other threads hand it. A caller waits a bounded time for its
// task, so that a caller the task itself is waiting for gives up instead of hanging for ever;
// the task still runs later. A task may outlive its caller's wait, so it must refer to nothing
// on the caller's stack.
class HostUiThread
{
public:
    HostUiThread();
    // Runs the tasks still queued, then ends the thread (a bounded wait: see joinWithin).
    ~HostUiThread();

    // Hands the task to the thread and waits until it has run or the time is up; true if it
    // ran in time. False at once once the thread is ending.
    bool call (std::function<void()> task, int timeoutMilliseconds);

    HostUiThread (const HostUiThread&) = delete;
    HostUiThread& operator= (const HostUiThread&) = delete;

private:
    struct Task
    {
        std::function<void()> work;
        std::shared_ptr<bool> done; // under lock; the caller may have stopped waiting
    };

    void run();

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Task> tasks;
    bool ending = false;
    std::atomic<bool> finished { false };
    std::thread thread;
};
} // namespace kweptest
