/*
 * Writes a stereo test WAV: an exponential sine sweep from 20 Hz to 20 kHz at about 0.25 of full
 * scale, with noise added and the right channel at 0.8 of the left. The sample rate and length
 * come from the options.
 */
#include "host/audio/WavFiles.h"
#include "host/commands/Commands.h"

#include <iostream>

namespace vantrelhost
{
int runGenerate (const CommandLine& command)
{
    if (command.positional.size() < 2)
        return fail ("usage: generate OUT.wav [--rate R] [--seconds S]");

    const auto rate = command.getOption ("--rate", "48000").getDoubleValue();
    const auto seconds = command.getOption ("--seconds", "3").getDoubleValue();

    if (rate <= 0.0 || seconds <= 0.0)
        return fail ("the rate and the length must be positive");

    // A logarithmic sweep from 20 Hz to 20 kHz at -12 dBFS with a little noise, the right channel
    // slightly quieter, so both sides and the whole band are exercised.
    const auto length = (int) (rate * seconds);
    juce::AudioBuffer<float> samples (2, length);
    juce::Random random (2850);
    // k is ln(1000), about 6.908, so the frequency f0·exp(k·t/seconds) starts at 20 Hz and reaches
    // 20 kHz at the end of the file.
    const auto f0 = 20.0, f1 = 20000.0, k = std::log (f1 / f0);
    const auto amplitude = std::pow (10.0, -12.0 / 20.0);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        // This is the integral of that frequency, which keeps the phase continuous from sample to
        // sample.
        const auto phase = juce::MathConstants<double>::twoPi * f0 * seconds / k * (std::exp (k * t / seconds) - 1.0);
        // One noise value per sample goes to both channels, so the noise is the same on each side.
        const auto noise = 0.01 * (2.0 * random.nextDouble() - 1.0);
        samples.setSample (0, i, (float) (amplitude * std::sin (phase) + noise));
        samples.setSample (1, i, (float) (0.8 * amplitude * std::sin (phase) + noise));
    }

    juce::String error;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (command.positional[1]);

    if (! writeWav (file, samples, rate, error))
        return fail (error);

    std::cout << "Generated " << file.getFullPathName() << std::endl;
    return 0;
}
} // namespace vantrelhost
