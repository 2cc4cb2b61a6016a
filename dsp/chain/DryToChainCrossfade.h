#pragma once

#include "dsp/chain/FadeShape.h"

#include <algorithm>

namespace klv2850
{
/** The crossfade between the chain's output and the latency-aligned dry signal, in either direction:
    - back to the chain after blocks passed through (bypass, or a neutral double-precision block): the chain restarts
      from cleared histories and its output takes over from the dry signal, so that neither stale history nor the
      chain's restart is heard as a step;
    - out to the dry signal when bypass engages: the chain runs on while the dry signal takes over, and blocks pass
      through untouched only once the dry signal is all that is heard.
    The blend follows the smooth fade shape (no corner where it starts or ends), the same on every channel, and turns
    round from where it stands when asked to. */
class DryToChainCrossfade
{
public:
    /** Sets the crossfade length (15 ms) and ends any crossfade. Not concurrently with processing. */
    void prepare (double sampleRate) noexcept
    {
        step = 1.0 / std::max (0.015 * sampleRate, 1.0);
        cancel();
    }

    /** Starts from the dry signal alone, which plays on unchanged for holdSamples before the crossfade toward
        the chain begins. Audio thread. */
    void start (int holdSamples) noexcept
    {
        gain = -step * std::max (holdSamples, 0);
        direction = towardChain;
    }

    /** Heads for the dry signal, from the chain alone when no crossfade runs, else from where the crossfade
        stands. Audio thread. */
    void fadeToDry() noexcept
    {
        if (direction == none)
            gain = 1.0;

        gain = std::max (gain, 0.0);
        direction = towardDry;
    }

    /** Turns a crossfade toward the dry signal back toward the chain, from where it stands. Audio thread. */
    void returnToChain() noexcept
    {
        if (direction == towardDry)
            direction = towardChain;
    }

    /** Drops a crossfade in progress: the chain alone is heard. Audio thread. */
    void cancel() noexcept
    {
        gain = 1.0;
        direction = none;
    }

    /** The dry signal is part of what is heard: mix has something to do. */
    bool isActive() const noexcept { return direction != none; }

    /** A crossfade toward the dry signal has arrived: the chain is no longer heard. */
    bool hasReachedDry() const noexcept { return direction == towardDry && gain <= 0.0; }

    /** Blends the dry samples into the chain's output in place: out = dry + (chain - dry) smoothFade (g), g moving
        by one step per sample toward 1 (the chain) or 0 (the dry signal); a crossfade toward the chain ends when g
        reaches 1, one toward the dry signal stays at 0 until it is cancelled. Audio thread. */
    void mix (float* const* chainOutput, const float* const* dry, int numChannels, int numSamples) noexcept
    {
        if (direction == none)
            return;

        const double delta = direction == towardChain ? step : -step;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* out = chainOutput[ch];
            const float* in = dry[std::min (ch, 1)];
            double g = gain;

            for (int i = 0; i < numSamples; ++i)
            {
                out[i] = (float) (in[i] + (out[i] - (double) in[i]) * smoothFade (g));
                g = delta > 0.0 ? std::min (1.0, g + delta) : std::max (0.0, g + delta);
            }
        }

        gain = std::min (gain + numSamples * delta, 1.0);

        if (direction == towardChain && gain >= 1.0)
            cancel();
        else if (direction == towardDry)
            gain = std::max (gain, 0.0);
    }

private:
    enum Direction
    {
        none,
        towardChain,
        towardDry
    };

    double gain = 1.0, step = 1.0 / 720.0;
    Direction direction = none;
};
} // namespace klv2850
