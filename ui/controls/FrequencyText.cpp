#include "ui/controls/FrequencyText.h"

namespace klv2850
{
double parseFrequencyText (const juce::String& text, double minimumHz, double maximumHz)
{
    const auto trimmed = text.trim();
    const auto v = trimmed.getDoubleValue();

    if (trimmed.containsIgnoreCase ("k"))
        return v * 1000.0;

    // A bare "2.5" on a knob that starts in the kilohertz means 2.5 kHz.
    if (v < minimumHz && v * 1000.0 >= minimumHz && v * 1000.0 <= maximumHz)
        return v * 1000.0;

    return v;
}
} // namespace klv2850
