/*
 * Sets a slider's double-click and alt-click value from an APVTS parameter's default, mapped to
 * the parameter's range.
 */
#include "ui/controls/knob/DoubleClickDefault.h"

namespace klv2850
{
void setDoubleClickDefault (juce::Slider& slider, juce::AudioProcessorValueTreeState& state,
                            const juce::String& parameterID)
{
    auto* parameter = state.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    // Clamping keeps the mapped value within the range.
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
    const auto value = parameter->getNormalisableRange().convertFrom0to1 (normalised);
    slider.setDoubleClickReturnValue (true, (double) value, juce::ModifierKeys::altModifier);
}
} // namespace klv2850
