#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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
} // namespace klv2850
