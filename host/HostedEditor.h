#pragma once

#include "HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantrelhost
{
/** Loads a module for opening its editor: stereo, at the audio feed's rate and block size, with the window
    system's errors ignored. Returns null and sets error on failure. Message thread. */
std::unique_ptr<HostedPlugin> loadForEditor (const juce::File& bundle, juce::String& error);

/** Creates the instance's editor and shows it in a window of its own at position on the screen, as a host does;
    null when the plug-in has no editor. Message thread. */
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioProcessor& instance, juce::Point<int> position = {});

/** Closes a plug-in editor as a careful host does: takes its window off the screen and lets the events that
    causes arrive before the editor is deleted (the framework's window embedding answers some of them later,
    through the message queue, and would otherwise reach a deleted window). Message thread. */
void closeEditor (juce::AudioProcessor& instance, std::unique_ptr<juce::AudioProcessorEditor>& editor);
} // namespace vantrelhost
