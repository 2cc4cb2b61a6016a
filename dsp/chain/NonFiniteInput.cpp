#include "dsp/chain/NonFiniteInput.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace klv2850
{
template <typename Sample>
bool silenceNonFiniteSamples (Sample* samples, int numSamples) noexcept
{
    static_assert (std::is_same_v<Sample, float> || std::is_same_v<Sample, double>);
    using Bits = std::conditional_t<std::is_same_v<Sample, float>, std::uint32_t, std::uint64_t>;
    constexpr bool single = std::is_same_v<Sample, float>;
    constexpr Bits exponent = single ? Bits (0x7f800000u) : Bits (0x7ff0000000000000ull);
    constexpr Bits exponentStep = single ? Bits (0x00800000u) : Bits (0x0010000000000000ull);
    constexpr Bits topBit = Bits (1) << (sizeof (Bits) * 8 - 1);

    // An all-ones exponent (infinity or NaN) is the only one that carries into the top bit when one exponent
    // step is added: integer and, add and or, which vectorise.
    const auto carry = [] (Sample value) noexcept
    {
        Bits bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (bits & exponent) + exponentStep;
    };

    Bits any = 0;
    for (int i = 0; i < numSamples; ++i)
        any |= carry (samples[i]);

    if ((any & topBit) == 0)
        return false;

    for (int i = 0; i < numSamples; ++i)
        if ((carry (samples[i]) & topBit) != 0)
            samples[i] = Sample (0);

    return true;
}

template bool silenceNonFiniteSamples<float> (float*, int) noexcept;
template bool silenceNonFiniteSamples<double> (double*, int) noexcept;
} // namespace klv2850
