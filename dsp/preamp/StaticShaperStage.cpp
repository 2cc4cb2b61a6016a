// The Standard mode's preamplifier at the engine rate: the static waveshaper's residual added to the dry signal.
#include "dsp/preamp/StaticShaperStage.h"

#include <algorithm>

namespace klv2850
{
void StaticShaperStage::process (juce::dsp::AudioBlock<float>& block, int numSamples, const PreampChunk& chunk,
                                 PreampControls& controls) noexcept
{
    // Returns before touching any ramp unless the chunk is in Standard mode and the drive acts.
    if (chunk.mode != 0 || ! controls.stageActs (chunk))
        return;

    const auto& tables = *luts;
    const int n = std::min (numSamples, controls.capacity());
    const int channels = std::min (chunk.numChannels, (int) block.getNumChannels());
    const bool morph = chunk.morphActive && hasUsableTable (tables, micLowImpedanceModel)
                       && hasUsableTable (tables, micHighImpedanceModel);

    // With no morph and no usable table for the chosen model, the block is left dry and the ramps
    // stay where they were.
    if (! morph && ! hasUsableTable (tables, chunk.modelIndex))
        return;

    // Spread is always stepped because every table lookup reads it; the morph ramp only when
    // blending.
    controls.advance (n, chunk, true, morph);
    const double* driveAmount = controls.driveAmounts();
    const double* spreadAmount = controls.spreadAmounts();
    const double* morphAmount = controls.morphAmounts();

    for (int c = 0; c < channels; ++c)
    {
        float* samples = block.getChannelPointer ((size_t) c);
        // Channel 0 uses the first low-end cut filter and every later channel the second.
        auto& lecf = controls.lecf (c);
        const bool right = c != 0;

        for (int t = 0; t < n; ++t)
        {
            const double x = samples[t];
            const double shaped = chunk.lecfActive ? lecf.process (x) : x;
            const double spread = spreadAmount[t];
            double residual;

            if (morph)
            {
                const double r0 = lutResidual (tables, shaped, micLowImpedanceModel, right, spread);
                const double r1 = lutResidual (tables, shaped, micHighImpedanceModel, right, spread);
                residual = (r1 - r0) * morphAmount[t] + r0;
            }
            else
            {
                residual = lutResidual (tables, shaped, chunk.modelIndex, right, spread);
            }

            // The dry sample stays unfiltered; e.g. x 0.5, residual 0.2 and drive 0.5 give 0.6.
            samples[t] = (float) (x + residual * driveAmount[t]);
        }
    }
}
} // namespace klv2850
