#include "ui/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace klv2850
{
void adviseLargePages (void* block, size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = 2u * 1024u * 1024u;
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
} // namespace klv2850
