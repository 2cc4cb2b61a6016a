#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

namespace vantrelhost
{
/** A host's audio thread: plays a steady programme-like signal (a chord with some noise at about -18 dBFS) through
    an instance in real time, so meters, analyser and gain reduction have something to show. Prepares the instance
    when it starts and releases it when it stops. */
class AudioFeed
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit AudioFeed (juce::AudioPluginInstance& instanceToFeed);
    ~AudioFeed();

    /** Blocks played so far. Any thread. */
    int blocksPlayed() const { return blocks.load(); }

    /** Whether any block came back with a sample that is not a finite number. Any thread. */
    bool producedNonFinite() const { return nonFinite.load(); }

private:
    void run();

    juce::AudioPluginInstance& instance;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> nonFinite { false };
    std::thread thread;
};
} // namespace vantrelhost
