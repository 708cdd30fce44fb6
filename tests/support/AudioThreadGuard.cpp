#include "tests/support/AudioThreadGuard.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

// The heap and lock calls of the whole process pass through the functions below, which count
// the calls of a watched thread and hand every call on to the next definition in the lookup
// order: the C library's, or a sanitizer's when one is loaded (a sanitizer intercepts these
// names itself, so glibc's internal entry points must not be called directly).

// An address sanitizer resolves its own interceptors before it has mapped its shadow memory,
// and that lookup allocates: code on these paths must not be instrumented for it, nor call
// instrumented helpers (hence the atomic built-ins instead of std::atomic).
#define KWEP_RUNS_BEFORE_SANITIZER __attribute__ ((no_sanitize_address))

namespace
{
// The counts of the guard that watches this thread; null while none does.
thread_local kweptest::HeapAndLockCounts* watched = nullptr;

KWEP_RUNS_BEFORE_SANITIZER void count (int kweptest::HeapAndLockCounts::*which)
{
    if (auto* counts = watched)
        __atomic_add_fetch (&(counts->*which), 1, __ATOMIC_RELAXED);
}

KWEP_RUNS_BEFORE_SANITIZER void noteAllocation (std::size_t size)
{
    count (&kweptest::HeapAndLockCounts::allocations);

    if (auto* counts = watched)
    {
        auto largest = __atomic_load_n (&counts->largestAllocation, __ATOMIC_RELAXED);

        while (size > largest
               && ! __atomic_compare_exchange_n (&counts->largestAllocation, &largest, size, true, __ATOMIC_RELAXED,
                                                 __ATOMIC_RELAXED))
        {
        }
    }
}

KWEP_RUNS_BEFORE_SANITIZER void noteRelease()
{
    count (&kweptest::HeapAndLockCounts::allocations);
    count (&kweptest::HeapAndLockCounts::releases);
}

KWEP_RUNS_BEFORE_SANITIZER void noteLock()
{
    count (&kweptest::HeapAndLockCounts::locks);
}

using MallocFn = void* (*) (std::size_t);
using CallocFn = void* (*) (std::size_t, std::size_t);
using ReallocFn = void* (*) (void*, std::size_t);
using FreeFn = void (*) (void*);
using PosixMemalignFn = int (*) (void**, std::size_t, std::size_t);
using AlignedAllocFn = void* (*) (std::size_t, std::size_t);
using MutexFn = int (*) (pthread_mutex_t*);
using RwlockFn = int (*) (pthread_rwlock_t*);

// The functions behind the interposed names, looked up once on first use.
struct NextFunctions
{
    MallocFn malloc;
    CallocFn calloc;
    ReallocFn realloc;
    FreeFn free;
    PosixMemalignFn posixMemalign;
    AlignedAllocFn alignedAlloc;
    AlignedAllocFn memalign;
    MutexFn mutexLock;
    MutexFn mutexTrylock;
    RwlockFn rwlockRdlock;
    RwlockFn rwlockWrlock;
};

NextFunctions next {};
bool resolved = false; // read and written with the atomic built-ins only
thread_local bool resolving = false;

// The lookup itself may allocate; those few early blocks come from here and are never freed.
constexpr std::size_t earlyArenaSize = 64 * 1024;
constexpr std::size_t earlyAlignment = 16;
alignas (earlyAlignment) unsigned char earlyArena[earlyArenaSize];
std::size_t earlyUsed = 0; // atomic built-ins only

KWEP_RUNS_BEFORE_SANITIZER bool isEarlyBlock (const void* p)
{
    const auto* bytes = static_cast<const unsigned char*> (p);
    return bytes >= earlyArena && bytes < earlyArena + earlyArenaSize;
}

// Each early block starts with its size, so that realloc can copy it.
KWEP_RUNS_BEFORE_SANITIZER void* earlyAllocate (std::size_t size, std::size_t alignment = earlyAlignment)
{
    alignment = alignment < earlyAlignment ? earlyAlignment : alignment;
    const auto header = alignment;
    const auto needed = (header + size + alignment - 1) / alignment * alignment;
    auto start = __atomic_load_n (&earlyUsed, __ATOMIC_RELAXED);

    for (;;)
    {
        const auto aligned = (start + alignment - 1) / alignment * alignment;

        if (aligned + needed > earlyArenaSize)
            return nullptr;

        if (__atomic_compare_exchange_n (&earlyUsed, &start, aligned + needed, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
        {
            auto* block = earlyArena + aligned + header;
            std::memcpy (block - sizeof (std::size_t), &size, sizeof (std::size_t));
            return block;
        }
    }
}

KWEP_RUNS_BEFORE_SANITIZER std::size_t earlyBlockSize (const void* p)
{
    std::size_t size = 0;
    std::memcpy (&size, static_cast<const unsigned char*> (p) - sizeof (std::size_t), sizeof (std::size_t));
    return size;
}

template <typename Fn>
KWEP_RUNS_BEFORE_SANITIZER Fn lookUp (const char* name)
{
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}

// Returns false while this thread is inside the lookup: the caller then serves the call itself.
KWEP_RUNS_BEFORE_SANITIZER bool resolveNext()
{
    if (__atomic_load_n (&resolved, __ATOMIC_ACQUIRE))
        return true;

    if (resolving)
        return false;

    resolving = true;
    NextFunctions found {};
    found.malloc = lookUp<MallocFn> ("malloc");
    found.calloc = lookUp<CallocFn> ("calloc");
    found.realloc = lookUp<ReallocFn> ("realloc");
    found.free = lookUp<FreeFn> ("free");
    found.posixMemalign = lookUp<PosixMemalignFn> ("posix_memalign");
    found.alignedAlloc = lookUp<AlignedAllocFn> ("aligned_alloc");
    found.memalign = lookUp<AlignedAllocFn> ("memalign");
    found.mutexLock = lookUp<MutexFn> ("pthread_mutex_lock");
    found.mutexTrylock = lookUp<MutexFn> ("pthread_mutex_trylock");
    found.rwlockRdlock = lookUp<RwlockFn> ("pthread_rwlock_rdlock");
    found.rwlockWrlock = lookUp<RwlockFn> ("pthread_rwlock_wrlock");
    resolving = false;

    // Threads that race here find the same functions; the first one to finish publishes them.
    static bool publishing = false;

    if (! __atomic_test_and_set (&publishing, __ATOMIC_ACQ_REL))
    {
        next = found;
        __atomic_store_n (&resolved, true, __ATOMIC_RELEASE);
    }

    while (! __atomic_load_n (&resolved, __ATOMIC_ACQUIRE))
    {
    }

    return true;
}

void* allocate (std::size_t size)
{
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    void* p = nullptr;

    if (posix_memalign (&p, static_cast<std::size_t> (alignment), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();

    return p;
}
} // namespace

extern "C"
{
KWEP_RUNS_BEFORE_SANITIZER void* malloc (std::size_t size)
{
    if (! resolveNext())
        return earlyAllocate (size);

    noteAllocation (size);
    return next.malloc (size);
}

KWEP_RUNS_BEFORE_SANITIZER void* calloc (std::size_t count, std::size_t size)
{
    if (! resolveNext())
    {
        if (size != 0 && count > SIZE_MAX / size)
            return nullptr;

        // The arena is static and never reused, so its bytes are still zero.
        return earlyAllocate (count * size);
    }

    noteAllocation (size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size);
    return next.calloc (count, size);
}

KWEP_RUNS_BEFORE_SANITIZER void* realloc (void* p, std::size_t size)
{
    if (p != nullptr && isEarlyBlock (p))
    {
        auto* moved = malloc (size);

        if (moved != nullptr)
        {
            const auto oldSize = earlyBlockSize (p);
            std::memcpy (moved, p, oldSize < size ? oldSize : size);
        }

        return moved;
    }

    if (! resolveNext())
        return earlyAllocate (size);

    noteAllocation (size);
    return next.realloc (p, size);
}

KWEP_RUNS_BEFORE_SANITIZER void free (void* p)
{
    if (p == nullptr || isEarlyBlock (p) || ! resolveNext())
        return;

    noteRelease();
    next.free (p);
}

KWEP_RUNS_BEFORE_SANITIZER int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    if (! resolveNext())
    {
        *result = earlyAllocate (size, alignment);
        return *result != nullptr ? 0 : ENOMEM;
    }

    noteAllocation (size);
    return next.posixMemalign (result, alignment, size);
}

KWEP_RUNS_BEFORE_SANITIZER void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    if (! resolveNext())
        return earlyAllocate (size, alignment);

    noteAllocation (size);
    return next.alignedAlloc (alignment, size);
}

KWEP_RUNS_BEFORE_SANITIZER void* memalign (std::size_t alignment, std::size_t size)
{
    if (! resolveNext())
        return earlyAllocate (size, alignment);

    noteAllocation (size);
    return next.memalign (alignment, size);
}

// A lock taken during the lookup itself has nothing to hand on to yet; the lookup runs once,
// before any second thread exists that could contend for it.
KWEP_RUNS_BEFORE_SANITIZER int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (! resolveNext())
        return 0;

    noteLock();
    return next.mutexLock (mutex);
}

KWEP_RUNS_BEFORE_SANITIZER int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (! resolveNext())
        return 0;

    noteLock();
    return next.mutexTrylock (mutex);
}

KWEP_RUNS_BEFORE_SANITIZER int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    if (! resolveNext())
        return 0;

    noteLock();
    return next.rwlockRdlock (lock);
}

KWEP_RUNS_BEFORE_SANITIZER int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    if (! resolveNext())
        return 0;

    noteLock();
    return next.rwlockWrlock (lock);
}
}

// The C++ allocation functions go through the C ones above, where they are counted, so that
// a sanitizer's own operator new cannot hide them.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace kweptest
{
AudioThreadGuard::AudioThreadGuard() : outer (watched)
{
    watched = &counts;
}

AudioThreadGuard::~AudioThreadGuard()
{
    watched = outer;
}

int AudioThreadGuard::allocations() const
{
    return __atomic_load_n (&counts.allocations, __ATOMIC_RELAXED);
}

int AudioThreadGuard::releases() const
{
    return __atomic_load_n (&counts.releases, __ATOMIC_RELAXED);
}

int AudioThreadGuard::locks() const
{
    return __atomic_load_n (&counts.locks, __ATOMIC_RELAXED);
}

std::size_t AudioThreadGuard::largestAllocation() const
{
    return __atomic_load_n (&counts.largestAllocation, __ATOMIC_RELAXED);
}
} // namespace kweptest
