/*
 * Dismisses an inline value editor on a press outside it. The constructor notes the mouse-down
 * time of the press that opened the editor and joins the desktop's global mouse listeners; each
 * later press outside posts the owner's callback.
 */
#include "ui/panels/ValueEditorDismisser.h"

namespace klv2850
{
ValueEditorDismisser::ValueEditorDismisser (juce::Component& editorToWatch, std::function<void()> onPressOutside)
    : editor (&editorToWatch)
    , callback (std::move (onPressOutside))
    , openingPressTime (juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime())
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

ValueEditorDismisser::~ValueEditorDismisser() { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

void ValueEditorDismisser::mouseDown (const juce::MouseEvent& event)
{
    // The opening press reaches this listener too and carries the noted time, so it is skipped.
    if (event.mouseDownTime == openingPressTime)
        return;

    auto* pressed = event.eventComponent;

    if (editor == nullptr || pressed == editor.getComponent() || editor->isParentOf (pressed))
        return;

    // Posted, because the owner destroys this dismisser (and the editor) when the callback runs.
    juce::MessageManager::callAsync (
        [watched = editor, onPressOutside = callback]
        {
            // The editor may be deleted before the posted call runs; the copied SafePointer then
            // reads null and the callback is dropped.
            if (watched != nullptr && onPressOutside != nullptr)
                onPressOutside();
        });
}
} // namespace klv2850
