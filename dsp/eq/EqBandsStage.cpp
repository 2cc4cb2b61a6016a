// The equaliser's first pass in the chain (its bands, before the preamplifier), with the analyser's taps
// around it while the editor shows the spectrum.
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
void ChannelStripChain::processEqBandsStage (juce::AudioBuffer<float>& chunk, const StageContext& context) noexcept
{
    if (! context.analyserActive)
    {
        eqEngine.processBands (chunk);
        return;
    }

    const int numChannels = chunk.getNumChannels();
    const int n = chunk.getNumSamples();
    const float* ch0 = chunk.getReadPointer (0);
    const float* ch1 = chunk.getReadPointer (std::min (1, numChannels - 1));
    const int analyserMode = numChannels >= 2 ? analyserChannelMode.load() : 0;

    pushAnalyserSamples (preEqAnalyser, ch0, ch1, n, analyserMode);
    eqEngine.processBands (chunk);
    pushAnalyserSamples (postEqAnalyser, ch0, ch1, n, analyserMode);
}
} // namespace klv2850
