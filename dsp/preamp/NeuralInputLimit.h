#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace klv2850
{
/** The largest magnitude the neural engines are handed: 8, 18 dB above full scale and over three times the
    clipper's highest ceiling, far past anything the preamplifier's models were shaped on. Their level
    detectors square what they are given and forget it with a time constant of 85 ms, so one sample far
    beyond this (a click, garbage from a host), or the ringing the oversampler makes of it, would hold the
    models' sound off its course for over a second; at the limit it is forgotten within tens of milliseconds. */
inline constexpr float neuralInputLimit = 8.0f;

/** The samples a neural engine is handed: source itself when every sample lies within +-neuralInputLimit,
    otherwise a copy in scratch with the samples beyond it set to the limit (source and scratch may be the
    same). Audio thread. */
inline const float* limitNeuralInput (const float* source, float* scratch, int numSamples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (source, numSamples);

    if (range.getStart() >= -neuralInputLimit && range.getEnd() <= neuralInputLimit)
        return source;

    for (int i = 0; i < numSamples; ++i)
        scratch[i] = std::clamp (source[i], -neuralInputLimit, neuralInputLimit);

    return scratch;
}
} // namespace klv2850
