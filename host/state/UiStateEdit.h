#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vantrelhost
{
/** The editor settings a Vantrel state chunk carries as root attributes (window size, fold mode, language, the
    display settings and whether the impedance morph is offered). */
const juce::StringArray& uiStateKeys();

/** Applies "key=value" editor settings to a hosted instance the way a host's project restore would: the
    instance's state is read, the keys are set as root attributes of the plug-in's own state chunk inside the
    host's VST3 state, and the state is restored. Returns false and sets error for an unknown key, a value that
    is not a whole number or a plug-in state that is not a Vantrel chunk. Message thread. */
bool applyUiSettings (juce::AudioPluginInstance& instance, const std::vector<juce::String>& settings,
                      juce::String& error);
} // namespace vantrelhost
