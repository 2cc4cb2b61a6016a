#pragma once

#include "core/FrequencyRange.h"
#include "core/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace klv2850
{
/** A float parameter with the plug-in's value text and text parsing. Text that parses to a
    non-finite number is treated as unparsable: the parameter keeps its current value. Typing "off"
    gives offTextValue. */
class VantrelFloatParameter final : public juce::AudioParameterFloat
{
public:
    VantrelFloatParameter (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
                           float defaultValue, const juce::String& unit, ValueTextForm form, bool isMeta = false,
                           float offTextValue = 0.0f);

    float getValueForText (const juce::String& text) const override;

    const juce::String unit;
    const ValueTextForm form;
    const float offTextValue;
};

/** One of the fourteen equaliser parameter records, added once per equaliser set. */
struct EqParameterSpec
{
    enum class Kind
    {
        frequency,
        linear,
        toggle
    };

    const char* id;
    const char* name;
    Kind kind;
    float start;
    float end;
    float defaultValue;
    const char* unit;
    std::vector<double> corners; ///< frequency kind only
    FrequencyOff off = FrequencyOff::none;
    double offValue = 0.0;
};

/** The fourteen equaliser specs, in host order. */
const std::vector<EqParameterSpec>& getEqParameterSpecs();

/** Adds one spec to the layout: as the first set (ID and name as given), or as the second set
    (ID + "B", name + " (R)"). */
void addEqParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const EqParameterSpec& spec,
                     bool secondSet);

/** The 57 automatable parameters in host order, each behind a FiniteValueParameter. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace klv2850
