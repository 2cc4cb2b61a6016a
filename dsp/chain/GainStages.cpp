// The chain's gain stages, each ramping toward the target the processor's routing last wrote: the input
// gain (trim and reference calibration), the unity compensation and the output trim. A stage resting at
// unity skips its pass where it stands (see applyRampedGain).
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
void ChannelStripChain::rampGain (juce::SmoothedValue<float>& ramp, float target,
                                  juce::AudioBuffer<float>& chunk) noexcept
{
    ramp.setTargetValue (target);
    ramp.applyGain (chunk, chunk.getNumSamples());
}
} // namespace klv2850
