// The DC blocker after the chain's filters: it hands over to the equaliser's high-pass on a channel where
// that runs, fading its share so neither hand-over steps.
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
bool ChannelStripChain::dcBlockerRuns (int channel) const noexcept
{
    return ! (eqEngine.isEqIn (channel) && eqEngine.isHpfRunning (channel));
}

void ChannelStripChain::applyDcBlocker (juce::AudioBuffer<float>& chunk) noexcept
{
    const int n = chunk.getNumSamples();
    const int channels = std::min (chunk.getNumChannels(), 2);
    const double shareStep = 1.0 / std::max (0.01 * preparedSampleRate, 1.0); // 10 ms
    bool steady[2] {};

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& state = dcBlockerState[(size_t) ch];
        const bool running = dcBlockerRuns (ch);

        if (! running && state.share == 0.0)
            continue; // stopped, from rest

        if (running && state.share == 1.0)
            steady[ch] = true;
        else
            state.processFading (chunk.getWritePointer (ch), n, dcBlockerCoeff, running, shareStep);
    }

    if (steady[0] && steady[1])
    {
        DcBlockerState::processPair (dcBlockerState[0], dcBlockerState[1], chunk.getWritePointer (0),
                                     chunk.getWritePointer (1), n, dcBlockerCoeff);
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
        if (steady[ch])
            dcBlockerState[(size_t) ch].process (chunk.getWritePointer (ch), n, dcBlockerCoeff);
}
} // namespace klv2850
