#pragma once

#include "ui/controls/ValueEditorDismisser.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace klv2850
{
/** A compact numeric control bound to one parameter: a dark box with a label on the left and the value on the
    right over a faint bar showing the value's share of the range; "OFF" at zero. Dragging changes it (200 pixels
    sweep the range, right or up increases), a double-click on the label half returns it to the default, a
    double-click on the value half opens an inline editor. Every change reaches the host inside a change gesture.
    Message thread. */
class DragValue : public juce::Component
{
public:
    /** Binds to parameter (which must outlive the control); decimals is the number of decimals shown. */
    DragValue (juce::RangedAudioParameter& parameter, const juce::String& labelText, juce::Colour accentColour,
               int decimals);
    ~DragValue() override;

    /** Run instead of a drag by a right-button or ctrl/command press, also while disabled (the owner's mute). */
    std::function<void()> onSecondaryClick;

    /** Font height in pixels; the owner repaints after changing it. */
    float fontHeight = 12.0f;

    /** Sets the typeface of the label and value (null: the default typeface) and repaints. */
    void setTypeface (juce::Typeface::Ptr newTypeface);

    /** Opens the inline editor over the value, showing the current value with all text selected. */
    void openValueEditor();
    /** Closes the inline editor; with commit, non-blank text is parsed by the parameter and sent to the host. */
    void closeValueEditor (bool commit);
    /** The open inline editor, or null. */
    juce::TextEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    /** The value the control shows, normalised 0..1: the dragged value during a drag, else the parameter's. */
    float getShownNormalisedValue() const;

    /** The value half of the control, in local pixels: a double-click there opens the editor. */
    juce::Rectangle<int> getValueArea() const;
    /** The label half of the control, in local pixels. */
    juce::Rectangle<int> getLabelArea() const;
    /** Where the inline editor sits: right-aligned to 10 pixels past the value area, vertically centred. */
    juce::Rectangle<int> getValueEditorArea() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;

private:
    juce::Font getControlFont() const;
    void endDragGesture();

    std::unique_ptr<juce::TextEditor> valueEditor;
    std::unique_ptr<ValueEditorDismisser> valueEditorDismisser;
    juce::RangedAudioParameter& parameter;
    juce::String label;
    juce::Colour accentColour;
    int decimals;
    juce::Typeface::Ptr typeface;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    float maxValue = 1.0f;

    float dragStartValue = 0.0f;
    juce::Point<float> mouseDownPosition;
    bool movedThisPress = false;
    bool lastPressMoved = false;
    /** Whether the press before the current one moved the value: the first press of a double-click. The
        framework reports a double-click after the second release, when lastPressMoved describes the second. */
    bool previousPressMoved = false;
    bool secondaryPress = false;
    bool dragging = false;
    float dragValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragValue)
};
} // namespace klv2850
