#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantrelhost
{
/** Closes a plug-in editor as a careful host does: takes its window off the screen and lets the events that
    causes arrive before the editor is deleted (the framework's window embedding answers some of them later,
    through the message queue, and would otherwise reach a deleted window). Message thread. */
void closeEditor (juce::AudioProcessor& instance, std::unique_ptr<juce::AudioProcessorEditor>& editor);
} // namespace vantrelhost
