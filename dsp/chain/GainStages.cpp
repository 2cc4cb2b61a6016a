// The chain's gain stages, each ramping toward the target the processor's routing last wrote: the input
// gain (trim and reference calibration), the unity compensation and the output trim.
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
namespace
{
/** Ramps toward the target over the chunk. A ramp resting at unity with a unity target leaves the chunk as it is,
    so that case costs a comparison instead of a pass. */
void applyRampedGain (juce::SmoothedValue<float>& ramp, float target, juce::AudioBuffer<float>& chunk) noexcept
{
    if (target == 1.0f && ! ramp.isSmoothing() && ramp.getCurrentValue() == 1.0f)
        return;

    ramp.setTargetValue (target);
    ramp.applyGain (chunk, chunk.getNumSamples());
}
} // namespace

void ChannelStripChain::applyInputGain (juce::AudioBuffer<float>& chunk) noexcept
{
    applyRampedGain (inputGain, inputGainTarget.load(), chunk);
}

void ChannelStripChain::applyUnityCompensation (juce::AudioBuffer<float>& chunk) noexcept
{
    applyRampedGain (unityCompGain, unityGainTarget.load(), chunk);
}

void ChannelStripChain::applyOutputGain (juce::AudioBuffer<float>& chunk) noexcept
{
    applyRampedGain (outputGain, outputGainTarget.load(), chunk);
}
} // namespace klv2850
