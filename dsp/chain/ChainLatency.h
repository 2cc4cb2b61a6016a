#pragma once

#include <array>
#include <cstddef>

namespace klv2850
{
/** The processed path's delay at one host rate for each oversampling choice (0 none, 1 2x, 2 4x). */
struct ChainLatencyTable
{
    /** Whole host samples: what the plug-in reports and the pass-through delay. */
    std::array<int, 3> hostSamples {};
    /** Start phase of the 147/160 resampler (in 1/147 internal samples) that makes the delay whole. */
    std::array<int, 3> downsamplerPhase {};
    /** Fraction of a host sample (0, or 0.5 to 1.5) added after the chain where no resampler can absorb it. */
    std::array<double, 3> fractionalDelay {};
};

/** Latencies from the oversamplers' delays in internal-rate samples (fractional: half-band IIR stages).
    Without resampling, a fractional delay rounds the oversampler's delay up to whole samples. With it, the
    160/147 pair delays by 16 host samples (up filter), 16 internal samples (down filter) and 2 host samples (the
    down resampler's queued zeros); the oversampler adds to the internal part, and the down resampler's start
    phase moves its output earlier by the part of a host sample (in 1/160 steps) that is not whole: 32 samples
    without oversampling. */
ChainLatencyTable computeChainLatencies (bool resampling, double oversampler2xLatency,
                                         double oversampler4xLatency) noexcept;
} // namespace klv2850
