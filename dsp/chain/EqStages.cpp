// The chain's stages around the equaliser: its bands (before the preamplifier) with the analyser's taps
// around them while the editor shows the spectrum, and the DC blocker that hands over to its high-pass.
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
void ChannelStripChain::processEqBands (juce::AudioBuffer<float>& chunk, const StageContext& context) noexcept
{
    if (context.analyserActive)
        meterTaps.analysePreEq (chunk, context.analyserMode);

    eqEngine.processBands (chunk);

    if (context.analyserActive)
        meterTaps.analysePostEq (chunk, context.analyserMode);
}

std::array<bool, 2> ChannelStripChain::dcBlockerRuns() const noexcept
{
    const auto runs = [this] (int channel) { return ! (eqEngine.isEqIn (channel) && eqEngine.isHpfRunning (channel)); };
    return { runs (0), runs (1) };
}

void ChannelStripChain::applyDcBlocker (juce::AudioBuffer<float>& chunk) noexcept
{
    dcBlocker.process (chunk, dcBlockerRuns());
}
} // namespace klv2850
