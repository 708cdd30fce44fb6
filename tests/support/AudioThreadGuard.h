#pragma once

namespace kweptest
{
// Counts the heap allocations and the mutex locks that the calling thread makes while the
// guard lives. Code that runs on the audio thread must leave both at zero.
//
// Heap calls are seen through the interposed C allocation functions (malloc, calloc, realloc,
// free, posix_memalign, aligned_alloc, memalign), which the replaced operator new and delete
// also use; a release counts like an allocation. Locks are seen through interposed pthread
// mutex and read-write lock calls (what juce::CriticalSection and std::mutex use).
class AudioThreadGuard
{
public:
    AudioThreadGuard();
    ~AudioThreadGuard();

    int allocations() const;
    int locks() const;

    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;
};
} // namespace kweptest
