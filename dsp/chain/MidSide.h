#pragma once

namespace klv2850
{
/** Left/right to side/mid in place: channel 0 becomes the side signal, channel 1 the mid signal. */
inline void encodeMidSide (float* ch0, float* ch1, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float l = ch0[i], r = ch1[i];
        ch0[i] = (l - r) * 0.5f;
        ch1[i] = (l + r) * 0.5f;
    }
}

/** Side/mid (channel 0 side, channel 1 mid) back to left/right in place. */
inline void decodeMidSide (float* ch0, float* ch1, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float s = ch0[i], m = ch1[i];
        ch0[i] = m + s;
        ch1[i] = m - s;
    }
}
} // namespace klv2850
