#pragma once

namespace klv2850
{
/** Replaces NaN and infinite samples with silence, in place; true when there were any. The test reads the
    exponent bits, so it holds whatever the floating-point settings, and a clean block costs one vectorised
    pass of integer operations. Any thread. */
template <typename Sample>
bool silenceNonFiniteSamples (Sample* samples, int numSamples) noexcept;
} // namespace klv2850
