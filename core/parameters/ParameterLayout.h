#pragma once

#include "core/parameters/FrequencyRange.h"
#include "core/parameters/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace klv2850
{
/** A float parameter with the plug-in's value text and text parsing. Text that parses to a
    non-finite number is treated as unparsable: the parameter keeps its current value. Typing "off"
    gives offTextValue. */
class VantrelFloatParameter final : public juce::AudioParameterFloat
{
public:
    VantrelFloatParameter (const juce::ParameterID& id, const juce::String& name, juce::NormalisableRange<float> range,
                           float defaultValue, const juce::String& unit, ValueTextForm form, bool isMeta = false,
                           float offTextValue = 0.0f);

    float getValueForText (const juce::String& text) const override;

    const juce::String unit;
    const ValueTextForm form;
    const float offTextValue;
};

/** The automatable parameters of the parameter table in host order, each behind a FiniteValueParameter. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace klv2850
