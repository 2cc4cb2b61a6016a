#pragma once

#include <juce_core/juce_core.h>

namespace klv2850
{
/** How a float parameter prints its value. */
enum class ValueTextForm
{
    plain, ///< decimals by unit ("Hz": 2, 1 or 0 by magnitude; otherwise 2), then the unit
    q,     ///< 4 decimals with trailing zeros and point removed, no unit
    off    ///< "OFF" below 0.005, otherwise plain
};

/** The text a float parameter shows for a value. */
juce::String formatParameterValue (float value, const juce::String& unit, ValueTextForm form);

/** The value typed as text: "off" (any case, surrounding white space ignored) is offValue (0 for every
    parameter but the low-pass filters, whose off position is the top of their range), otherwise the
    number at the start of the text (0 when there is none). May be non-finite ("nan", "inf", "1e999");
    callers treat such a result as unparsable. */
float parseParameterText (const juce::String& text, float offValue = 0.0f);
} // namespace klv2850
