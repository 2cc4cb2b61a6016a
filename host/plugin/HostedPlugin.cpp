/*
 * Wraps the framework's VST3 hosting. load creates an instance of the bundle's first class and
 * remembers the sample rate and block size. The parameter helpers find parameters by name or ID
 * and set them as a host would. flushParameterChanges prepares the instance again and runs one
 * silent block with the stored settings, then lets the message loop run briefly.
 */
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/ModuleBinary.h"

namespace vantrelhost
{
std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRate, int blockSize,
                                                  juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
#if JUCE_WINDOWS
    // The framework's hosting on Windows opens the module file itself, not the bundle folder around it.
    format.findAllTypesForFile (types, findModuleBinary (bundle).getFullPathName());
#else
    format.findAllTypesForFile (types, bundle.getFullPathName());
#endif

    if (types.isEmpty())
    {
        error = "no VST3 class found in " + bundle.getFullPathName();
        return nullptr;
    }

    std::unique_ptr<HostedPlugin> plugin (new HostedPlugin());
    // Only the first class found is hosted when the module holds several.
    plugin->description = *types.getFirst();
    plugin->instance = format.createInstanceFromDescription (plugin->description, sampleRate, blockSize, error);

    if (plugin->instance == nullptr)
    {
        // The framework can fail without filling error, so a fallback message is set.
        if (error.isEmpty())
            error = "could not create an instance of " + plugin->description.name;

        return nullptr;
    }

    // Stored for flushParameterChanges, which prepares the instance again with them.
    plugin->preparedRate = sampleRate;
    plugin->preparedBlock = blockSize;
    return plugin;
}

bool HostedPlugin::setLayout (int inputChannels, int outputChannels)
{
    // Each count becomes the framework's canonical set for it (1 gives mono, 2 stereo). The
    // instance gets one input and one output bus and may refuse the layout, in which case this
    // returns false.
    auto setFor = [] (int channels) { return juce::AudioChannelSet::canonicalChannelSet (channels); };

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (setFor (inputChannels));
    layout.outputBuses.add (setFor (outputChannels));
    return instance->setBusesLayout (layout);
}

// Example of the masking: a hash of 0x80000001 becomes 1, so the result is always a non-negative
// decimal string.
juce::String HostedPlugin::vst3IdForTextId (const juce::String& textId)
{
    // JUCE numbers a parameter by the hash of its text ID with the top bit cleared.
    return juce::String ((juce::uint32) textId.hashCode() & 0x7fffffffu);
}

juce::String HostedPlugin::getParameterId (const juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    // Parameters that are not hosted ones fall back to their index as text.
    return juce::String (parameter.getParameterIndex());
}

// Three passes: by name, then by ID, then by the ID derived from a text ID. Within each pass the
// first parameter in the list wins, so a duplicate name hides the later ones.
juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& key) const
{
    const auto& params = instance->getParameters();

    for (auto* p : params)
        if (p->getName (1024) == key)
            return p;

    for (auto* p : params)
        if (getParameterId (*p) == key)
            return p;

    const auto derived = vst3IdForTextId (key);

    for (auto* p : params)
        if (getParameterId (*p) == derived)
            return p;

    return nullptr;
}

bool HostedPlugin::applySetting (const juce::String& setting, juce::String& error)
{
    // A ":=" anywhere selects the normalised form, and the setting is split at its first ":=".
    // Example: "gain:=0.25" gives key "gain" and the value 0.25, while "gain=-6 dB" gives key
    // "gain" and text for the plug-in to parse.
    const auto normalised = setting.contains (":=");
    const auto separator = normalised ? ":=" : "=";
    const auto key = setting.upToFirstOccurrenceOf (separator, false, false).trim();
    const auto text = setting.fromFirstOccurrenceOf (separator, false, false).trim();

    if (! setting.contains (separator) || key.isEmpty())
    {
        error = "expected key=value, got \"" + setting + "\"";
        return false;
    }

    auto* parameter = findParameter (key);

    if (parameter == nullptr)
    {
        error = "no parameter \"" + key + "\"";
        return false;
    }

    // A normalised value goes to the plug-in as given, as a host's automation or controller may send it (NaN,
    // infinities and values outside 0..1 included); typed text is the plug-in's own to parse.
    const auto value = normalised ? text.getFloatValue() : juce::jlimit (0.0f, 1.0f, parameter->getValueForText (text));
    // The gesture brackets the change the way a user's drag or a controller would.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
    return true;
}

void HostedPlugin::flushParameterChanges()
{
    const auto channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::MidiBuffer midi;

    // The instance is prepared again with the stored rate and block size, then processes one block
    // of silence with at least one channel and no MIDI.
    instance->prepareToPlay (preparedRate, preparedBlock);

    // The buffer type must match the precision the instance processes in.
    if (instance->isUsingDoublePrecision())
    {
        juce::AudioBuffer<double> silence (juce::jmax (channels, 1), preparedBlock);
        silence.clear();
        instance->processBlock (silence, midi);
    }
    else
    {
        juce::AudioBuffer<float> silence (juce::jmax (channels, 1), preparedBlock);
        silence.clear();
        instance->processBlock (silence, midi);
    }

    instance->releaseResources();

    // Work a plug-in defers to the message thread (as a DAW's message loop would run it).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace vantrelhost
