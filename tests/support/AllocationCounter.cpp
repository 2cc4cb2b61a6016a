/*
 * Replaces every global operator new and delete so that heap allocations can be counted per
 * thread. The plain and nothrow forms go through allocate and the aligned forms through
 * allocateAligned. Each of them adds to a thread-local tally, but only while that thread is armed.
 * ScopedAllocationCounter arms its thread, remembers the tally at construction and reports the
 * difference. On destruction it restores the earlier armed state, so counters can nest. Frees are
 * never counted.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace
{
thread_local bool armed = false;
thread_local std::size_t allocations = 0;

void* allocate (std::size_t size)
{
    if (armed)
        ++allocations;

    // A zero-byte request still gets a block, so every successful new returns a distinct non-null
    // pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (armed)
        ++allocations;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a whole multiple of the alignment, so 10 bytes at
    // alignment 16 round to (10 + 15) / 16 * 16 = 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

#if defined(_WIN32)
    // The Windows C library has no aligned_alloc; its aligned blocks are freed with _aligned_free.
    if (void* p = _aligned_malloc (rounded, align))
        return p;
#else
    if (void* p = std::aligned_alloc (align, rounded))
        return p;
#endif

    throw std::bad_alloc();
}

void freeAligned (void* p) noexcept
{
#if defined(_WIN32)
    _aligned_free (p);
#else
    std::free (p);
#endif
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn allocate's bad_alloc into a null result.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }

namespace testsupport
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : startCount (allocations)
    , wasArmed (armed)
{
    armed = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { armed = wasArmed; }

std::size_t ScopedAllocationCounter::count() const { return allocations - startCount; }
} // namespace testsupport
