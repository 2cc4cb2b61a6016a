#pragma once

#include <juce_core/juce_core.h>

namespace klv2850
{
/** A frequency typed by the user, in Hz: the trimmed text read as a number v (0 when it reads as none); with a "k"
    anywhere in it (either case) v x 1000; otherwise, when v lies below minimum and v x 1000 lies within
    minimum..max (minimum, maximum), v x 1000 (so "1.2" in a 50..2500 Hz control means 1200 Hz); else v. Any thread. */
float parseFrequencyText (const juce::String& text, float minimum, float maximum);
} // namespace klv2850
