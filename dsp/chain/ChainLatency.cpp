#include "dsp/chain/ChainLatency.h"

namespace klv2850
{
ChainLatencyTable computeChainLatencies (bool resampling, int oversampler2xLatency, int oversampler4xLatency) noexcept
{
    // The 160/147 pair: taps per phase / 2 at each side's rate, and the queue's prefill of host samples.
    constexpr int upFilterDelay = 16, downFilterDelay = 16, queuedZeros = 2;
    constexpr int internalSteps = 147, hostSteps = 160; // one internal sample is 147/160 host samples

    ChainLatencyTable table;
    const int oversamplerLatency[3] = { 0, oversampler2xLatency, oversampler4xLatency };

    for (int choice = 0; choice < 3; ++choice)
    {
        const auto c = (std::size_t) choice;

        if (! resampling)
        {
            table.hostSamples[c] = oversamplerLatency[choice];
            continue;
        }

        // The internal part of the delay in 1/160 host samples; the phase takes off what is not whole.
        const int internalPart = (downFilterDelay + oversamplerLatency[choice]) * internalSteps;
        table.downsamplerPhase[c] = internalPart % hostSteps;
        table.hostSamples[c] = upFilterDelay + queuedZeros + internalPart / hostSteps;
    }

    return table;
}
} // namespace klv2850
