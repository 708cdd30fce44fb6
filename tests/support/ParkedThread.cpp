#include "tests/support/ParkedThread.h"

#include "tests/support/MessagePump.h"
#include "tests/support/ProcessThreads.h"

#include <gtest/gtest.h>

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

// Each call is followed by a compiler barrier so that none of them becomes a tail call (which
// would drop its frame from the chain).
#define KWEPTEST_KEEP_FRAME() asm volatile ("" ::: "memory")

extern "C"
{
__attribute__ ((noinline)) void kweptest_parkInner (std::atomic<int>* released, std::atomic<bool>* parked)
{
    parked->store (true);

    while (released->load() == 0)
        syscall (SYS_futex, reinterpret_cast<int*> (released), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);

    KWEPTEST_KEEP_FRAME();
}

__attribute__ ((noinline)) void kweptest_parkMiddle (std::atomic<int>* released, std::atomic<bool>* parked)
{
    kweptest_parkInner (released, parked);
    KWEPTEST_KEEP_FRAME();
}

__attribute__ ((noinline)) void kweptest_parkDeeper (std::atomic<int>* released, std::atomic<bool>* parked, int depth)
{
    if (depth > 0)
        kweptest_parkDeeper (released, parked, depth - 1);
    else
        kweptest_parkMiddle (released, parked);

    KWEPTEST_KEEP_FRAME();
}

__attribute__ ((noinline)) void kweptest_parkOuter (std::atomic<int>* released, std::atomic<bool>* parked, int depth)
{
    kweptest_parkDeeper (released, parked, depth);
    KWEPTEST_KEEP_FRAME();
}
}

namespace kweptest
{
ParkedThread::ParkedThread (int depth)
    : thread ([this, depth]
      {
          tid.store (gettid());
          kweptest_parkOuter (&released, &parked, depth);
      })
{
    native = thread.native_handle();

    // A thread that never reaches its wait is reported, not waited for: the destructor's
    // release still ends it once it gets there.
    if (! sleepUntil ([this] { return parked.load(); }, 10000))
        ADD_FAILURE() << "the parked thread did not reach its wait within 10 s";

    // Snapshots taken before it sleeps in the wait itself would differ from the later ones.
    sleepUntil ([this] { return schedulerStateOf (tid.load()) == 'S'; }, 1000);
}

ParkedThread::~ParkedThread()
{
    released.store (1);
    syscall (SYS_futex, reinterpret_cast<int*> (&released), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    thread.join();
}
} // namespace kweptest
