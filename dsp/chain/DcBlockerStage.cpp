// The DC blocker after the chain's filters, handing over to the equaliser's high-pass where that runs.
#include "dsp/chain/DcBlockerStage.h"

namespace klv2850
{
void DcBlockerStage::prepare (double sampleRate) noexcept
{
    // This is R in y = x - x1 + R y1. At 48 kHz it is 1 - 12.566 / 48000, about 0.99974.
    coefficient = 1.0 - 4.0 * juce::MathConstants<double>::pi / sampleRate;
    // At 48 kHz the step is 1/480 per sample, so a full hand-over takes 480 samples. The max with
    // 1 keeps the step at most 1 at very low rates.
    shareStep = 1.0 / std::max (0.01 * sampleRate, 1.0); // 10 ms
    for (auto& state : states)
        state.clear();
}

void DcBlockerStage::rest (const std::array<bool, 2>& running) noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
        states[ch].rest (running[ch]);
}

void DcBlockerStage::process (juce::AudioBuffer<float>& chunk, const std::array<bool, 2>& running) noexcept
{
    const int n = chunk.getNumSamples();
    // Only the first two channels are blocked; any further channels pass through unchanged.
    const int channels = std::min (chunk.getNumChannels(), 2);

    // The usual stereo chunk: both channels run in full.
    if (channels == 2 && running[0] && running[1] && states[0].share == 1.0 && states[1].share == 1.0)
    {
        DcBlockerState::processPair (states[0], states[1], chunk.getWritePointer (0), chunk.getWritePointer (1), n,
                                     coefficient);
        return;
    }

    // Channels that run in full are marked here and filtered after the loop, so fading channels
    // are handled first.
    bool steady[2] {};

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& state = states[(size_t) ch];
        const bool runs = running[(size_t) ch];

        // A stopped channel whose share is already zero is left untouched: its samples pass
        // through as they are.
        if (! runs && state.share == 0.0)
            continue; // stopped, from rest

        if (runs && state.share == 1.0)
            steady[ch] = true;
        else
            state.processFading (chunk.getWritePointer (ch), n, coefficient, runs, shareStep);
    }

    if (steady[0] && steady[1])
    {
        DcBlockerState::processPair (states[0], states[1], chunk.getWritePointer (0), chunk.getWritePointer (1), n,
                                     coefficient);
        return;
    }

    // A mono chunk only ever reaches channel 0 here.
    for (int ch = 0; ch < channels; ++ch)
        if (steady[ch])
            states[(size_t) ch].process (chunk.getWritePointer (ch), n, coefficient);
}
} // namespace klv2850
