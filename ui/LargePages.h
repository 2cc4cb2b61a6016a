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
} // namespace klv2850
