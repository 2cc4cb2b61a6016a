#include "dsp/chain/LatencyDelay.h"

#include <algorithm>

namespace klv2850
{
void LatencyDelay::prepare (int maxLatency, int latencySamples)
{
    ringLength = std::max (maxLatency, 0) + 1;

    for (auto& ring : rings)
        ring.assign ((size_t) ringLength, 0.0);

    writeIndex = 0;
    setLatency (latencySamples);
}

void LatencyDelay::clear() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0);

    writeIndex = 0;
}

void LatencyDelay::setLatency (int latencySamples) noexcept
{
    latency = std::clamp (latencySamples, 0, ringLength - 1);
}

template <typename Input, typename Write>
void LatencyDelay::run (const Input* const* input, int numChannels, int numSamples, Write&& write) noexcept
{
    const int used = std::min (numChannels, maxChannels);
    int index = writeIndex;
    int readIndex = index - latency < 0 ? index - latency + ringLength : index - latency;

    for (int i = 0; i < numSamples; ++i)
    {
        const double incoming[maxChannels] = { (double) input[0][i], (double) input[used - 1][i] };

        for (int ch = 0; ch < maxChannels; ++ch)
        {
            rings[ch][(size_t) index] = incoming[ch];
            write (ch, i, rings[ch][(size_t) readIndex]);
        }

        index = index + 1 == ringLength ? 0 : index + 1;
        readIndex = readIndex + 1 == ringLength ? 0 : readIndex + 1;
    }

    writeIndex = index;
}

template <typename Sample>
void LatencyDelay::remember (const Sample* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0 || numSamples <= 0)
        return;

    // Only the newest ringLength samples can ever be read back, so a long block costs no more than a short one.
    const int kept = std::min (numSamples, ringLength);
    const int first = numSamples - kept;
    const Sample* left = channels[0] + first;
    const Sample* right = channels[std::min (numChannels, maxChannels) - 1] + first;
    double* leftRing = rings[0].data();
    double* rightRing = rings[1].data();

    // A block at least as long as the ring replaces all of it. Only the order from the write position on is ever
    // read, so the newest samples go in from the start of the ring, oldest first, without a wrap to test.
    // The ring is a few samples long without resampling: pairs of samples, all read before any is written, cost
    // less than a vectorised loop's set-up.
    if (kept == ringLength)
    {
        int i = 0;
        for (; i + 1 < kept; i += 2)
        {
            const double l0 = (double) left[i], l1 = (double) left[i + 1];
            const double r0 = (double) right[i], r1 = (double) right[i + 1];
            leftRing[i] = l0;
            leftRing[i + 1] = l1;
            rightRing[i] = r0;
            rightRing[i + 1] = r1;
        }

        if (i < kept)
        {
            leftRing[i] = (double) left[i];
            rightRing[i] = (double) right[i];
        }

        writeIndex = 0;
        return;
    }

    int index = writeIndex;

    for (int i = 0; i < kept; ++i)
    {
        leftRing[index] = (double) left[i];
        rightRing[index] = (double) right[i];
        index = index + 1 == ringLength ? 0 : index + 1;
    }

    writeIndex = index;
}

template <typename Sample>
void LatencyDelay::delay (Sample* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0 || latency == 0)
    {
        remember<Sample> (channels, numChannels, numSamples);
        return;
    }

    const int used = std::min (numChannels, maxChannels);
    run (channels, numChannels, numSamples,
         [channels, used] (int ch, int i, double delayed)
         {
             if (ch < used)
                 channels[ch][i] = (Sample) delayed;
         });
}

template <typename Sample>
void LatencyDelay::delayInto (const Sample* const* input, int numChannels, float* const* output,
                              int numSamples) noexcept
{
    if (numChannels > 0)
        run (input, numChannels, numSamples,
             [output] (int ch, int i, double delayed) { output[ch][i] = (float) delayed; });
}

template void LatencyDelay::remember<float> (const float* const*, int, int) noexcept;
template void LatencyDelay::remember<double> (const double* const*, int, int) noexcept;
template void LatencyDelay::delay<float> (float* const*, int, int) noexcept;
template void LatencyDelay::delay<double> (double* const*, int, int) noexcept;
template void LatencyDelay::delayInto<float> (const float* const*, int, float* const*, int) noexcept;
template void LatencyDelay::delayInto<double> (const double* const*, int, float* const*, int) noexcept;
} // namespace klv2850
