#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace klv2850
{
/** Watches every press on the desktop while an inline value editor is open and, for a press outside the editor,
    posts its callback (the owner commits and closes the editor). The press that opened the editor is ignored.
    Registers itself as a global mouse listener for its lifetime. Message thread. */
class ValueEditorDismisser : public juce::MouseListener
{
public:
    /** Watches editor (not owned); onPressOutside runs asynchronously, and only while the editor still exists. */
    ValueEditorDismisser (juce::Component& editor, std::function<void()> onPressOutside);
    ~ValueEditorDismisser() override;

    void mouseDown (const juce::MouseEvent& event) override;

private:
    juce::Component::SafePointer<juce::Component> editor;
    std::function<void()> callback;
    juce::Time openingPressTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEditorDismisser)
};

/** How an inline value editor looks: where it sits in its owner, its text layout and colours. */
struct InlineValueEditorLook
{
    juce::Rectangle<int> bounds;
    juce::Justification justification = juce::Justification::centred;
    juce::Font font;
    juce::Colour background, text, outline;
    std::optional<juce::Colour> highlight;
};

/** Opens an inline value editor on owner, showing text, all of it selected and focused. Return and focus loss run
    close (true), Escape runs close (false), and a press elsewhere on the desktop runs close (true) through the
    dismisser. close must be safe to call after owner is gone (capture a SafePointer); it may destroy the editor.
    editor and dismisser are the owner's members and are replaced. Message thread. */
void openInlineValueEditor (juce::Component& owner, std::unique_ptr<juce::TextEditor>& editor,
                            std::unique_ptr<ValueEditorDismisser>& dismisser, const InlineValueEditorLook& look,
                            const juce::String& text, std::function<void (bool commit)> close);
} // namespace klv2850
