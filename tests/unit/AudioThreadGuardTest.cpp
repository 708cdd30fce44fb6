// The guard that the audio-thread rules are proven with must itself see what it claims to.
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/TestNames.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
TEST (AudioThreadGuard, SeesAllocationsAndLocksOfItsThread)
{
    std::mutex mutex;
    juce::CriticalSection section;
    kweptest::AudioThreadGuard guard;

    auto owned = std::make_unique<int> (3);
    std::vector<float> grown (100);
    { const std::lock_guard<std::mutex> hold (mutex); }
    { const juce::ScopedLock hold (section); }

    EXPECT_EQ (guard.allocations(), 2);
    EXPECT_EQ (guard.locks(), 2);
}

TEST (AudioThreadGuard, StartsFromZeroAndIgnoresWorkOutsideItsScope)
{
    auto before = std::make_unique<int> (1);
    kweptest::AudioThreadGuard guard;
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}

// Blocks pass through a volatile pointer so that the compiler cannot drop an allocation
// together with its release.
void* volatile escaped = nullptr;

// One call of the C heap interface. `held` is a block made before the guard; a call that
// releases or moves it sets it to null. The call returns the block it made, if any. Only a
// call that gives a block back for good is a release: a realloc that moves a block makes one.
struct HeapCall
{
    const char* name;
    void* (*call) (void*& held);
    int releases;
};

std::ostream& operator<< (std::ostream& os, const HeapCall& c) { return os << c.name; }

void* alignedBlock()
{
    void* p = nullptr;
    return posix_memalign (&p, 64, 256) == 0 ? p : nullptr;
}

const HeapCall heapCalls[] {
    { "malloc", [] (void*&) { return escaped = std::malloc (48); }, 0 },
    { "calloc", [] (void*&) { return escaped = std::calloc (12, 4); }, 0 },
    { "realloc", [] (void*& held) { return escaped = std::realloc (std::exchange (held, nullptr), 4096); }, 0 },
    { "posix_memalign", [] (void*&) { return escaped = alignedBlock(); }, 0 },
    { "aligned_alloc", [] (void*&) { return escaped = aligned_alloc (64, 256); }, 0 },
    { "memalign", [] (void*&) { return escaped = memalign (64, 256); }, 0 },
    { "free", [] (void*& held) { std::free (std::exchange (held, nullptr)); return escaped = nullptr; }, 1 },
};

class AudioThreadGuardHeap : public ::testing::TestWithParam<HeapCall> {};

TEST_P (AudioThreadGuardHeap, CountsTheCallOnItsThread)
{
    void* held = escaped = std::malloc (32);
    void* made = nullptr;
    int counted = 0;
    int released = 0;

    {
        const kweptest::AudioThreadGuard guard;
        made = GetParam().call (held);
        counted = guard.allocations();
        released = guard.releases();
    }

    EXPECT_EQ (counted, 1);
    EXPECT_EQ (released, GetParam().releases);
    std::free (held);
    std::free (made);
}

INSTANTIATE_TEST_SUITE_P (CHeap, AudioThreadGuardHeap, ::testing::ValuesIn (heapCalls),
                          [] (const auto& call) { return kweptest::testName (call.param.name); });

// A thread's counts can be read from another thread while that thread waits, and a release
// through operator delete is seen as one.
TEST (AudioThreadGuard, CountsCanBeReadFromAnotherThreadWhileItsThreadWaits)
{
    std::mutex mutex;
    std::condition_variable changed;
    const kweptest::AudioThreadGuard* watching = nullptr;
    bool done = false;

    std::thread worker ([&]
    {
        escaped = new int (5);
        const kweptest::AudioThreadGuard guard;
        delete static_cast<int*> (escaped);

        std::unique_lock<std::mutex> hold (mutex);
        watching = &guard;
        changed.notify_all();
        changed.wait (hold, [&] { return done; });
        watching = nullptr;
    });

    {
        std::unique_lock<std::mutex> hold (mutex);
        changed.wait (hold, [&] { return watching != nullptr; });
        EXPECT_EQ (watching->releases(), 1);
        EXPECT_EQ (watching->allocations(), 1);
        done = true;
        changed.notify_all();
    }

    worker.join();
}

// A guard made inside another's scope counts alone while it lives; the outer one then counts again.
TEST (AudioThreadGuard, AnInnerGuardCountsAloneAndHandsBackToTheOuterOne)
{
    const kweptest::AudioThreadGuard outer;
    int inInner = 0;

    {
        const kweptest::AudioThreadGuard inner;
        escaped = std::malloc (16);
        inInner = inner.allocations();
    }

    std::free (escaped);
    const auto inOuter = outer.allocations();
    const auto releasedInOuter = outer.releases();

    EXPECT_EQ (inInner, 1);
    EXPECT_EQ (inOuter, 1);
    EXPECT_EQ (releasedInOuter, 1);
}
} // namespace
