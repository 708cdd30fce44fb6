#pragma once

#include <sys/types.h>
#include <vector>

namespace kweptest
{
// The threads of this process, by their kernel thread ids, as /proc lists them now.
std::vector<pid_t> threadsOfThisProcess();

// A thread's scheduler state: 'S' while it sleeps in a wait, 'R' while it runs or may run,
// '?' once it is gone.
char schedulerStateOf (pid_t tid);

// The number of the system call a thread is blocked in; -1 while it runs, or once it is gone.
long systemCallOf (pid_t tid);
} // namespace kweptest
