#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantrelhost
{
/** One instance of a VST3 module, created through JUCE's VST3 hosting exactly as a DAW creates it. */
class HostedPlugin
{
public:
    /** Loads the first audio effect class of the bundle. Returns null and sets error on failure.
        Must be called on the message thread. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate, int blockSize,
                                               juce::String& error);

    juce::AudioPluginInstance& getInstance() { return *instance; }
    const juce::PluginDescription& getDescription() const { return description; }

    /** Asks for mono or stereo in and out. Returns false when the plug-in refuses. */
    bool setChannels (int numChannels) { return setLayout (numChannels, numChannels); }

    /** Asks for a main input and output of the given channel counts (1 mono, 2 stereo, 6 for 5.1). */
    bool setLayout (int inputChannels, int outputChannels);

    /** Finds a parameter by display name, by VST3 parameter ID, or by the text ID from which a
        JUCE-built module derives its VST3 parameter IDs. */
    juce::AudioProcessorParameter* findParameter (const juce::String& key) const;

    /** Applies "key=value": value is typed text, handed to the plug-in's own text parsing.
        "key:=0.25" sets the normalised value directly, exactly as given ("nan", "inf", 1.5, ...). */
    bool applySetting (const juce::String& setting, juce::String& error);

    /** Lets queued parameter changes reach the audio processor by running one silent block. */
    void flushParameterChanges();

    /** The VST3 parameter ID that a JUCE-built module derives from a text ID. */
    static juce::String vst3IdForTextId (const juce::String& textId);

    /** The host's ID of a parameter: its VST3 parameter ID as text. */
    static juce::String getParameterId (const juce::AudioProcessorParameter& parameter);

private:
    HostedPlugin() = default;

    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double preparedRate = 48000.0;
    int preparedBlock = 512;
};
} // namespace vantrelhost
