#pragma once

#include "host/CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

namespace vantrelhost
{
class HostedPlugin;

/** Each command returns the process exit code: 0 on success, 1 on any failure. */
int runInfo (const CommandLine&);
int runRender (const CommandLine&);
int runStateSave (const CommandLine&);
int runStateLoad (const CommandLine&);
int runGenerate (const CommandLine&);
int runSnapshot (const CommandLine&);
int runEditorExercise (const CommandLine&);
int runEditorCost (const CommandLine&);

/** Every parameter: index, ID, name, label, steps, flags, default and current value with their texts. */
nlohmann::json describeParameters (juce::AudioPluginInstance&);

/** Buses, latency, precision and other answers of the instance. */
nlohmann::json describeInstance (HostedPlugin&);

/** Applies the command's --state-in file and --set options. */
bool applyStateAndSettings (HostedPlugin&, const CommandLine&, juce::String& error);

/** Prints an error to stderr and returns 1. */
int fail (const juce::String& message);
} // namespace vantrelhost
