#pragma once

#include <cstddef>

namespace klv2850
{
/** Asks the system to back the 2 MiB-aligned part of a fresh, not yet written block with 2 MiB pages, so that
    filling it takes one page fault per 2 MiB instead of one per 4 KiB; the large pictures the editor keeps for the
    life of the process (knob strips, the panel texture) are filled this way. Only whole 2 MiB pages inside the
    block are affected, so it holds no more memory than before. Nothing where the system has no such pages. Any
    thread. */
void adviseLargePages (void* block, size_t bytes) noexcept;

/** Size of the large pages adviseLargePages asks for, in bytes. */
inline constexpr size_t largePageBytes = 2u * 1024u * 1024u;

/** Makes the pages of [block, block + bytes) (rounded out to whole pages) resident and writable in one request,
    before they are written: filling a fresh block then takes no page fault, which costs far less than faulting its
    pages in one by one (measured about three times less for 2 MiB pages). A block that may stay partly unused is
    best made resident in steps just ahead of the writes. Nothing where the system cannot. Any thread. */
void makeResident (void* block, size_t bytes) noexcept;

/** A block of memory of passing use taken from the system in whole pages, backed by 2 MiB pages where the system
    has them and made resident at once, and handed back to the system when destroyed. Kept outside the heap, a
    large block neither stays with the heap after it is freed nor moves the heap's own thresholds for later large
    blocks. Null when the system refuses. Any thread. */
class ResidentPages
{
public:
    /** Whether the whole block is made resident at once, or the owner makes the parts it writes resident itself
        (makeResident), e.g. a block that may stay partly unused. */
    enum class Residency
    {
        atOnce,
        asWritten
    };

    ResidentPages() = default;
    explicit ResidentPages (size_t bytes, Residency residency = Residency::atOnce);
    ~ResidentPages();

    /** Keeps the first bytes (at most the current size) and hands the whole pages after them back to the system;
        the kept bytes stay as they are (on systems without page mapping they may move: read get() again). */
    void shrink (size_t bytes) noexcept;

    ResidentPages (ResidentPages&& other) noexcept;
    ResidentPages& operator= (ResidentPages&& other) noexcept;
    ResidentPages (const ResidentPages&) = delete;
    ResidentPages& operator= (const ResidentPages&) = delete;

    unsigned char* get() const noexcept { return data; }
    size_t size() const noexcept { return bytes; }

    /** Bytes that may be used from get(): the size rounded up to whole pages (the part past the size becomes
        resident as it is written). */
    size_t capacity() const noexcept { return mappedBytes > bytes ? mappedBytes : bytes; }

private:
    void release() noexcept;

    unsigned char* data = nullptr;
    size_t bytes = 0, mappedBytes = 0;
};
} // namespace klv2850
