#pragma once

#include <cstddef>

namespace kweptest
{
// What a guard has counted so far. The watched thread adds to it, and other threads may read
// it meanwhile (with the atomic built-ins, which the guard's accessors use).
struct HeapAndLockCounts
{
    int allocations = 0;
    int releases = 0;
    int locks = 0;
    std::size_t largestAllocation = 0; // bytes asked for in one call
};

// Counts the heap allocations and the mutex locks that the calling thread makes while the
// guard lives. Code that runs on the audio thread must leave both at zero.
//
// Heap calls are seen through the interposed C allocation functions (malloc, calloc, realloc,
// free, posix_memalign, aligned_alloc, memalign), which the replaced operator new and delete
// also use; a release counts like an allocation, and releases() counts releases alone (a
// realloc counts as an allocation only). Locks are seen through interposed pthread mutex and
// read-write lock calls (what juce::CriticalSection and std::mutex use).
//
// The counts may be read from another thread while the guard lives, for example while the
// watched thread is blocked. A guard made while another watches the same thread counts alone
// until it goes; the other one then counts again.
class AudioThreadGuard
{
public:
    AudioThreadGuard();
    ~AudioThreadGuard();

    int allocations() const;
    int releases() const;
    int locks() const;
    // The most bytes one allocation asked for, whether or not it was granted.
    std::size_t largestAllocation() const;

    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;

private:
    HeapAndLockCounts counts;
    HeapAndLockCounts* outer = nullptr; // a guard this one took over from, watching again after it
};
} // namespace kweptest
