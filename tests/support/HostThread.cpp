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

    if (! sleepUntil ([&job] { return job.done.load(); }, allowedMilliseconds))
    {
        ADD_FAILURE() << what << " has not returned within " << allowedMilliseconds
                      << " ms; the process ends here, since the thread cannot be stopped";
        std::fflush (stdout);
        std::fflush (stderr);
        std::_Exit (EXIT_FAILURE);
    }

    pthread_join (thread, nullptr);
}
} // namespace kweptest
