#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** Makes a double-click (and an alt-click) on slider return it to the default of parameter parameterID,
    converted to the parameter's range. Nothing happens when the parameter does not exist. Message thread. */
void setDoubleClickDefault (juce::Slider& slider, juce::AudioProcessorValueTreeState& state,
                            const juce::String& parameterID);
} // namespace klv2850
