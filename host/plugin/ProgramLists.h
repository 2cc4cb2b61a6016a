#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

namespace vantrelhost
{
/** The program lists a VST3 instance offers through its unit information (IUnitInfo), each with its
    name and the names of its programs, as a host's program menu would show them. Empty when the
    instance offers none. */
nlohmann::json describeProgramLists (juce::AudioPluginInstance& instance);
} // namespace vantrelhost
