#pragma once

#include <algorithm>

namespace klv2850
{
/** The polarity switch at the end of the chain. A change crosses over from the old sign to the new one along a
    short linear ramp (the signal passes through zero on the way, the two signs being the same signal inverted),
    so that flipping it while listening is no step; at rest the samples are negated or left as they are. */
class PolarityFlip
{
public:
    /** Sets the ramp's length (5 ms) and starts at rest on the given setting. Not concurrently with processing. */
    void prepare (double sampleRate, bool inverted) noexcept
    {
        step = 2.0 / std::max (0.005 * sampleRate, 1.0);
        snapTo (inverted);
    }

    /** Rests on the given setting at once (at a point where nothing is heard). Audio thread. */
    void snapTo (bool inverted) noexcept { sign = inverted ? -1.0 : 1.0; }

    /** The ramp has arrived at the setting. Audio thread. */
    bool isAtRest (bool inverted) const noexcept { return sign == (inverted ? -1.0 : 1.0); }

    /** Applies the setting to the first numChannels channels in place, ramping toward it from where the
        sign stands. Audio thread. */
    void process (float* const* channels, int numChannels, int numSamples, bool inverted) noexcept
    {
        const double target = inverted ? -1.0 : 1.0;

        if (sign == target)
        {
            if (inverted)
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        channels[ch][i] = -channels[ch][i];
            return;
        }

        const double delta = target > sign ? step : -step;
        double g = sign;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            g = sign;

            for (int i = 0; i < numSamples; ++i)
            {
                g = delta > 0.0 ? std::min (target, g + delta) : std::max (target, g + delta);
                channels[ch][i] = (float) (channels[ch][i] * g);
            }
        }

        sign = g;
    }

private:
    double sign = 1.0, step = 2.0 / 240.0;
};
} // namespace klv2850
