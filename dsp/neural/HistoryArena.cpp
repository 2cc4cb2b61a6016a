#include "dsp/neural/HistoryArena.h"

#include <new>

#if defined(__linux__)
#include <cstdint>
#include <sys/mman.h>
#endif

namespace klv2850
{
namespace
{
constexpr std::size_t kLineFloats = 16; // 64-byte cache lines
constexpr std::size_t kLineBytes = kLineFloats * sizeof (float);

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

std::size_t HistoryArena::sliceFloats (std::size_t floats) noexcept
{
    return (floats + kLineFloats - 1) / kLineFloats * kLineFloats;
}

HistoryArena::HistoryArena (std::size_t floats)
    : capacity (sliceFloats (floats))
{
    if (capacity == 0)
        return;

    const auto bytes = capacity * sizeof (float);
#if defined(__linux__)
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
    ::operator delete (block, std::align_val_t { kLineBytes });
}

float* HistoryArena::take (std::size_t floats) noexcept
{
    const auto slice = sliceFloats (floats);
    if (block == nullptr || slice > capacity - used)
        return nullptr;

    float* start = block + used;
    used += slice;
    return start;
}
} // namespace klv2850
