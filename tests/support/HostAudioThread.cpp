/*
 * Calls the block function in a loop on its own thread, with one mutex and one condition variable
 * shared by pause(), resume(), the destructor and run(). Each request sets a flag under the lock
 * and notifies; run() reads the flags only between blocks, so a block already under way always
 * finishes before a pause or an ending takes effect.
 */
#include "tests/support/HostAudioThread.h"

#include "tests/support/HostThread.h"

#include <chrono>

namespace kweptest
{
namespace
{
// One block is a short call into the plug-in.
constexpr int endingMilliseconds = 10000;
} // namespace

HostAudioThread::HostAudioThread (std::function<void()> processBlock, int millisecondsBetweenBlocks)
    : block (std::move (processBlock)),
      restMilliseconds (millisecondsBetweenBlocks),
      thread ([this] { run(); })
{
}

HostAudioThread::~HostAudioThread()
{
    {
        const std::scoped_lock hold (lock);
        ending = true;
    }

    changed.notify_all();
    joinWithin (thread, finished, endingMilliseconds, "the host's audio thread");
}

bool HostAudioThread::pause (int timeoutMilliseconds)
{
    std::unique_lock hold (lock);
    pauseWanted = true;
    changed.notify_all();
    // Also true once the thread is ending, since it then calls no more blocks either.
    return changed.wait_for (hold, std::chrono::milliseconds (timeoutMilliseconds), [this] { return paused || ending; });
}

void HostAudioThread::resume()
{
    {
        const std::scoped_lock hold (lock);
        pauseWanted = false;
    }

    changed.notify_all();
}

void HostAudioThread::run()
{
    for (;;)
    {
        {
            std::unique_lock hold (lock);

            // Skipped once ending is set, so the loop goes straight to the break below.
            if (pauseWanted && ! ending)
            {
                paused = true;
                changed.notify_all();
                changed.wait (hold, [this] { return ! pauseWanted || ending; });
                paused = false;
            }

            if (ending)
                break;
        }

        block();
        std::this_thread::sleep_for (std::chrono::milliseconds (restMilliseconds));
    }

    finished.store (true);
}
} // namespace kweptest
