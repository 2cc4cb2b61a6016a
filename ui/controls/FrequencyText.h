#pragma once

#include <juce_core/juce_core.h>

namespace klv2850
{
/** A frequency typed into a knob's value editor, in Hz. The trimmed text is read as a number (text after it is
    ignored); a "k" anywhere (either case) multiplies it by 1000, and so does a number below minimumHz whose
    thousandfold lies within minimumHz..maximumHz (so "2.5" on a knob starting at 1500 Hz means 2.5 kHz). The
    result is not clamped: the knob's range does that. Any thread. */
double parseFrequencyText (const juce::String& text, double minimumHz, double maximumHz);
} // namespace klv2850
