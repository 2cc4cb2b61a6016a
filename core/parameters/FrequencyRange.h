#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace klv2850
{
/** Where a frequency control's "off" value sits on the host's 0..1 scale. */
enum class FrequencyOff
{
    none,   ///< no off value: the corner list spans the whole scale
    bottom, ///< off at 0 (the high-pass filter, off value 0 Hz)
    top     ///< off at 1 (the low-pass filter, off value 24000 Hz)
};

/** Snaps a frequency: 0.01 below 10, 0.1 below 100, whole numbers from 100 on (halves away from zero). */
float roundFrequency (float value) noexcept;

/** Piecewise-logarithmic position (0..1) of a frequency on a corner list. */
double frequencyToProportion (double value, const std::vector<double>& corners, FrequencyOff off,
                              double offValue) noexcept;

/** Frequency at a 0..1 position of a corner list. */
double proportionToFrequency (double proportion, const std::vector<double>& corners, FrequencyOff off,
                              double offValue) noexcept;

/** A corner-list range from start to end, mapped piecewise logarithmically and snapped by roundFrequency. */
juce::NormalisableRange<float> makeFrequencyRange (float start, float end, std::vector<double> corners, double offValue,
                                                   FrequencyOff off);
} // namespace klv2850
