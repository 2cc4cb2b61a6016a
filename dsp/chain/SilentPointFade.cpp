// Reconfiguration at the silent point: the chain fades out, retunes while silent, stays silent while the retuned
// chain restarts, and fades back in. The fade's progress moves linearly; the gain heard follows the smooth fade
// shape, so neither end turns a corner.
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/chain/FadeShape.h"

namespace klv2850
{
void ChannelStripChain::reconfigureAtSilentPoint() noexcept
{
    // A structural equaliser change (in or out, a new voicing) waits for the silent point too; while a setter is
    // still writing it, the output stays silent a chunk longer.
    if (resetRequested.exchange (false) || eqEngine.isHoldingStructuralChange())
        fadeState = 1;
    if (fadeState == 1 && fadeGain <= 0.0 && eqEngine.takeOverAtSilence())
    {
        applyStructuralParameters();
        fadeState = 2;
        // The retuned chain restarts from cleared histories (the resamplers and oversamplers fill from silence);
        // that onset passes while the output is still silent, and the fade in begins after it.
        fadeGain = -fadeStep * (activeLatency + (int) (0.002 * preparedSampleRate));
    }
}

void ChannelStripChain::applyCrossfade (juce::AudioBuffer<float>& chunk) noexcept
{
    const int n = chunk.getNumSamples();
    const bool fadingOut = fadeState == 1;

    for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        float* samples = chunk.getWritePointer (ch);
        double g = fadeGain;

        for (int i = 0; i < n; ++i)
        {
            samples[i] = (float) (samples[i] * smoothFade (g));
            g = fadingOut ? std::max (0.0, g - fadeStep) : std::min (1.0, g + fadeStep);
        }
    }

    if (fadingOut)
    {
        fadeGain = std::max (0.0, fadeGain - n * fadeStep);
    }
    else
    {
        fadeGain += n * fadeStep;
        if (fadeGain >= 1.0)
        {
            fadeState = 0;
            fadeGain = 1.0;
        }
    }
}
} // namespace klv2850
