#include "tests/host/ThreadHeldInSleep.h"

#include "platform/FreeRealtimeSignal.h"

#include "tests/support/MessagePump.h"
#include "tests/support/ProcessThreads.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#if ! defined(__x86_64__)
 #error "The handler reads x86-64 registers"
#endif

namespace kwephost
{
namespace
{
// What the holding side and the handler share. Everything is constant-initialised and
// lock-free: the handler may run at any point of the held thread.
struct Exchange
{
    std::atomic<bool> inUse { false };
    std::atomic<pid_t> target { 0 };
    std::atomic<int> released { 0 };  // the futex word the held thread waits on
    std::atomic<bool> holding { false };
    std::atomic<int> taken { 0 };     // signals whose handler has started
    std::atomic<int> decided { 0 };   // ... and has chosen to wait or to return
    std::atomic<int> left { 0 };      // ... and has returned
    struct sigaction previousAction {};
};

Exchange exchange;

// A blocking system call that a handler cuts short returns EINTR, and the thread goes on right
// after the call's syscall instruction (0F 05). Anywhere else, the thread was running and may
// hold a lock. The two bytes before ip are read only when they lie on ip's own page, which
// is mapped (a call that straddles two pages is simply not taken).
bool cutABlockingCallShort (const void* context)
{
    const auto& registers = static_cast<const ucontext_t*> (context)->uc_mcontext.gregs;
    const auto ip = static_cast<std::uintptr_t> (registers[REG_RIP]);

    if (registers[REG_RAX] != -EINTR || ip % 4096 < 2)
        return false;

    const auto* code = reinterpret_cast<const unsigned char*> (ip);
    return code[-2] == 0x0f && code[-1] == 0x05;
}

long futex (std::atomic<int>& word, int operation, int value)
{
    return syscall (SYS_futex, reinterpret_cast<int*> (&word), operation, value, nullptr, nullptr, 0);
}

void holdInSleep (int, siginfo_t*, void* context)
{
    const auto savedErrno = errno;

    if (static_cast<pid_t> (syscall (SYS_gettid)) == exchange.target.load())
    {
        exchange.taken.fetch_add (1);
        const auto hold = cutABlockingCallShort (context);

        if (hold)
            exchange.holding.store (true);

        exchange.decided.fetch_add (1);

        if (hold)
            while (exchange.released.load() == 0)
                futex (exchange.released, FUTEX_WAIT_PRIVATE, 0);

        exchange.left.fetch_add (1);
    }

    errno = savedErrno;
}

bool sleepsInATimedSleep (pid_t tid)
{
    const auto call = kweptest::systemCallOf (tid);
    return kweptest::schedulerStateOf (tid) == 'S' && (call == SYS_clock_nanosleep || call == SYS_nanosleep);
}
} // namespace

ThreadHeldInSleep::ThreadHeldInSleep (pid_t tid, int timeoutMs)
{
    if (exchange.inUse.exchange (true))
        return;

    ownsExchange = true;
    exchange.released.store (0);
    exchange.holding.store (false);
    exchange.taken.store (0);
    exchange.decided.store (0);
    exchange.left.store (0);
    exchange.target.store (tid);
    signal = kwepmac::installOnFreeRealtimeSignal (&holdInSleep, &exchange.previousAction);

    if (signal < 0)
        return;

    held = kweptest::sleepUntil ([&]
    {
        // A signal that came late may have held the thread meanwhile.
        if (exchange.holding.load())
            return true;

        if (! sleepsInATimedSleep (tid) || syscall (SYS_tgkill, getpid(), tid, signal) != 0)
            return false;

        ++signalsSent;

        // The handler answers within microseconds of the thread's waking; a thread that is
        // slow to take the signal gets another at its next sleep.
        kweptest::sleepUntil ([&] { return exchange.decided.load() == signalsSent; }, 1000);
        return exchange.holding.load();
    }, timeoutMs);
}

ThreadHeldInSleep::~ThreadHeldInSleep()
{
    if (! ownsExchange)
        return;

    exchange.released.store (1);
    futex (exchange.released, FUTEX_WAKE_PRIVATE, INT_MAX);

    const auto allLeft = kweptest::sleepUntil ([&] { return exchange.left.load() == signalsSent; }, 10000);

    if (signal >= 0)
    {
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        sigemptyset (&ignored.sa_mask);
        sigaction (signal, allLeft ? &exchange.previousAction : &ignored, nullptr);
    }

    exchange.target.store (0);

    // A signal not accounted for may still be handled (ignored now, or already in its
    // handler): the exchange stays taken, so that no later hold shares it with that handler.
    exchange.inUse.store (! allLeft);
}
} // namespace kwephost
