#pragma once

#include <csignal>

namespace kwepmac
{
// Whether a signal still has its default action: nobody in the process handles it.
inline bool isDefaultAction (const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// Installs handler (an SA_SIGINFO handler, restarting interrupted calls) on a real-time signal
// that nobody handles yet and returns that signal, or -1 when every one is taken. Handlers are
// process-wide, and a host may load several plug-ins, or several builds of this one, that all
// look for one: searching from the top leaves the low numbers that libraries usually pick, and
// a signal taken by someone else between the look and the swap is given back.
inline int installOnFreeRealtimeSignal (void (*handler) (int, siginfo_t*, void*), struct sigaction* previousAction = nullptr)
{
    for (int signal = SIGRTMAX; signal >= SIGRTMIN; --signal)
    {
        struct sigaction current {};

        if (sigaction (signal, nullptr, &current) != 0 || ! isDefaultAction (current))
            continue;

        struct sigaction ours {};
        ours.sa_sigaction = handler;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset (&ours.sa_mask);

        struct sigaction previous {};

        if (sigaction (signal, &ours, &previous) != 0)
            continue;

        if (isDefaultAction (previous))
        {
            if (previousAction != nullptr)
                *previousAction = previous;

            return signal;
        }

        sigaction (signal, &previous, nullptr);
    }

    return -1;
}
} // namespace kwepmac
