/*
 * Turns each row of the parameter table into a framework parameter (a toggle, a choice or the
 * plug-in's float type) and wraps each in a FiniteValueParameter, keeping table order. The float
 * type formats and parses value text through the shared text helpers. Typed text that parses to a
 * non-finite number leaves the value where it is.
 */
#include "core/parameters/ParameterLayout.h"

#include "core/parameters/FiniteValueParameter.h"
#include "core/parameters/ParameterTable.h"

#include <cmath>

namespace klv2850
{
// The text lambdas capture copies of unitLabel, textForm and offText, so they outlive the
// constructor's arguments.
VantrelFloatParameter::VantrelFloatParameter (const juce::ParameterID& id, const juce::String& displayName,
                                              juce::NormalisableRange<float> valueRange, float defaultValue,
                                              const juce::String& unitLabel, ValueTextForm textForm, bool isMeta,
                                              float offText)
    : juce::AudioParameterFloat (
        id, displayName, std::move (valueRange), defaultValue,
        juce::AudioParameterFloatAttributes()
            .withMeta (isMeta)
            .withStringFromValueFunction ([unitLabel, textForm] (float shown, int)
                                          { return formatParameterValue (shown, unitLabel, textForm); })
            .withValueFromStringFunction ([offText] (const juce::String& text)
                                          { return parseParameterText (text, offText); }))
    , unit (unitLabel)
    , form (textForm)
    , offTextValue (offText)
{
}

// Parses through parseParameterText directly. A non-finite result gives the position of get(), the
// current real value, so text that parses to NaN on a gain set at 3 dB returns the 0..1 position
// of 3 dB.
float VantrelFloatParameter::getValueForText (const juce::String& text) const
{
    const auto typed = parseParameterText (text, offTextValue);

    if (! std::isfinite (typed))
        return convertTo0to1 (get());

    return convertTo0to1 (typed);
}

namespace
{
juce::String displayName (const ParameterRow& row)
{
    // Only set-1 rows get the suffix, which keeps the two sets' otherwise equal names distinct.
    return juce::String (row.name) + (row.set == 1 ? ParameterIds::secondSetNameSuffix : "");
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterRow& row)
{
    const juce::ParameterID id { row.id, row.versionHint };
    const auto name = displayName (row);

    switch (row.kind)
    {
        case ParameterKind::toggle:
            // Any default above 0.5 starts on.
            return std::make_unique<juce::AudioParameterBool> (
                id, name, row.defaultValue > 0.5f, juce::AudioParameterBoolAttributes().withMeta (row.isMeta));

        case ParameterKind::choice:
        {
            juce::StringArray texts;
            for (auto* text : row.choices)
                texts.add (text);
            return std::make_unique<juce::AudioParameterChoice> (id, name, texts, (int) row.defaultValue);
        }

        case ParameterKind::number:
            return std::make_unique<VantrelFloatParameter> (
                id, name, juce::NormalisableRange<float> { row.start, row.end, 0.01f, 1.0f }, row.defaultValue,
                row.unit, row.textForm, row.isMeta);

        case ParameterKind::frequency:
        {
            // "off" typed into a filter turns it off: the low-pass filter's off position is the top of its
            // range, where 0 would be its heaviest cut.
            const auto offText = row.off == FrequencyOff::top ? (float) row.offValue : 0.0f;
            // Copies only the corners the row filled, not the list's full capacity of eight.
            const std::vector<double> corners (row.corners.begin(), row.corners.end());
            return std::make_unique<VantrelFloatParameter> (
                id, name, makeFrequencyRange (row.start, row.end, corners, row.offValue, row.off), row.defaultValue,
                row.unit, row.textForm, row.isMeta, offText);
        }
    }

    // Reached only for a kind outside the four cases; it asserts in debug builds and returns null.
    jassertfalse;
    return {};
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : parameterTable)
        layout.add (std::make_unique<FiniteValueParameter> (makeParameter (row)));

    return layout;
}
} // namespace klv2850
