#pragma once

#include <sys/types.h>

namespace kwephost
{
// Holds another thread of this process inside one of its sleeps (a clock_nanosleep, which
// sleep functions use) until the object goes, as if that thread were busy for that long.
//
// The thread is sent a real-time signal while /proc shows it in such a sleep; the handler
// waits on a futex until released. A thread may wake between the look and the signal, and
// be interrupted anywhere, holding locks that other threads then wait for; so the handler
// waits only where the signal cut a system call short (the thread was blocked there),
// otherwise it returns at once and the signal is sent again at the thread's next sleep.
//
// One thread is held at a time. The signal is one that nobody handles; its old action comes
// back when the object goes (the signal is left ignored instead if a signal sent could still
// be on its way: the default action of a real-time signal would end the process).
class ThreadHeldInSleep
{
public:
    // Tries for up to timeoutMs to catch the thread in a sleep; isHeld() says whether it did.
    ThreadHeldInSleep (pid_t tid, int timeoutMs);
    ~ThreadHeldInSleep();

    bool isHeld() const { return held; }

    ThreadHeldInSleep (const ThreadHeldInSleep&) = delete;
    ThreadHeldInSleep& operator= (const ThreadHeldInSleep&) = delete;

private:
    bool ownsExchange = false; // what the handler shares, taken by one object at a time
    int signal = -1;
    int signalsSent = 0;
    bool held = false;
};
} // namespace kwephost
