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
};

/** Latencies from the oversamplers' whole-sample delays (internal-rate samples). Without resampling the
    oversampler's delay is the whole latency. With it, the 160/147 pair delays by 16 host samples (up filter),
    16 internal samples (down filter) and 2 host samples (the down resampler's queued zeros); the oversampler
    adds to the internal part, and the down resampler's start phase moves its output earlier by the fraction of
    a host sample that the internal part leaves, so the total is whole: 32 samples without oversampling. */
ChainLatencyTable computeChainLatencies (bool resampling, int oversampler2xLatency, int oversampler4xLatency) noexcept;
} // namespace klv2850
