#include "tests/support/AudioThreadGuard.h"

#include <cstdlib>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool watching = false;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

void noteAllocation()
{
    if (watching)
        ++allocationCount;
}

void noteLock()
{
    if (watching)
        ++lockCount;
}

void* allocate (std::size_t size)
{
    noteAllocation();

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    void* p = nullptr;

    if (posix_memalign (&p, static_cast<std::size_t> (alignment), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();

    return p;
}

} // namespace

// glibc's own entry points behind the public names; calling them needs no lookup, so the
// interposed functions work from the first lock of the process on.
extern "C"
{
int __pthread_mutex_lock (pthread_mutex_t*);
int __pthread_mutex_trylock (pthread_mutex_t*);
int __pthread_rwlock_rdlock (pthread_rwlock_t*);
int __pthread_rwlock_wrlock (pthread_rwlock_t*);
}

__asm__ (".symver __pthread_mutex_lock,__pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver __pthread_mutex_trylock,__pthread_mutex_trylock@GLIBC_2.2.5");
__asm__ (".symver __pthread_rwlock_rdlock,__pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver __pthread_rwlock_wrlock,__pthread_rwlock_wrlock@GLIBC_2.2.5");

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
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

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    noteLock();
    return __pthread_mutex_lock (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    noteLock();
    return __pthread_mutex_trylock (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    noteLock();
    return __pthread_rwlock_rdlock (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    noteLock();
    return __pthread_rwlock_wrlock (lock);
}
}

namespace kweptest
{
AudioThreadGuard::AudioThreadGuard()
{
    allocationCount = 0;
    lockCount = 0;
    watching = true;
}

AudioThreadGuard::~AudioThreadGuard()
{
    watching = false;
}

int AudioThreadGuard::allocations() const
{
    return allocationCount;
}

int AudioThreadGuard::locks() const
{
    return lockCount;
}
} // namespace kweptest
