#pragma once

#include <atomic>
#include <pthread.h>
#include <sys/types.h>
#include <thread>

namespace kweptest
{
// A thread parked under a known call chain until the object dies:
//   kweptest_parkOuter -> kweptest_parkDeeper (depth times) -> kweptest_parkMiddle
//   -> kweptest_parkInner -> a futex wait.
// The chain's functions are exported with frame pointers, so a stack snapshot of the thread
// can be resolved to their names. The wait is a raw futex system call, whose library stub
// leaves the frame pointer alone, so the walk starts from the chain itself.
class ParkedThread
{
public:
    // Returns once the thread sleeps in its wait.
    explicit ParkedThread (int depth = 0);
    ~ParkedThread();

    pthread_t handle() const { return native; }

    ParkedThread (const ParkedThread&) = delete;
    ParkedThread& operator= (const ParkedThread&) = delete;

private:
    std::atomic<int> released { 0 };
    std::atomic<bool> parked { false };
    std::atomic<pid_t> tid { 0 };
    std::thread thread;
    pthread_t native {};
};
} // namespace kweptest

// The chain, with C names so that a test can look for them in frame lines.
extern "C"
{
void kweptest_parkOuter (std::atomic<int>* released, std::atomic<bool>* parked, int depth);
void kweptest_parkDeeper (std::atomic<int>* released, std::atomic<bool>* parked, int depth);
void kweptest_parkMiddle (std::atomic<int>* released, std::atomic<bool>* parked);
void kweptest_parkInner (std::atomic<int>* released, std::atomic<bool>* parked);
}
