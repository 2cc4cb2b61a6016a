// The preamplifier's nonlinear stages at the engine rate: the static waveshaper (Standard mode), the
// neural models (Hybrid mode) and the asymmetric clipper that follows either.
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/preamp/ClipperCurve.h"
#include "dsp/preamp/PreampStageGate.h"

#include <algorithm>

namespace klv2850
{
// Choice 0 turns the clipper off and leaves its mode as it was; every other choice turns it on and
// sets the mode with a flag that is true for all choices but 1.
void ChannelStripChain::applyClipperChoice (int clipperChoice) noexcept
{
    clipperModel.off = clipperChoice == 0;

    if (! clipperModel.off)
        setClipperMode (clipperModel, clipperChoice != 1);
}

void ChannelStripChain::processStaticShaperStage (juce::dsp::AudioBlock<float>& block, int numSamples,
                                                  const StageContext& context, int mode) noexcept
{
    // Runs only in mode 0 while some drive is left and its mute ramp still passes signal;
    // otherwise no ramp is stepped for this block.
    if (mode != 0 || ! preampStageActs (context, driveMuteGain))
        return;

    const auto& luts = *waveshaperLuts;
    // Bounded by the per-sample amount buffers so the writes below stay inside them.
    const int n = std::min (numSamples, (int) driveAmount.size());
    const int channels = std::min (context.numChannels, (int) block.getNumChannels());
    // The morph blends the two mic models only when both have a table; otherwise the chunk's
    // single model is used, and if that one has none the block passes unchanged.
    const bool morph = context.morphActive && hasUsableTable (luts, micLowImpedanceModel)
                       && hasUsableTable (luts, micHighImpedanceModel);

    if (! morph && ! hasUsableTable (luts, context.modelIndex))
        return;

    // The ramps step once per block, not per channel, so every channel reads the same drive,
    // spread and morph at sample t.
    for (int t = 0; t < n; ++t)
    {
        driveAmount[(size_t) t] = driveMuteGain.getNextValue() * context.drive;
        spreadAmount[(size_t) t] = spreadMuteGain.getNextValue() * context.spread;

        if (morph)
            morphAmount[(size_t) t] = morphPosition.getNextValue();
    }

    for (int c = 0; c < channels; ++c)
    {
        float* samples = block.getChannelPointer ((size_t) c);
        auto& lecf = lecfFilters[(size_t) std::min (c, 1)];
        const bool right = c != 0;

        for (int t = 0; t < n; ++t)
        {
            const double x = samples[t];
            // Channel 0 uses filter 0 and every later channel filter 1; the filtered signal feeds
            // only the table lookup.
            const double shaped = context.lecfActive ? lecf.process (x) : x;
            const double spread = spreadAmount[(size_t) t];
            double residual;

            if (morph)
            {
                const double r0 = lutResidual (luts, shaped, micLowImpedanceModel, right, spread);
                const double r1 = lutResidual (luts, shaped, micHighImpedanceModel, right, spread);
                // E.g. r0 0.1, r1 0.3 and morph 0.25 give 0.15.
                residual = (r1 - r0) * morphAmount[(size_t) t] + r0;
            }
            else
            {
                residual = lutResidual (luts, shaped, context.modelIndex, right, spread);
            }

            // The unfiltered input stays as the dry path; only the residual is scaled by the
            // drive.
            samples[t] = (float) (x + residual * driveAmount[(size_t) t]);
        }
    }
}

void ChannelStripChain::processClipperStage (juce::dsp::AudioBlock<float>& block, int numSamples,
                                             const StageContext& context) noexcept
{
    const int n = numSamples;
    const int channels = std::min (context.numChannels, (int) block.getNumChannels());

    if (channels <= 0 || n <= 0)
        return;

    clipperDriveGain.setTargetValue (clipperDriveGainTarget.load());

    // A gain resting at 1 is skipped; while it ramps each sample takes the next step, and once
    // settled one vector multiply applies the target.
    if (clipperDriveGain.getCurrentValue() != 1.0f || clipperDriveGain.getTargetValue() != 1.0f)
    {
        float* first = block.getChannelPointer (0);
        float* second = channels >= 2 ? block.getChannelPointer (1) : nullptr;

        if (! clipperDriveGain.isSmoothing())
        {
            const float g = clipperDriveGain.getTargetValue();
            juce::FloatVectorOperations::multiply (first, g, n);
            if (second != nullptr)
                juce::FloatVectorOperations::multiply (second, g, n);
        }
        else
        {
            for (int t = 0; t < n; ++t)
            {
                const float g = clipperDriveGain.getNextValue();
                first[t] *= g;
                if (second != nullptr)
                    second[t] *= g;
            }
        }
    }

    if (clipperModel.off)
        return;

    const auto& curve = clipperCurves.curveFor (clipperModel);
    float largest[2] = { 0.0f, 0.0f };

    for (int c = 0; c < channels; ++c)
    {
        float& group = largest[c == 0 ? 0 : 1];
        // Each channel's result is folded into a peak for channel 0 and one shared by all other
        // channels.
        group = std::max (group, curve.processBlock (block.getChannelPointer ((size_t) c), n));
    }

    // The shared values are only raised here, never lowered, so they hold the largest result this
    // code has seen.
    for (size_t g = 0; g < 2; ++g)
        if (largest[g] > clipperReduction[g].load (std::memory_order_relaxed))
            clipperReduction[g].store (largest[g], std::memory_order_relaxed);
}

} // namespace klv2850
