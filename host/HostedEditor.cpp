/*
 * Loads, opens and closes plug-in editors for the host commands. Loading fixes the audio feed's
 * rate and block size and requires stereo. Opening shows the editor as a bare desktop window, and
 * closing takes the window down and drains the message queue before the processor is told and the
 * editor is deleted.
 */
#include "HostedEditor.h"

#include "AudioFeed.h"
#include "WindowCapture.h"

namespace vantrelhost
{
std::unique_ptr<HostedPlugin> loadForEditor (const juce::File& bundle, juce::String& error)
{
    ignoreWindowSystemErrors();
    auto plugin = HostedPlugin::load (bundle, AudioFeed::sampleRate, AudioFeed::blockSize, error);

    // A plug-in that loads but refuses two channels is released here and reported as a failure.
    if (plugin != nullptr && ! plugin->setChannels (2))
    {
        error = "the plug-in refuses stereo";
        return nullptr;
    }

    return plugin;
}

std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioProcessor& instance, juce::Point<int> position)
{
    // The caller owns the returned editor and releases it through closeEditor, which notifies the
    // instance before deleting it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->setTopLeftPosition (position);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    return editor;
}

void closeEditor (juce::AudioProcessor& instance, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;

    editor->setVisible (false);
    editor->removeFromDesktop();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    instance.editorBeingDeleted (editor.get());
    editor.reset();
}
} // namespace vantrelhost
