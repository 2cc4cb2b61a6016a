/*
 * Converts float parameter values to display text and typed text back to values.
 * formatParameterValue picks the wording by form: q trims formatQ's four decimals, off shows "OFF"
 * for values under 0.005, and the rest go through formatNumber's unit-dependent decimals. A
 * non-empty unit is always appended after one space.
 */
#include "core/parameters/ParameterText.h"

#include <cmath>

namespace klv2850
{
namespace
{
juce::String formatQ (float value)
{
    auto text = juce::String (value, 4);

    // Zeros are stripped only after a point, so "1000" stays intact. For example, 0.7 gives
    // "0.7000" then "0.7", and 2 gives "2.0000", "2.", then "2".
    if (text.containsChar ('.'))
    {
        while (text.endsWithChar ('0'))
            text = text.dropLastCharacters (1);

        if (text.endsWithChar ('.'))
            text = text.dropLastCharacters (1);
    }

    return text;
}

juce::String formatNumber (float value, const juce::String& unit)
{
    if (unit == "Hz")
    {
        // For example, 5.123 gives "5.12", 45.67 gives "45.7" and 1234.5 rounds to "1235". NaN
        // fails both comparisons and reaches the last return, where non-finite values skip the
        // int64 cast.
        if (value < 10.0f)
            return juce::String (value, 2);

        if (value < 100.0f)
            return juce::String (value, 1);

        // juce::String (value, 0) would print every significant digit.
        return std::isfinite (value) ? juce::String ((juce::int64) std::round ((double) value)) : juce::String (value);
    }

    return juce::String (value, 2);
}
} // namespace

juce::String formatParameterValue (float value, const juce::String& unit, ValueTextForm form)
{
    if (form == ValueTextForm::q)
        return unit.isEmpty() ? formatQ (value) : formatQ (value) + " " + unit;

    // The test is on the raw value, so 0.004 shows "OFF" while 0.005 prints as "0.01" plus any
    // unit.
    if (form == ValueTextForm::off && value < 0.005f)
        return "OFF";

    const auto number = formatNumber (value, unit);
    return unit.isEmpty() ? number : number + " " + unit;
}

float parseParameterText (const juce::String& text, float offValue)
{
    const auto trimmed = text.trim();

    if (trimmed.equalsIgnoreCase ("off"))
        return offValue;

    return trimmed.getFloatValue();
}
} // namespace klv2850
