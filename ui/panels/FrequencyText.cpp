/*
 * Reads the text typed into the equaliser's frequency knobs, whose current limits the panel passes
 * in, and returns hertz.
 */
#include "ui/panels/FrequencyText.h"

#include <cmath>

namespace klv2850
{
float parseFrequencyText (const juce::String& text, float minimum, float maximum)
{
    const auto trimmed = text.trim();
    auto v = trimmed.getFloatValue();

    // Text that reads as NaN counts as 0.
    if (std::isnan (v))
        v = 0.0f;

    if (trimmed.containsAnyOf ("kK"))
        return v * 1000.0f;

    const auto top = juce::jmax (minimum, maximum);
    const auto asKilohertz = v * 1000.0f;

    if (v < minimum && asKilohertz >= minimum && asKilohertz <= top)
        return asKilohertz;

    return v;
}
} // namespace klv2850
