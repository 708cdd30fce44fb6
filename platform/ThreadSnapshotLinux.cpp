#include "platform/ThreadSnapshot.h"

#include "platform/FreeRealtimeSignal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <sched.h>
#include <semaphore.h>
#include <ucontext.h>

namespace kwepmac
{
namespace
{
// The hand-over between the thread that asks and the thread that answers in its signal
// handler. One request is open at a time; each has its own number, so an answer that comes
// too late (after the asker gave up) is never taken for the answer to a later request.
// Everything here is constant-initialised: the handler may run before or after any
// dynamic initialisation, and must not touch guarded statics.
struct Exchange
{
    std::atomic<std::uint64_t> openRequest { 0 }; // number of the open request; 0 = none
    std::atomic<pthread_t> target { pthread_t {} };
    std::atomic<std::uintptr_t> stackLow { 0 };
    std::atomic<std::uintptr_t> stackTop { 0 };
    std::atomic<std::uint64_t> answered { 0 };    // number of the last request answered
    StackSnapshot snapshot;                       // written only by the claiming handler
    sem_t answerPosted;
};

Exchange exchange;

// Serialises askers in this copy of the plug-in; guards everything below it.
std::mutex askerLock;
int answerSignal = 0;           // 0 = not installed yet, -1 = no free signal
std::uint64_t lastRequest = 0;
std::uint64_t unfinishedAnswer = 0; // a claimed request whose answer never arrived

void answerSnapshot (int, siginfo_t*, void* context)
{
    const auto savedErrno = errno;
    auto request = exchange.openRequest.load (std::memory_order_acquire);

    // Another thread's stray or late signal must not answer for the target: it would walk
    // its own registers against the target's bounds.
    if (request != 0 && pthread_equal (exchange.target.load (std::memory_order_relaxed), pthread_self()) != 0
        && exchange.openRequest.compare_exchange_strong (request, 0, std::memory_order_acq_rel))
    {
        const auto& registers = static_cast<const ucontext_t*> (context)->uc_mcontext.gregs;
        const auto ip = static_cast<std::uint64_t> (registers[REG_RIP]);
        const auto fp = static_cast<std::uintptr_t> (registers[REG_RBP]);
        const auto sp = static_cast<std::uintptr_t> (registers[REG_RSP]);

        // Live frames lie above the stack pointer; below it the range the thread library
        // reports may not be mapped yet (the main thread's stack grows on demand).
        const auto low = std::max (exchange.stackLow.load (std::memory_order_relaxed), sp);
        walkFramePointers (ip, fp, low, exchange.stackTop.load (std::memory_order_relaxed), exchange.snapshot);

        exchange.answered.store (request, std::memory_order_release);
        sem_post (&exchange.answerPosted);
    }

    errno = savedErrno;
}

// Only a real-time signal that nobody handles yet: see installOnFreeRealtimeSignal.
int installAnswerHandler()
{
    if (sem_init (&exchange.answerPosted, 0, 0) != 0)
        return -1;

    return installOnFreeRealtimeSignal (&answerSnapshot);
}

// When this copy of the plug-in is unloaded, a signal still pending (a thread that blocked it
// and never answered) must not reach a handler whose code is gone. Ignoring it is safe; the
// default action of a real-time signal would end the host.
struct HandlerRemoval
{
    ~HandlerRemoval()
    {
        const std::lock_guard<std::mutex> hold (askerLock);

        if (answerSignal <= 0)
            return;

        struct sigaction current {};

        if (sigaction (answerSignal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0
            && current.sa_sigaction == &answerSnapshot)
        {
            struct sigaction ignored {};
            ignored.sa_handler = SIG_IGN;
            sigemptyset (&ignored.sa_mask);
            sigaction (answerSignal, &ignored, nullptr);
        }
    }
};

HandlerRemoval handlerRemoval;

// The descriptor of an ended thread stays readable (the thread library caches it), and the
// library reports ESRCH for it once the kernel has cleared its thread id.
bool threadHasEnded (pthread_t thread)
{
    int policy = 0;
    sched_param parameters {};
    return pthread_getschedparam (thread, &policy, &parameters) == ESRCH;
}

bool readStackBounds (pthread_t thread, std::uintptr_t& low, std::uintptr_t& top)
{
    pthread_attr_t attributes;

    if (pthread_getattr_np (thread, &attributes) != 0)
        return false;

    void* address = nullptr;
    size_t size = 0;
    const auto ok = pthread_attr_getstack (&attributes, &address, &size) == 0;
    pthread_attr_destroy (&attributes);

    low = reinterpret_cast<std::uintptr_t> (address);
    top = low + size;
    return ok && size > 0;
}

timespec deadlineAfter (int milliseconds)
{
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long> (milliseconds % 1000) * 1000000L;

    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    return deadline;
}

// Waits until the given request is answered or the time is up. Posts left over from answers
// to earlier requests wake the wait too; they are simply passed over.
bool awaitAnswer (std::uint64_t request, int timeoutMs)
{
    const auto deadline = deadlineAfter (timeoutMs);

    while (exchange.answered.load (std::memory_order_acquire) != request)
        if (sem_clockwait (&exchange.answerPosted, CLOCK_MONOTONIC, &deadline) != 0 && errno == ETIMEDOUT)
            return exchange.answered.load (std::memory_order_acquire) == request;

    return true;
}
} // namespace

SnapshotOutcome snapshotThread (pthread_t thread, StackSnapshot& snapshot, int answerTimeoutMs)
{
    snapshot = {};

    if (threadHasEnded (thread))
        return SnapshotOutcome::threadGone;

    std::uintptr_t low = 0;
    std::uintptr_t top = 0;

    if (! readStackBounds (thread, low, top))
        return threadHasEnded (thread) ? SnapshotOutcome::threadGone : SnapshotOutcome::refused;

    const std::lock_guard<std::mutex> hold (askerLock);

    if (answerSignal == 0)
        answerSignal = installAnswerHandler();

    if (answerSignal < 0)
        return SnapshotOutcome::refused;

    // A handler that claimed a request and never finished may still write the shared record.
    if (unfinishedAnswer != 0)
    {
        if (exchange.answered.load (std::memory_order_acquire) != unfinishedAnswer)
            return SnapshotOutcome::refused;

        unfinishedAnswer = 0;
    }

    const auto request = ++lastRequest;
    exchange.target.store (thread, std::memory_order_relaxed);
    exchange.stackLow.store (low, std::memory_order_relaxed);
    exchange.stackTop.store (top, std::memory_order_relaxed);
    exchange.openRequest.store (request, std::memory_order_release);

    // The thread library sends nothing to a thread that is already exiting.
    pthread_kill (thread, answerSignal);

    auto answered = awaitAnswer (request, answerTimeoutMs);

    if (! answered)
    {
        // Withdraw the request. If a handler claimed it first, it is walking right now and
        // finishes within microseconds of running; give it that one more chance.
        auto open = request;

        if (! exchange.openRequest.compare_exchange_strong (open, 0, std::memory_order_acq_rel))
        {
            answered = awaitAnswer (request, answerTimeoutMs);

            if (! answered)
                unfinishedAnswer = request;
        }
    }

    if (! answered)
        return threadHasEnded (thread) ? SnapshotOutcome::threadGone : SnapshotOutcome::refused;

    snapshot = exchange.snapshot;
    return SnapshotOutcome::taken;
}
} // namespace kwepmac
