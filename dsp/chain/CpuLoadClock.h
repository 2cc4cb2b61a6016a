#pragma once

#include <cstdint>

namespace klv2850
{
/** The ticks the chain times its own blocks with for the CPU load reading. On x86 they are the processor's
    time-stamp counter, which costs a few cycles to read, where the system's high-resolution clock costs a call
    through the kernel's time page (in a virtual machine several times more than the rest of a small block's
    bookkeeping); elsewhere they are the framework's high-resolution ticks. */
struct CpuLoadClock
{
    /** The present tick count. Any thread. */
    static std::uint64_t now() noexcept;

    /** Ticks per second. The time-stamp counter's rate is measured against the system clock at the first call
        (spinning for about a millisecond), so make that call off the audio thread (prepare does). */
    static double ticksPerSecond() noexcept;

    /** Seconds between two tick counts. */
    static double secondsBetween (std::uint64_t start, std::uint64_t end) noexcept
    {
        return (double) (end - start) / ticksPerSecond();
    }
};
} // namespace klv2850
