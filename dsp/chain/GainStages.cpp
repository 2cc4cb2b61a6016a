// The chain's gain stages, each ramping toward the target the processor's routing last wrote: the input
// gain (trim and reference calibration), the unity compensation and the output trim.
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
void ChannelStripChain::applyInputGain (juce::AudioBuffer<float>& chunk) noexcept
{
    inputGain.setTargetValue (inputGainTarget.load());
    inputGain.applyGain (chunk, chunk.getNumSamples());
}

void ChannelStripChain::applyUnityCompensation (juce::AudioBuffer<float>& chunk) noexcept
{
    unityCompGain.setTargetValue (unityGainTarget.load());
    unityCompGain.applyGain (chunk, chunk.getNumSamples());
}

void ChannelStripChain::applyOutputGain (juce::AudioBuffer<float>& chunk) noexcept
{
    outputGain.setTargetValue (outputGainTarget.load());
    outputGain.applyGain (chunk, chunk.getNumSamples());
}
} // namespace klv2850
