#pragma once

#include "dsp/common/RampTiming.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace klv2850
{
/** A choice value taken to the nearest whole number (halves away from zero) and clamped. */
inline int nearestChoice (float value, int lowest, int highest) noexcept
{
    const auto n = (int) std::round (value); // std::round rounds halves away from zero
    return juce::jlimit (lowest, highest, n);
}

/** The neural engines' dilation scale for a raw "oversample" value: the oversampling factor times the host
    rate's multiple (1, 2 or 4) of its base rate, at most 8. */
inline int dilationScaleFor (float oversampleValue, int hostRateMultiple) noexcept
{
    const int factor = 1 << nearestChoice (oversampleValue, 0, 2);
    return std::min (factor * hostRateMultiple, 8);
}

/** The oversampler a raw "oversample" value selects (0 none, 1 2x, 2 4x) after the cap that keeps the factor
    times the host rate's multiple (1, 2 or 4) of its base rate at most 8. */
inline int effectiveOversamplingChoice (float oversampleValue, int hostRateMultiple) noexcept
{
    const int scale = dilationScaleFor (oversampleValue, hostRateMultiple);
    const int effective = std::max (scale / hostRateMultiple, 1);
    return effective == 2 ? 1 : (effective >= 4 ? 2 : 0);
}

/** The largest "oversample" value; prepare makes ready what it needs, so switching to it needs nothing new. */
constexpr float kLargestOversampleChoice = 2.0f;

/** 10^(dB/20) in single precision, 0 at or below -100 dB. */
inline float decibelsToGain (float db) noexcept { return db <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * db); }
} // namespace klv2850
