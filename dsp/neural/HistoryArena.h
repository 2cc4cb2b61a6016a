#pragma once

#include <cstddef>

namespace klv2850
{
/** One block of memory that the neural engines of an instance take their layer histories from, so that
    an instance maps its histories in one piece instead of one vector per engine channel. The first touch
    of fresh memory costs a page fault per page, far more than the arithmetic of preparing an engine; on
    Linux the block is therefore aligned to and asks for transparent huge pages (one fault each), and
    where a block ends just short of a whole huge page it is rounded up to it. Elsewhere it is an
    ordinary aligned allocation.

    The block is neither cleared nor touched here: whoever takes a slice fills it before using it. Built with
    AddressSanitizer, the block is heap memory with a poisoned line after every slice instead, so that an
    access past a slice is reported.
    Message thread (from prepare); not copyable. */
class HistoryArena
{
public:
    /** Room for slices of `floats` values in all (as counted by sliceFloats). Allocates. */
    explicit HistoryArena (std::size_t floats);
    ~HistoryArena();

    HistoryArena (const HistoryArena&) = delete;
    HistoryArena& operator= (const HistoryArena&) = delete;

    /** What a slice of `floats` values takes of the block: slices start on 64-byte cache lines (and, built with
        AddressSanitizer, a guard line follows each). */
    static std::size_t sliceFloats (std::size_t floats) noexcept;

    /** The next `floats` values, starting on a cache line; null when the block has no room left. */
    float* take (std::size_t floats) noexcept;

    std::size_t capacityFloats() const noexcept { return capacity; }

private:
    float* block = nullptr;
    std::size_t capacity = 0, used = 0;
    std::size_t mappedBytes = 0; // non-zero: block came from mmap with this length
};
} // namespace klv2850
