// The silent point's fade over a chunk.
#include "dsp/chain/SilentPointFade.h"

#include "dsp/chain/FadeShape.h"

namespace klv2850
{
void SilentPointFade::apply (juce::AudioBuffer<float>& chunk) noexcept
{
    const int n = chunk.getNumSamples();
    const bool out = fadeState == fadingOut;

    for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        float* samples = chunk.getWritePointer (ch);
        // Every channel starts from the stored progress, so all channels get the same gain curve;
        // progress moves once, after the loop.
        double g = progress;

        for (int i = 0; i < n; ++i)
        {
            samples[i] = (float) (samples[i] * smoothFade (g));
            g = out ? std::max (0.0, g - step) : std::min (1.0, g + step);
        }
    }

    if (out)
    {
        progress = std::max (0.0, progress - n * step);
    }
    else
    {
        // This is not clamped: a negative progress set by fadeInAfter holds smoothFade at 0. For
        // example, 720 silent samples at step 1/720 start from -1.
        progress += n * step;
        if (progress >= 1.0)
            settle();
    }
}
} // namespace klv2850
