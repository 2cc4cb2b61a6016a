#include "ui/images/LargePages.h"

#include <cstdint>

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
} // namespace klv2850
