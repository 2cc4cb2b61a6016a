#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace vantrelhost
{
struct AudioFileData
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** Reads a WAV file into float samples. Returns false and sets error on failure. */
bool readWav (const juce::File& file, AudioFileData& data, juce::String& error);

/** Writes 32-bit float WAV, so what the plug-in produced is kept exactly. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, juce::String& error);

/** Peak and RMS of all channels in dBFS (-200 for silence). */
struct Levels
{
    double peakDb = -200.0;
    double rmsDb = -200.0;
};

Levels measureLevels (const juce::AudioBuffer<float>& samples);
} // namespace vantrelhost
