#include "HostedEditor.h"

namespace vantrelhost
{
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
