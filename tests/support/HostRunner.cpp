/*
 * Starts vantrel-host as a child process on the bundle path fixed at build time and captures its
 * standard output and exit code. Around such runs it also provides scratch folders and WAV reading
 * and writing. Without those build settings every run returns the default HostRun, with exit code
 * -1 and no output.
 */
#include "tests/support/HostRunner.h"

namespace testsupport
{
// Parses with exceptions off, so output that is not JSON yields a discarded value instead of
// throwing.
nlohmann::json HostRun::json() const { return nlohmann::json::parse (output, nullptr, false); }

namespace
{
HostRun runWords (const juce::StringArray& prefix, const juce::String& command, const juce::StringArray& args)
{
#if defined(VANTREL_HOST_BINARY) && defined(VANTREL_BUNDLE_PATH)
    juce::StringArray words (prefix);
    words.addArray (juce::StringArray { VANTREL_HOST_BINARY, command, VANTREL_BUNDLE_PATH });
    words.addArray (args);

    juce::ChildProcess process;
    HostRun run;

    if (! process.start (words, juce::ChildProcess::wantStdOut))
        return run;

    // Output is read until the child closes it, then its exit is awaited for at most 120 seconds.
    run.output = process.readAllProcessOutput().toStdString();
    process.waitForProcessToFinish (120000);
    run.exitCode = (int) process.getExitCode();
    return run;
#else
    juce::ignoreUnused (prefix, command, args);
    return {};
#endif
}
} // namespace

HostRun runHost (const juce::String& command, const juce::StringArray& args) { return runWords ({}, command, args); }

HostRun runHostOnLargeScreen (const juce::String& command, const juce::StringArray& args)
{
    // -a makes xvfb-run pick a free server number, and -s passes the screen size and depth to the
    // server.
    return runWords ({ "xvfb-run", "-a", "-s", "-screen 0 2400x2400x24" }, command, args);
}

ScratchFolder::ScratchFolder()
    : folder (juce::File::createTempFile ("vantrel-scratch"))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder() { folder.deleteRecursively(); }

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    // A file output stream writes after any existing content, so the old file is removed first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
        return false;

    // Once a writer exists it owns the stream, so the pointer lets go of it; had creation failed,
    // stream would still delete it.
    stream.release();
    return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> buffer;

    // An unreadable file gives an empty buffer and leaves *sampleRate untouched.
    if (reader == nullptr)
        return buffer;

    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);

    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;

    return buffer;
}
} // namespace testsupport
