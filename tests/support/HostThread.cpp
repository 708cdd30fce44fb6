#include "tests/support/HostThread.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>

namespace kweptest
{
namespace
{
// As long as the suite's other waits for an event allow.
constexpr int graceMilliseconds = 10000;

// Waits for the thread to be done; past the time allowed it fails the test, and past the grace
// after that it ends the process.
void waitForThread (const std::function<bool()>& done, int allowedMilliseconds, const std::string& what)
{
    if (sleepUntil (done, allowedMilliseconds))
        return;

    ADD_FAILURE() << what << " has not returned within " << allowedMilliseconds << " ms";

    // A call that stalls returns later, and the test's other checks still run; a thread that
    // a sanitizer has stopped finishes its report meanwhile and ends the process itself.
    if (! sleepUntil (done, graceMilliseconds))
    {
        ADD_FAILURE() << what << " has not returned after " << graceMilliseconds
                      << " ms more; the process ends here, since the thread cannot be stopped";
        std::fflush (stdout);
        std::fflush (stderr);
        std::_Exit (EXIT_FAILURE);
    }
}

struct Job
{
    const std::function<void()>& call;
    std::atomic<bool> done { false };
};

void* runJob (void* job)
{
    auto& j = *static_cast<Job*> (job);
    j.call();
    j.done.store (true);
    return nullptr;
}
} // namespace

void runOnHostThread (const std::function<void()>& call, size_t stackBytes, int allowedMilliseconds,
                      const std::string& what)
{
    Job job { call };
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    const auto sized = pthread_attr_setstacksize (&attributes, stackBytes);
    pthread_t thread {};
    const auto created = sized == 0 ? pthread_create (&thread, &attributes, runJob, &job) : sized;
    pthread_attr_destroy (&attributes);
    ASSERT_EQ (created, 0) << "no thread with a stack of " << stackBytes << " bytes";

    waitForThread ([&job] { return job.done.load(); }, allowedMilliseconds, what);
    pthread_join (thread, nullptr);
}

void joinWithin (std::thread& thread, const std::atomic<bool>& finished, int allowedMilliseconds,
                 const std::string& what)
{
    if (! thread.joinable())
        return;

    waitForThread ([&finished] { return finished.load(); }, allowedMilliseconds, what);
    thread.join();
}
} // namespace kweptest
