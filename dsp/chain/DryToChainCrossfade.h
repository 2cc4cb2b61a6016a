#pragma once

#include <algorithm>

namespace klv2850
{
/** The way back from passing blocks through (bypass, or a neutral double-precision block) to running the chain:
    the chain restarts from cleared histories, and its output takes over from the delayed dry signal along a
    linear crossfade, so neither stale history nor the chain's restart is heard as a step. */
class DryToChainCrossfade
{
public:
    /** Sets the crossfade length (15 ms) and ends any crossfade. Not concurrently with processing. */
    void prepare (double sampleRate) noexcept
    {
        step = 1.0 / std::max (0.015 * sampleRate, 1.0);
        cancel();
    }

    /** Starts from the dry signal alone, which plays on unchanged for holdSamples before the crossfade
        begins. Audio thread. */
    void start (int holdSamples) noexcept
    {
        gain = -step * std::max (holdSamples, 0);
        active = true;
    }

    /** Drops a crossfade in progress. Audio thread. */
    void cancel() noexcept
    {
        gain = 1.0;
        active = false;
    }

    bool isActive() const noexcept { return active; }

    /** Blends the dry samples into the chain's output in place: out = dry + (chain - dry) g, g rising by one step
        per sample and the same on every channel; the crossfade ends when g reaches 1. Audio thread. */
    void mix (float* const* chainOutput, const float* const* dry, int numChannels, int numSamples) noexcept
    {
        if (! active)
            return;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* out = chainOutput[ch];
            const float* in = dry[std::min (ch, 1)];
            double g = gain;

            for (int i = 0; i < numSamples; ++i)
            {
                out[i] = (float) (in[i] + (out[i] - (double) in[i]) * std::max (g, 0.0));
                g = std::min (1.0, g + step);
            }
        }

        gain += numSamples * step;
        if (gain >= 1.0)
            cancel();
    }

private:
    double gain = 1.0, step = 1.0 / 720.0;
    bool active = false;
};
} // namespace klv2850
