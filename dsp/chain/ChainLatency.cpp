#include "dsp/chain/ChainLatency.h"

#include <cmath>

namespace klv2850
{
ChainLatencyTable computeChainLatencies (bool resampling, double oversampler2xLatency,
                                         double oversampler4xLatency) noexcept
{
    // The 160/147 pair: taps per phase / 2 at each side's rate, and the queue's prefill of host samples.
    constexpr int upFilterDelay = 16, downFilterDelay = 16, queuedZeros = 2;
    constexpr int internalSteps = 147, hostSteps = 160; // one internal sample is 147/160 host samples

    ChainLatencyTable table;
    const double oversamplerLatency[3] = { 0.0, oversampler2xLatency, oversampler4xLatency };

    for (std::size_t c = 0; c < 3; ++c)
    {
        const auto latency = oversamplerLatency[c];

        if (! resampling)
        {
            // The first-order fractional delay stays accurate and well damped between 0.5 and 1.5 samples.
            auto fraction = std::ceil (latency - 1.0e-9) - latency;
            if (latency > 0.0 && fraction < 0.5)
                fraction += 1.0;

            table.fractionalDelay[c] = fraction;
            table.hostSamples[c] = (int) std::lround (latency + fraction);
            continue;
        }

        // The internal part of the delay in 1/160 host samples; the phase takes off what is not whole.
        const auto internalPart = std::lround ((downFilterDelay + latency) * internalSteps);
        table.downsamplerPhase[c] = (int) (internalPart % hostSteps);
        table.hostSamples[c] = upFilterDelay + queuedZeros + (int) (internalPart / hostSteps);
    }

    return table;
}
} // namespace klv2850
