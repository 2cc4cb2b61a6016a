#include "dsp/resampler/RationalResampler.h"

#include <algorithm>
#include <cstring>

namespace klv2850
{
void RationalResampler::prepare (int L, int M, int, double, int channels, int maxInputSamples, int phase0, int prefill)
{
    l = std::max (L, 1);
    m = std::max (M, 1);
    numChannels = std::clamp (channels, 1, 2);
    initialPhase = phase0;
    queuePrefill = std::max (prefill, 0);
    const int maxOut = (std::max (maxInputSamples, 1) * l) / m + 4;
    queueLength = 2 * maxOut + queuePrefill + 8;

    for (int ch = 0; ch < 2; ++ch)
    {
        queue[ch].assign ((size_t) queueLength, 0.0f);
        scratch[ch].assign ((size_t) maxOut + 4, 0.0f);
    }

    reset();
}

void RationalResampler::reset()
{
    for (int ch = 0; ch < 2; ++ch)
    {
        std::fill (queue[ch].begin(), queue[ch].end(), 0.0f);
        phase[ch] = initialPhase % l;
        previous[ch] = 0.0f;
    }

    queueFill = queuePrefill;
}

int RationalResampler::convert (int ch, const float* input, int n, float* output, int capacity) noexcept
{
    int produced = 0;
    int p = phase[ch];
    float prev = previous[ch];

    for (int i = 0; i < n; ++i)
    {
        const float x = input[i];

        for (; p < l; p += m)
            if (produced < capacity)
                output[produced++] = prev + (x - prev) * (float) p / (float) l;

        p -= l;
        prev = x;
    }

    phase[ch] = p;
    previous[ch] = prev;
    return produced;
}

int RationalResampler::processUp (const float* const* inputs, int n, float* const* outputs) noexcept
{
    int produced = 0;

    for (int ch = 0; ch < numChannels; ++ch)
        produced = convert (ch, inputs[ch], n, outputs[ch], (int) scratch[0].size());

    return produced;
}

bool RationalResampler::processDown (const float* const* inputs, int n, float* const* outputs, int count) noexcept
{
    int produced = 0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        produced = convert (ch, inputs[ch], n, scratch[ch].data(), (int) scratch[ch].size());
        const int room = std::min (produced, queueLength - queueFill);
        std::memcpy (queue[ch].data() + queueFill, scratch[ch].data(), sizeof (float) * (size_t) room);
    }

    queueFill = std::min (queueFill + produced, queueLength);

    if (queueFill < count)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            std::fill (outputs[ch], outputs[ch] + count, 0.0f);
        return false;
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        std::memcpy (outputs[ch], queue[ch].data(), sizeof (float) * (size_t) count);
        std::memmove (queue[ch].data(), queue[ch].data() + count, sizeof (float) * (size_t) (queueFill - count));
    }

    queueFill -= count;
    return true;
}
} // namespace klv2850
