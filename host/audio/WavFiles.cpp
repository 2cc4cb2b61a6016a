/*
 * Reads and writes WAV files through the framework's WavAudioFormat and measures the peak and RMS
 * levels of a float buffer. Writes always use 32-bit samples at the given rate.
 */
#include "host/audio/WavFiles.h"

namespace vantrelhost
{
bool readWav (const juce::File& file, AudioFileData& data, juce::String& error)
{
    juce::WavAudioFormat format;
    // The reader takes ownership of the stream, and the stream is deleted as well if opening
    // fails.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
    {
        error = "cannot read WAV file " + file.getFullPathName();
        return false;
    }

    const auto length = (int) reader->lengthInSamples;
    data.sampleRate = reader->sampleRate;
    data.samples.setSize ((int) reader->numChannels, length);
    reader->read (&data.samples, 0, length, 0, true, true);
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, juce::String& error)
{
    // Deleted first because the framework's file output stream appends to an existing file.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot create a WAV writer for " + file.getFullPathName();
        return false;
    }

    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

Levels measureLevels (const juce::AudioBuffer<float>& samples)
{
    double peak = 0.0, sumSquares = 0.0;
    const auto count = (double) samples.getNumSamples() * samples.getNumChannels();

    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        for (int i = 0; i < samples.getNumSamples(); ++i)
        {
            const auto s = (double) samples.getSample (ch, i);
            peak = std::max (peak, std::abs (s));
            sumSquares += s * s;
        }

    // Silence, like an empty buffer, reports -200 dB instead of minus infinity.
    auto toDb = [] (double v) { return v > 0.0 ? 20.0 * std::log10 (v) : -200.0; };
    // RMS is taken over all channels together: a full-scale sine gives a peak of 0 dB and an RMS
    // of about -3 dB.
    return { toDb (peak), toDb (count > 0 ? std::sqrt (sumSquares / count) : 0.0) };
}
} // namespace vantrelhost
