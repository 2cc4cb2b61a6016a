#include "dsp/chain/LatencyDelay.h"

#include <algorithm>

namespace klv2850
{
void LatencyDelay::prepare (int latencySamples)
{
    latency = std::max (latencySamples, 0);

    for (auto& ring : rings)
        ring.assign ((size_t) std::max (latency, 1), 0.0);

    writeIndex = 0;
}

void LatencyDelay::clear() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0);

    writeIndex = 0;
}

template <typename Sample>
void LatencyDelay::remember (const Sample* const* channels, int numChannels, int numSamples) noexcept
{
    if (latency == 0)
        return;

    const int used = std::min (numChannels, maxChannels);
    int index = writeIndex;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < maxChannels; ++ch)
            rings[ch][(size_t) index] = (double) channels[std::min (ch, used - 1)][i];

        index = index + 1 == latency ? 0 : index + 1;
    }

    writeIndex = index;
}

template <typename Sample>
void LatencyDelay::delay (Sample* const* channels, int numChannels, int numSamples) noexcept
{
    if (latency == 0)
        return;

    const int used = std::min (numChannels, maxChannels);
    int index = writeIndex;

    for (int i = 0; i < numSamples; ++i)
    {
        const double incoming[maxChannels] = { (double) channels[0][i], (double) channels[used - 1][i] };

        for (int ch = 0; ch < maxChannels; ++ch)
        {
            auto& slot = rings[ch][(size_t) index];

            if (ch < used)
                channels[ch][i] = (Sample) slot;

            slot = incoming[ch];
        }

        index = index + 1 == latency ? 0 : index + 1;
    }

    writeIndex = index;
}

template void LatencyDelay::remember<float> (const float* const*, int, int) noexcept;
template void LatencyDelay::remember<double> (const double* const*, int, int) noexcept;
template void LatencyDelay::delay<float> (float* const*, int, int) noexcept;
template void LatencyDelay::delay<double> (double* const*, int, int) noexcept;
} // namespace klv2850
