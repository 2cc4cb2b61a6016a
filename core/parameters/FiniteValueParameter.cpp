/*
 * Forwards each query to the wrapped framework parameter through their common base and screens
 * values on their way in. setValue drops NaN and infinity and clamps the rest to 0..1, so 1.3 is
 * stored as 1 and -0.2 as 0. The constructor gives the outer parameter the wrapped one's ID,
 * version hint, name and attributes, so hosts see one identity while the wrapped parameter keeps
 * the value.
 */
#include "core/parameters/FiniteValueParameter.h"

#include <cmath>

namespace klv2850
{
namespace
{
// Carries over the label, the category and the meta, automatable and inverted flags, so the outer
// parameter reports what the wrapped one does.
juce::AudioProcessorParameterWithIDAttributes attributesOf (const juce::RangedAudioParameter& parameter)
{
    return juce::AudioProcessorParameterWithIDAttributes()
        .withLabel (parameter.label)
        .withCategory (parameter.category)
        .withMeta (parameter.isMetaParameter())
        .withAutomatable (parameter.isAutomatable())
        .withInverted (parameter.isOrientationInverted());
}
} // namespace

// Bases initialise before members, so the base reads parameter before wrapped moves it out.
FiniteValueParameter::FiniteValueParameter (std::unique_ptr<juce::RangedAudioParameter> parameter)
    : juce::RangedAudioParameter (juce::ParameterID { parameter->paramID, parameter->getVersionHint() },
                                  parameter->name, attributesOf (*parameter))
    , wrapped (std::move (parameter))
{
}

const juce::NormalisableRange<float>& FiniteValueParameter::getNormalisableRange() const
{
    return wrapped->getNormalisableRange();
}

float FiniteValueParameter::getValue() const { return held().getValue(); }

void FiniteValueParameter::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    held().setValue (juce::jlimit (0.0f, 1.0f, newValue));
}

float FiniteValueParameter::getDefaultValue() const { return held().getDefaultValue(); }

int FiniteValueParameter::getNumSteps() const { return held().getNumSteps(); }

bool FiniteValueParameter::isDiscrete() const { return held().isDiscrete(); }

bool FiniteValueParameter::isBoolean() const { return held().isBoolean(); }

juce::String FiniteValueParameter::getText (float normalisedValue, int maximumStringLength) const
{
    // A host may ask for the text of any value it holds; a non-finite one reads as the value kept.
    return held().getText (std::isfinite (normalisedValue) ? normalisedValue : getValue(), maximumStringLength);
}

float FiniteValueParameter::getValueForText (const juce::String& text) const { return held().getValueForText (text); }

juce::StringArray FiniteValueParameter::getAllValueStrings() const { return held().getAllValueStrings(); }
} // namespace klv2850
