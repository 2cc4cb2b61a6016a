#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <nlohmann/json.hpp>

namespace testsupport
{
/** Runs the project's vantrel-host on the built bundle, as a separate process. */
struct HostRun
{
    int exitCode = -1;
    std::string output;

    /** The output parsed as JSON (null when it is not JSON). */
    nlohmann::json json() const;
};

/** Runs "vantrel-host COMMAND BUNDLE args...". */
HostRun runHost (const juce::String& command, const juce::StringArray& args = {});

/** Runs "vantrel-host COMMAND BUNDLE args..." on a private X server with a screen large enough for the
    largest editor window (for the snapshot command). */
HostRun runHostOnLargeScreen (const juce::String& command, const juce::StringArray& args = {});

/** A scratch folder for one test, removed when it goes out of scope. */
struct ScratchFolder
{
    ScratchFolder();
    ~ScratchFolder();
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate);
juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate = nullptr);
} // namespace testsupport
