#include "ui/images/LargePages.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace klv2850
{
void adviseLargePages (void* block, size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = largePageBytes;
    const auto start = reinterpret_cast<std::uintptr_t> (block);
    const auto first = (start + largePage - 1) & ~(largePage - 1);
    const auto end = (start + bytes) & ~(largePage - 1);

    // The advice is a hint: where the system refuses it, the block simply keeps its small pages.
    if (block != nullptr && end > first)
        (void) madvise (reinterpret_cast<void*> (first), end - first, MADV_HUGEPAGE);
#else
    (void) block;
    (void) bytes;
#endif
}

void makeResident (void* block, size_t bytes) noexcept
{
#if defined(__linux__)
#if ! defined(MADV_POPULATE_WRITE)
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older systems refuse the advice and fault on writing
#endif
    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto start = reinterpret_cast<std::uintptr_t> (block);

    if (block == nullptr || bytes == 0 || pageSize == 0 || (pageSize & (pageSize - 1)) != 0)
        return;

    const auto first = start & ~(pageSize - 1);
    const auto end = (start + bytes + pageSize - 1) & ~(pageSize - 1);
    (void) madvise (reinterpret_cast<void*> (first), end - first, MADV_POPULATE_WRITE);
#else
    (void) block;
    (void) bytes;
#endif
}

ResidentPages::ResidentPages (size_t size, Residency residency)
{
    if (size == 0)
        return;

#if defined(__linux__)
    // Whole large pages, aligned to one, so the advice covers all of the block: map a large page more than that
    // and hand back the unaligned ends.
    constexpr std::uintptr_t largePage = largePageBytes;
    const auto rounded = (size + largePage - 1) & ~(largePage - 1);
    const auto reserved = rounded + largePage;
    auto* mapped = mmap (nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (mapped == MAP_FAILED)
        return;

    const auto start = reinterpret_cast<std::uintptr_t> (mapped);
    const auto aligned = (start + largePage - 1) & ~(largePage - 1);

    if (aligned > start)
        (void) munmap (mapped, aligned - start);

    if (start + reserved > aligned + rounded)
        (void) munmap (reinterpret_cast<void*> (aligned + rounded), start + reserved - (aligned + rounded));

    data = reinterpret_cast<unsigned char*> (aligned);
    mappedBytes = rounded;
    adviseLargePages (data, rounded);

    if (residency == Residency::atOnce)
        makeResident (data, size);
#else
    (void) residency;
    data = static_cast<unsigned char*> (std::malloc (size));

    if (data == nullptr)
        return;
#endif
    bytes = size;
}

void ResidentPages::shrink (size_t size) noexcept
{
    if (data == nullptr || size >= bytes)
        return;

#if defined(__linux__)
    // Whole pages after the kept bytes are handed back (a large page they cut through is split, its kept part
    // staying resident in small pages).
    const auto pageSize = (size_t) sysconf (_SC_PAGESIZE);
    const auto rounded = ((size > 0 ? size : (size_t) 1) + pageSize - 1) & ~(pageSize - 1);

    if (pageSize > 0 && (pageSize & (pageSize - 1)) == 0 && rounded < mappedBytes)
    {
        (void) munmap (data + rounded, mappedBytes - rounded);
        mappedBytes = rounded;
    }
#else
    // The block may move; a failed shrink keeps it as it is.
    if (auto* smaller = static_cast<unsigned char*> (std::realloc (data, size > 0 ? size : 1)))
        data = smaller;
#endif
    bytes = size;
}

ResidentPages::~ResidentPages() { release(); }

ResidentPages::ResidentPages (ResidentPages&& other) noexcept
    : data (std::exchange (other.data, nullptr))
    , bytes (std::exchange (other.bytes, 0))
    , mappedBytes (std::exchange (other.mappedBytes, 0))
{
}

ResidentPages& ResidentPages::operator= (ResidentPages&& other) noexcept
{
    if (this != &other)
    {
        release();
        data = std::exchange (other.data, nullptr);
        bytes = std::exchange (other.bytes, 0);
        mappedBytes = std::exchange (other.mappedBytes, 0);
    }

    return *this;
}

void ResidentPages::release() noexcept
{
    if (data == nullptr)
        return;

#if defined(__linux__)
    (void) munmap (data, mappedBytes);
#else
    std::free (data);
#endif
    data = nullptr;
    bytes = mappedBytes = 0;
}
} // namespace klv2850
