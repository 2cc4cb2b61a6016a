/*
 * Runs a background thread that plays a fixed chord with seeded noise through the plug-in instance
 * in blocks paced to real time. The constructor prepares the instance before starting the thread.
 * The destructor stops and joins the thread before releasing the instance, so processBlock never
 * overlaps either call. Each processed block is scanned for NaN or infinite samples. The counters
 * are atomics so other threads can read them.
 */
#include "host/audio/AudioFeed.h"

#include <cmath>

namespace vantrelhost
{
AudioFeed::AudioFeed (juce::AudioPluginInstance& instanceToFeed)
    : instance (instanceToFeed)
{
    instance.prepareToPlay (sampleRate, blockSize);
    thread = std::thread ([this] { run(); });
}

AudioFeed::~AudioFeed()
{
    stop = true;
    thread.join();
    instance.releaseResources();
}

void AudioFeed::run()
{
    const auto channels = juce::jmax (1, instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (2850);
    const double frequencies[] = { 110.0, 220.0, 277.18, 329.63, 880.0 };
    const auto blockSeconds = blockSize / sampleRate;
    auto due = juce::Time::getMillisecondCounterHiRes();
    long long position = 0;

    while (! stop)
    {
        for (int i = 0; i < blockSize; ++i, ++position)
        {
            const auto t = (double) position / sampleRate;
            double sample = 0.0;

            for (const auto f : frequencies)
                sample += 0.05 * std::sin (juce::MathConstants<double>::twoPi * f * t);

            const auto noise = 0.02 * (2.0 * random.nextDouble() - 1.0);

            for (int ch = 0; ch < channels; ++ch)
                buffer.setSample (ch, i, (float) (sample * (ch == 0 ? 1.0 : 0.85) + noise));
        }

        instance.processBlock (buffer, midi);
        midi.clear();

        // Checks the plug-in's output; once set, the flag is never cleared.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    nonFinite = true;

        ++blocks;

        // When the loop is behind schedule it does not sleep, so it catches up.
        due += blockSeconds * 1000.0;
        const auto wait = due - juce::Time::getMillisecondCounterHiRes();

        if (wait > 0.0)
            std::this_thread::sleep_for (std::chrono::microseconds ((long long) (wait * 1000.0)));
    }
}
} // namespace vantrelhost
