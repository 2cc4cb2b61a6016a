#pragma once

#include "dsp/chain/FadeShape.h"

#include <algorithm>

namespace klv2850
{
/** The polarity switch at the end of the chain. A change crosses over from the old sign to the new one along a
    short smooth ramp (the signal passes through zero on the way, the two signs being the same signal inverted,
    and the gain starts and ends the ramp without a corner), so that flipping it while listening is no click; at
    rest the samples are negated or left as they are. */
class PolarityFlip
{
public:
    /** Sets the ramp's length (5 ms) and starts at rest on the given setting. Not concurrently with processing. */
    void prepare (double sampleRate, bool inverted) noexcept
    {
        step = 1.0 / std::max (0.005 * sampleRate, 1.0);
        snapTo (inverted);
    }

    /** Rests on the given setting at once (at a point where nothing is heard). Audio thread. */
    void snapTo (bool inverted) noexcept { inversion = inverted ? 1.0 : 0.0; }

    /** The ramp has arrived at the setting. Audio thread. */
    bool isAtRest (bool inverted) const noexcept { return inversion == (inverted ? 1.0 : 0.0); }

    /** Applies the setting to the first numChannels channels in place, ramping toward it from where the
        ramp stands. Audio thread. */
    void process (float* const* channels, int numChannels, int numSamples, bool inverted) noexcept
    {
        const double target = inverted ? 1.0 : 0.0;

        if (inversion == target)
        {
            if (inverted)
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        channels[ch][i] = -channels[ch][i];
            return;
        }

        const double delta = target > inversion ? step : -step;
        double p = inversion;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            p = inversion;

            for (int i = 0; i < numSamples; ++i)
            {
                p = delta > 0.0 ? std::min (target, p + delta) : std::max (target, p + delta);
                channels[ch][i] = (float) (channels[ch][i] * (1.0 - 2.0 * smoothFade (p)));
            }
        }

        inversion = p;
    }

private:
    /** Progress of the ramp from upright (0) to inverted (1); the gain is +1 at 0 and -1 at 1. */
    double inversion = 0.0, step = 1.0 / 240.0;
};
} // namespace klv2850
