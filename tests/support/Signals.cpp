/*
 * Builds test signals and measures output buffers sample by sample in double precision. The
 * generators fill every channel. The measurements read one channel over the half-open range
 * [start, start + length), which callers must keep inside the buffer.
 */
#include "tests/support/Signals.h"

#include <cmath>
#include <limits>

namespace testsupport
{
juce::AudioBuffer<float> makeNoise (int channels, int samples, float amplitude, juce::int64 seed)
{
    // Seeding makes the noise the same on every run. Channels draw in turn from one sequence, so
    // their contents differ.
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

juce::AudioBuffer<float> makeSine (int channels, int samples, double frequency, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int i = 0; i < samples; ++i)
    {
        // The phase comes from the sample index, not from an accumulator, so it does not drift.
        // For example, 1000 Hz at 48000 Hz repeats every 48 samples.
        const auto s =
            amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);

        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, s);
    }

    return buffer;
}

double maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Buffers of different shapes give infinity, so no tolerance can pass.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<double>::infinity();

    double worst = 0.0;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs ((double) a.getSample (ch, i) - (double) b.getSample (ch, i)));

    return worst;
}

double largestStep (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double largest = 0.0;

    // Starting at max(start, 1) skips sample 0, which has no predecessor. A range beginning at 0
    // therefore checks one step fewer.
    for (int i = std::max (start, 1); i < start + length; ++i)
        largest = std::max (
            largest, std::abs ((double) buffer.getSample (channel, i) - (double) buffer.getSample (channel, i - 1)));

    return largest;
}

double rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;

    for (int i = start; i < start + length; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    // A zero length divides by 1 over an empty sum, giving silence.
    const auto rms = std::sqrt (sum / std::max (length, 1));
    // Silence reads -300 dB rather than log10(0), which is minus infinity.
    return rms > 0.0 ? 20.0 * std::log10 (rms) : -300.0;
}
} // namespace testsupport
