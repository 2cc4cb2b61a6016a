// The clipper stage at the engine rate: the clipper drive gain, then the asymmetric soft clipper.
#include "dsp/preamp/ClipperStage.h"

#include "dsp/common/RampTiming.h"

#include <algorithm>

namespace klv2850
{
void ClipperStage::choose (int clipperChoice) noexcept
{
    // Choice 0 only sets off and leaves the active constants as they were. Choice 1 makes
    // Practical active, and any other non-zero choice makes Accurate active.
    clipperModel.off = clipperChoice == 0;

    if (! clipperModel.off)
        setClipperMode (clipperModel, clipperChoice != 1);
}

void ClipperStage::prepare (int steps, float gain) noexcept { resetRampTo (driveGain, steps, gain); }

void ClipperStage::retime (int engineSteps) noexcept { retimeKeepingValue (driveGain, engineSteps); }

bool ClipperStage::driveGainRestsAt (float target) const noexcept
{
    // This is an exact float comparison, so it is true only after the ramp has finished on exactly
    // target.
    return ! driveGain.isSmoothing() && driveGain.getCurrentValue() == target;
}

void ClipperStage::process (juce::dsp::AudioBlock<float>& block, int numSamples, int numChannels,
                            float driveGainTarget) noexcept
{
    const int n = numSamples;
    // The caller's channel count is capped by the block's own count, so a larger numChannels never
    // reads past the block.
    const int channels = std::min (numChannels, (int) block.getNumChannels());

    if (channels <= 0 || n <= 0)
        return;

    driveGain.setTargetValue (driveGainTarget);

    // The multiply is skipped only when the gain is at unity both now and at its target. A ramp
    // that ends at 1 still runs until it arrives.
    if (driveGain.getCurrentValue() != 1.0f || driveGain.getTargetValue() != 1.0f)
    {
        float* first = block.getChannelPointer (0);
        // The drive gain is applied to at most the first two channels of the block.
        float* second = channels >= 2 ? block.getChannelPointer (1) : nullptr;

        if (! driveGain.isSmoothing())
        {
            const float g = driveGain.getTargetValue();
            juce::FloatVectorOperations::multiply (first, g, n);
            if (second != nullptr)
                juce::FloatVectorOperations::multiply (second, g, n);
        }
        else
        {
            for (int t = 0; t < n; ++t)
            {
                // Each sample index takes one gain step that is shared by both channels, so left
                // and right stay on the same ramp.
                const float g = driveGain.getNextValue();
                first[t] *= g;
                if (second != nullptr)
                    second[t] *= g;
            }
        }
    }

    if (clipperModel.off)
        return;

    // The cache supplies the curve that matches the present constants of clipperModel.
    const auto& curve = curves.curveFor (clipperModel);
    float largest[2] = { 0.0f, 0.0f };

    if (channels == 2)
    {
        curve.processPair (block.getChannelPointer (0), block.getChannelPointer (1), n, largest[0], largest[1]);
    }
    else
    {
        for (int c = 0; c < channels; ++c)
        {
            // Channel 0 reports into the left slot, and every other channel shares the second
            // slot, which keeps the largest value.
            float& group = largest[c == 0 ? 0 : 1];
            group = std::max (group, curve.processBlock (block.getChannelPointer ((size_t) c), n));
        }
    }

    // The stored peaks are only ever raised here; lowering them is left to whoever takes them
    // through reduction().
    for (size_t g = 0; g < 2; ++g)
        if (largest[g] > largestReduction[g].load (std::memory_order_relaxed))
            largestReduction[g].store (largest[g], std::memory_order_relaxed);
}
} // namespace klv2850
