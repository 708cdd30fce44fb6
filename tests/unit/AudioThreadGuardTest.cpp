// The guard that the audio-thread rules are proven with must itself see what it claims to.
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/TestNames.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <mutex>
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
// releases or moves it sets it to null. The call returns the block it made, if any.
struct HeapCall
{
    const char* name;
    void* (*call) (void*& held);
};

std::ostream& operator<< (std::ostream& os, const HeapCall& c) { return os << c.name; }

void* alignedBlock()
{
    void* p = nullptr;
    return posix_memalign (&p, 64, 256) == 0 ? p : nullptr;
}

const HeapCall heapCalls[] {
    { "malloc", [] (void*&) { return escaped = std::malloc (48); } },
    { "calloc", [] (void*&) { return escaped = std::calloc (12, 4); } },
    { "realloc", [] (void*& held) { return escaped = std::realloc (std::exchange (held, nullptr), 4096); } },
    { "posix_memalign", [] (void*&) { return escaped = alignedBlock(); } },
    { "aligned_alloc", [] (void*&) { return escaped = aligned_alloc (64, 256); } },
    { "memalign", [] (void*&) { return escaped = memalign (64, 256); } },
    { "free", [] (void*& held) { std::free (std::exchange (held, nullptr)); return escaped = nullptr; } },
};

class AudioThreadGuardHeap : public ::testing::TestWithParam<HeapCall> {};

TEST_P (AudioThreadGuardHeap, CountsTheCallOnItsThread)
{
    void* held = escaped = std::malloc (32);
    void* made = nullptr;
    int counted = 0;

    {
        const kweptest::AudioThreadGuard guard;
        made = GetParam().call (held);
        counted = guard.allocations();
    }

    EXPECT_EQ (counted, 1);
    std::free (held);
    std::free (made);
}

INSTANTIATE_TEST_SUITE_P (CHeap, AudioThreadGuardHeap, ::testing::ValuesIn (heapCalls),
                          [] (const auto& call) { return kweptest::testName (call.param.name); });
} // namespace
