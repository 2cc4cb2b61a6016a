/*
 * Supplies the ticks for timing the chain's blocks. On x86 builds it reads the time-stamp counter
 * and measures that counter's rate once against the steady clock. Elsewhere it uses JUCE's
 * high-resolution ticks and their reported rate.
 */
#include "dsp/chain/CpuLoadClock.h"

#include <juce_core/juce_core.h>

#include <chrono>

#if JUCE_INTEL
#if JUCE_MSVC
#include <intrin.h>
#else
#include <x86intrin.h>
#endif
#define VANTREL_TIME_STAMP_COUNTER 1
#endif

namespace klv2850
{
#if VANTREL_TIME_STAMP_COUNTER
std::uint64_t CpuLoadClock::now() noexcept { return (std::uint64_t) __rdtsc(); }

double CpuLoadClock::ticksPerSecond() noexcept
{
    // The function-local static runs the measurement only on the first call, and C++ makes that
    // first initialisation thread-safe. Later calls return the stored rate.
    static const double rate = []
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const auto startTicks = now();
        auto end = start;
        std::uint64_t endTicks = startTicks;

        // Both clocks are read together in each pass, so their spans cover the same interval of at
        // least 1 ms.
        while (end - start < std::chrono::milliseconds (1))
        {
            end = Clock::now();
            endTicks = now();
        }

        const double seconds = std::chrono::duration<double> (end - start).count();
        // If the counter did not advance, the rate falls back to 1.0e9 instead of dividing a zero
        // tick span.
        return endTicks > startTicks ? (double) (endTicks - startTicks) / seconds : 1.0e9;
    }();

    return rate;
}
#else
std::uint64_t CpuLoadClock::now() noexcept { return (std::uint64_t) juce::Time::getHighResolutionTicks(); }

double CpuLoadClock::ticksPerSecond() noexcept
{
    static const double rate = (double) juce::Time::getHighResolutionTicksPerSecond();
    return rate;
}
#endif
} // namespace klv2850
