#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace testsupport
{
/** Uniform white noise in [-amplitude, amplitude], fixed seed. */
juce::AudioBuffer<float> makeNoise (int channels, int samples, float amplitude, juce::int64 seed = 1234);

/** A sine on every channel. */
juce::AudioBuffer<float> makeSine (int channels, int samples, double frequency, double sampleRate, float amplitude);

/** Largest absolute difference between two buffers of the same shape (infinity when shapes differ). */
double maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** Largest absolute sample-to-sample step of one channel over [start, start + length): a click detector. */
double largestStep (const juce::AudioBuffer<float>& buffer, int channel, int start, int length);

/** RMS level of one channel over a range, in dB (-300 for silence). */
double rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length);
} // namespace testsupport
