#pragma once

#include "ui/controls/ValueEditorDismisser.h"
#include "ui/controls/knob/KnobImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace klv2850
{
/** The panels' rotary control: a slider drawn as one frame of a pre-rendered knob filmstrip (with a drop shadow
    for the coloured knobs, and a vector knob when the strip is missing), optionally with its own ring of scale
    marks. Adds a secondary press (the owner's mute), a value editor opened by a double-click on the value text
    below the knob, and protection of the user's drag against changes arriving from elsewhere. Reads the
    component properties "externalScale" (the panel draws the scale) and "visuallyDisabled". Message thread. */
class KnobComponent : public juce::Slider
{
public:
    /** size 0: normal knob, 1: small knob (property "smallKnob"). */
    explicit KnobComponent (int size);
    ~KnobComponent() override;

    /** 0 normal, 1 small. */
    const int knobSize;

    /** The filmstrip colour and, for the default colour, the gain variant; the panel repaints after a change. */
    KnobColour colourIndex = KnobColour::defaultColour;
    bool gainKnob = false;

    /** Run by a right-button or ctrl/command press instead of any slider action, also while disabled. */
    std::function<void()> onSecondaryClick;

    /** Number of marks of a stepped knob's own ring; below 2 the default ring. Repaints. */
    void setStepCount (int marks);
    int getStepCount() const noexcept { return stepCount; }

    /** The current value's share of the slider's range, clamped to 0..1. */
    float getNormalisedPosition() const;

    /** Where the owner draws the value text, in local pixels, and the text's height: the value editor opens there
        in that size. Without it the box below the knob where the panels' scale painter draws the text. */
    void setValueTextPlace (juce::Rectangle<float> area, float fontHeight);
    /** Where the value text sits (double-click there edits), in local pixels. */
    juce::Rectangle<float> getValueEditorArea() const;
    /** Opens the value editor over the value text, narrowed where a control of a panel laid over the owner covers
        it. While it is open the knob sits in front of its siblings, and an owner that draws the value text (property
        "externalScale") leaves it out (see isEditingValue); the owner is repainted around the knob as the editor
        opens and closes. */
    void openValueEditor();
    /** Closes the value editor; with commit, non-blank text becomes the value (clamped and snapped by the
        slider) inside a change gesture. */
    void closeValueEditor (bool commit);
    /** The open value editor, or null. */
    juce::TextEditor* getValueEditor() const noexcept { return valueEditor.get(); }
    /** The value editor is open: an owner drawing the knob's value text draws none. */
    bool isEditingValue() const noexcept { return valueEditor != nullptr; }

    /** The last frame the knob rendered, at physical pixel size, with the keys it is reused under. */
    struct FrameCache
    {
        juce::Image image;
        int frameIndex = -1;
        int pixelWidth = 0, pixelHeight = 0;
        const KnobFilmstrip* source = nullptr;
    };
    const FrameCache& getFrameCache() const noexcept { return frameCache; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void valueChanged() override;

private:
    void paintFilmstripFrame (juce::Graphics&, const KnobFilmstrip& strip, bool coloured, juce::Point<float> centre,
                              float r, float p);
    const juce::Image& renderFrame (const KnobFilmstrip& strip, int frame, int pw, int ph);
    /** Repaints, in the owner, the knob with the scale and value text the owner draws around it. */
    void repaintWithOwnersScale();
    /** The part of area (local pixels) that no control of a panel laid over the owner covers: the area narrowed
        from the side a covering control lies on. */
    juce::Rectangle<int> withoutCoveredSides (juce::Rectangle<int> area) const;

    int stepCount = 0;
    /** The owner's value text box and font height, when it set one. */
    std::optional<std::pair<juce::Rectangle<float>, float>> valueTextPlace;
    std::unique_ptr<juce::TextEditor> valueEditor;
    std::unique_ptr<ValueEditorDismisser> valueEditorDismisser;
    /** The sibling the knob sat behind before the value editor brought it to the front, to return behind it. */
    juce::Component::SafePointer<juce::Component> siblingAboveBeforeEditing;

    bool pressMoved = false;
    bool lastPressWasDrag = false;
    /** Whether the press before the current one was a drag: the first press of a double-click, which the
        framework reports after the second release. */
    bool previousPressWasDrag = false;
    bool secondaryPress = false;
    bool gestureActive = false;
    bool internalChange = false;
    bool reverting = false;
    double lastOwnValue = 0.0;

    FrameCache frameCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobComponent)
};

/** Excludes from g's clip the open value editors of owner's knobs (its direct children), so that what owner draws
    over its children leaves the editors as they are. */
void excludeOpenValueEditors (juce::Graphics& g, const juce::Component& owner);

/** A knob's drawing area within area: inset by 2 pixels on every side, less the slider's text box (its height
    plus 2) below or above. Sizes never fall below 0. */
juce::Rectangle<float> getKnobBounds (const juce::Slider& knob, juce::Rectangle<float> area);
} // namespace klv2850
