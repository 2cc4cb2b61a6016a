#pragma once

namespace klv2850
{
/** The largest input magnitude the chain takes: 2^20, 120 dB above full scale, far beyond any real signal
    and far within what every stage's arithmetic carries (gains, filter states, squares for the meters). */
inline constexpr double maxInputMagnitude = 1048576.0;

/** Makes a block of input safe for the chain, in place: NaN and infinite samples become silence, finite
    samples beyond +-maxInputMagnitude become +-maxInputMagnitude, and every other sample is left exactly as
    it is. True when any sample was changed. The test reads the exponent bits, so it holds whatever the
    floating-point settings, and a block within range costs one vectorised pass of integer operations.
    Any thread. */
template <typename Sample>
bool boundInputSamples (Sample* samples, int numSamples) noexcept;

/** boundInputSamples on the first numSamples of each of numChannels channels; a stereo block takes one scan.
    True when any sample was changed. Any thread. */
template <typename Sample>
bool boundInputChannels (Sample* const* channels, int numChannels, int numSamples) noexcept;
} // namespace klv2850
