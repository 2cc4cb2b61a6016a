#include "dsp/chain/NonFiniteInput.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace klv2850
{
template <typename Sample>
bool boundInputSamples (Sample* samples, int numSamples) noexcept
{
    static_assert (std::is_same_v<Sample, float> || std::is_same_v<Sample, double>);
    using Bits = std::conditional_t<std::is_same_v<Sample, float>, std::uint32_t, std::uint64_t>;
    constexpr bool single = std::is_same_v<Sample, float>;
    constexpr Bits exponent = single ? Bits (0x7f800000u) : Bits (0x7ff0000000000000ull);
    constexpr Bits topBit = Bits (1) << (sizeof (Bits) * 8 - 1);
    // The exponent field of maxInputMagnitude (a power of two): every sample at or beyond it, infinities
    // and NaNs among them, has an exponent field at least this large.
    constexpr Bits limitExponent = single ? Bits (0x49800000u) : Bits (0x4130000000000000ull);
    static_assert (maxInputMagnitude == 1048576.0, "limitExponent is the exponent field of 2^20");

    // Adding (topBit - limitExponent) carries into the top bit exactly for exponent fields at or above the
    // limit's, and never past it: integer and, add and or, which vectorise.
    const auto carry = [] (Sample value) noexcept
    {
        Bits bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (bits & exponent) + (topBit - limitExponent);
    };

    Bits any = 0;
    for (int i = 0; i < numSamples; ++i)
        any |= carry (samples[i]);

    if ((any & topBit) == 0)
        return false;

    constexpr auto limit = Sample (maxInputMagnitude);
    bool changed = false;

    for (int i = 0; i < numSamples; ++i)
    {
        const Sample value = samples[i];
        if ((carry (value) & topBit) == 0)
            continue;

        const Sample bounded = std::isfinite (value) ? std::copysign (limit, value) : Sample (0);
        changed = changed || bounded != value;
        samples[i] = bounded;
    }

    return changed;
}

template bool boundInputSamples<float> (float*, int) noexcept;
template bool boundInputSamples<double> (double*, int) noexcept;
} // namespace klv2850
