#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace klv2850
{
/** Replaces NaN and infinite samples with silence, in place; true when there were any. The test reads the
    exponent bits, so it holds without relying on the compiler's floating-point comparisons and vectorises:
    a clean block costs one pass of integer operations. Any thread. */
template <typename Sample>
bool silenceNonFiniteSamples (Sample* samples, int numSamples) noexcept
{
    static_assert (std::is_same_v<Sample, float> || std::is_same_v<Sample, double>);
    using Bits = std::conditional_t<std::is_same_v<Sample, float>, std::uint32_t, std::uint64_t>;
    constexpr Bits exponent = std::is_same_v<Sample, float> ? Bits (0x7f800000u) : Bits (0x7ff0000000000000ull);

    const auto isNonFinite = [] (Sample value) noexcept
    {
        Bits bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (bits & exponent) == exponent;
    };

    bool found = false;
    for (int i = 0; i < numSamples; ++i)
        found |= isNonFinite (samples[i]);

    if (! found)
        return false;

    for (int i = 0; i < numSamples; ++i)
        if (isNonFinite (samples[i]))
            samples[i] = Sample (0);

    return true;
}
} // namespace klv2850
