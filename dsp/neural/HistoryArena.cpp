#include "dsp/neural/HistoryArena.h"

#include <new>

#if defined(__linux__)
#include <cstdint>
#include <sys/mman.h>
#endif

// Under AddressSanitizer the block is heap memory with a poisoned line after every slice (and the rest of the
// slice's last line poisoned too), so a read or write past what a slice was asked for (into the next one, or
// past the block) is reported where it happens. A mapping has no such guard: the sanitizer neither sees into it
// nor around it.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VANTREL_GUARDED_ARENA 1
#else
#define VANTREL_GUARDED_ARENA 0
#endif

namespace klv2850
{
namespace
{
constexpr std::size_t kLineFloats = 16; // 64-byte cache lines
constexpr std::size_t kLineBytes = kLineFloats * sizeof (float);
constexpr std::size_t kGuardFloats = VANTREL_GUARDED_ARENA ? kLineFloats : 0; // after each slice

std::size_t wholeLines (std::size_t floats) noexcept { return (floats + kLineFloats - 1) / kLineFloats * kLineFloats; }

#if defined(__linux__)
constexpr std::size_t kHugePage = std::size_t { 2 } << 20;
constexpr std::size_t kPage = 4096;

std::size_t roundUp (std::size_t value, std::size_t step) noexcept { return (value + step - 1) / step * step; }

/** Length to map for `bytes`: whole pages, or whole huge pages where that adds at most an eighth. */
std::size_t mappedLengthFor (std::size_t bytes) noexcept
{
    const auto pages = roundUp (bytes, kPage);
    const auto hugePages = roundUp (bytes, kHugePage);
    return hugePages - pages <= pages / 8 ? hugePages : pages;
}

/** `length` bytes aligned to a huge page, with the kernel asked to back them with huge pages; null on
    failure. */
float* mapHugePageAligned (std::size_t length) noexcept
{
    const auto reserved = length + kHugePage;
    void* mapping = mmap (nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;

    const auto start = reinterpret_cast<std::uintptr_t> (mapping);
    const auto aligned = roundUp (start, kHugePage);
    if (aligned > start)
        munmap (mapping, aligned - start);
    if (const auto tail = start + reserved - (aligned + length); tail > 0)
        munmap (reinterpret_cast<void*> (aligned + length), tail);

    auto* block = reinterpret_cast<void*> (aligned);
#if defined(MADV_HUGEPAGE)
    madvise (block, length, MADV_HUGEPAGE); // only a hint: without huge pages the block works the same
#endif
    return static_cast<float*> (block);
}
#endif
} // namespace

std::size_t HistoryArena::sliceFloats (std::size_t floats) noexcept { return wholeLines (floats) + kGuardFloats; }

HistoryArena::HistoryArena (std::size_t floats)
    : capacity (sliceFloats (floats))
{
    if (capacity == 0)
        return;

    const auto bytes = capacity * sizeof (float);
#if defined(__linux__) && ! VANTREL_GUARDED_ARENA
    const auto length = mappedLengthFor (bytes);
    if ((block = mapHugePageAligned (length)) != nullptr)
    {
        mappedBytes = length;
        return;
    }
#endif
    block = static_cast<float*> (::operator new (bytes, std::align_val_t { kLineBytes }));
}

HistoryArena::~HistoryArena()
{
    if (block == nullptr)
        return;
#if defined(__linux__)
    if (mappedBytes != 0)
    {
        munmap (block, mappedBytes);
        return;
    }
#endif
#if VANTREL_GUARDED_ARENA
    ASAN_UNPOISON_MEMORY_REGION (block, capacity * sizeof (float));
#endif
    ::operator delete (block, std::align_val_t { kLineBytes });
}

float* HistoryArena::take (std::size_t floats) noexcept
{
    const auto slice = sliceFloats (floats);
    if (block == nullptr || slice > capacity - used)
        return nullptr;

    float* start = block + used;
    used += slice;
#if VANTREL_GUARDED_ARENA
    // Everything after the values asked for (to the sanitizer's 8-byte granule): the rest of the last line and
    // the guard line.
    const auto asked = (floats + 1) / 2 * 2;
    ASAN_POISON_MEMORY_REGION (start + asked, (slice - asked) * sizeof (float));
#endif
    return start;
}
} // namespace klv2850
