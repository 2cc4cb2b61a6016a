#include "dsp/chain/NonFiniteInput.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace klv2850
{
namespace
{
template <typename Sample>
struct OutOfRangeTest
{
    static_assert (std::is_same_v<Sample, float> || std::is_same_v<Sample, double>);
    using Bits = std::conditional_t<std::is_same_v<Sample, float>, std::uint32_t, std::uint64_t>;
    static constexpr bool single = std::is_same_v<Sample, float>;
    static constexpr Bits exponent = single ? Bits (0x7f800000u) : Bits (0x7ff0000000000000ull);
    static constexpr Bits topBit = Bits (1) << (sizeof (Bits) * 8 - 1);
    // The exponent field of maxInputMagnitude (a power of two): every sample at or beyond it, infinities
    // and NaNs among them, has an exponent field at least this large.
    static constexpr Bits limitExponent = single ? Bits (0x49800000u) : Bits (0x4130000000000000ull);
    static_assert (maxInputMagnitude == 1048576.0, "limitExponent is the exponent field of 2^20");

    /** Adding (topBit - limitExponent) carries into the top bit exactly for exponent fields at or above the
        limit's, and never past it: integer and, add and or, which vectorise. */
    static Bits carry (Sample value) noexcept
    {
        Bits bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (bits & exponent) + (topBit - limitExponent);
    }

    static bool isOutOfRange (Bits carried) noexcept { return (carried & topBit) != 0; }
};

/** The bounding pass over samples that the scan found out of range somewhere. */
template <typename Sample>
bool boundFlaggedSamples (Sample* samples, int numSamples) noexcept
{
    using Test = OutOfRangeTest<Sample>;
    constexpr auto limit = Sample (maxInputMagnitude);
    bool changed = false;

    for (int i = 0; i < numSamples; ++i)
    {
        const Sample value = samples[i];
        if (! Test::isOutOfRange (Test::carry (value)))
            continue;

        const Sample bounded = std::isfinite (value) ? std::copysign (limit, value) : Sample (0);
        changed = changed || bounded != value;
        samples[i] = bounded;
    }

    return changed;
}
} // namespace

template <typename Sample>
bool boundInputSamples (Sample* samples, int numSamples) noexcept
{
    using Test = OutOfRangeTest<Sample>;
    typename Test::Bits any = 0;
    for (int i = 0; i < numSamples; ++i)
        any |= Test::carry (samples[i]);

    return Test::isOutOfRange (any) && boundFlaggedSamples (samples, numSamples);
}

template <typename Sample>
bool boundInputChannels (Sample* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels != 2)
    {
        bool changed = false;
        for (int ch = 0; ch < numChannels; ++ch)
            changed = boundInputSamples (channels[ch], numSamples) || changed;
        return changed;
    }

    // A stereo block, the usual case, is scanned in one pass.
    using Test = OutOfRangeTest<Sample>;
    const Sample* left = channels[0];
    const Sample* right = channels[1];
    typename Test::Bits any = 0;
    for (int i = 0; i < numSamples; ++i)
        any |= Test::carry (left[i]) | Test::carry (right[i]);

    if (! Test::isOutOfRange (any))
        return false;

    const bool leftChanged = boundFlaggedSamples (channels[0], numSamples);
    const bool rightChanged = boundFlaggedSamples (channels[1], numSamples);
    return leftChanged || rightChanged;
}

template bool boundInputSamples<float> (float*, int) noexcept;
template bool boundInputSamples<double> (double*, int) noexcept;
template bool boundInputChannels<float> (float* const*, int, int) noexcept;
template bool boundInputChannels<double> (double* const*, int, int) noexcept;
} // namespace klv2850
