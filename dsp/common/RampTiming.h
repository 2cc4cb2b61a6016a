#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace klv2850
{
/** Gives a ramp a new length without a jump: it restarts from its present value toward its target. */
template <typename Value>
void retimeKeepingValue (juce::SmoothedValue<Value>& ramp, int steps) noexcept
{
    const auto current = ramp.getCurrentValue();
    const auto target = ramp.getTargetValue();
    ramp.reset (steps);
    ramp.setCurrentAndTargetValue (current);
    ramp.setTargetValue (target);
}

/** Gives a ramp a new length and puts it at a value, settled. */
template <typename Value>
void resetRampTo (juce::SmoothedValue<Value>& ramp, int steps, Value value) noexcept
{
    ramp.reset (steps);
    ramp.setCurrentAndTargetValue (value);
}
} // namespace klv2850
