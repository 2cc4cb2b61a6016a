#include "ui/controls/ValueEditorDismisser.h"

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
    if (event.mouseDownTime == openingPressTime)
        return;

    auto* pressed = event.eventComponent;

    if (editor == nullptr || pressed == editor.getComponent() || editor->isParentOf (pressed))
        return;

    // Posted, because the owner destroys this dismisser (and the editor) when the callback runs.
    juce::MessageManager::callAsync (
        [watched = editor, onPressOutside = callback]
        {
            if (watched != nullptr && onPressOutside != nullptr)
                onPressOutside();
        });
}

void openInlineValueEditor (juce::Component& owner, std::unique_ptr<juce::TextEditor>& editor,
                            std::unique_ptr<ValueEditorDismisser>& dismisser, const InlineValueEditorLook& look,
                            const juce::String& text, std::function<void (bool commit)> close)
{
    dismisser.reset();
    editor = std::make_unique<juce::TextEditor>();
    auto& e = *editor;
    e.setBounds (look.bounds);
    e.setJustification (look.justification);
    // One line in a box barely taller than the text: no top indent, so the line is centred in the box rather than
    // pushed down and cut off at its foot.
    e.setIndents (e.getLeftIndent(), 0);
    e.setFont (look.font);
    e.setColour (juce::TextEditor::backgroundColourId, look.background);
    e.setColour (juce::TextEditor::textColourId, look.text);
    e.setColour (juce::TextEditor::outlineColourId, look.outline);
    // The editor always has the focus, so its focused outline is the one the user sees.
    e.setColour (juce::TextEditor::focusedOutlineColourId, look.outline);

    if (look.highlight.has_value())
        e.setColour (juce::TextEditor::highlightColourId, *look.highlight);

    e.setText (text, false);
    owner.addAndMakeVisible (e);
    e.selectAll();
    e.grabKeyboardFocus();

    // Each callback may destroy the editor that owns it, so none reads anything of its own after the call.
    e.onReturnKey = [close] { close (true); };
    e.onFocusLost = e.onReturnKey;
    e.onEscapeKey = [close] { close (false); };
    dismisser = std::make_unique<ValueEditorDismisser> (e, [close] { close (true); });
}
} // namespace klv2850
