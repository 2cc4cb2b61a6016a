#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** The panels' lamp button: an LED image (off or on, after the toggle state) beside a label, with soft shadows
    under the lamp; in face mode a white button face holding the label, with the LED to its right. It only shows
    the toggle state: whether a click toggles it and what a click does are the owner's. Message thread. */
class LedTextButton : public juce::Button
{
public:
    /** A button named name, labelled name; it does not take the keyboard focus. */
    explicit LedTextButton (const juce::String& name);
    ~LedTextButton() override;

    /** The lamps for toggle state off and on (shared image data); repaints. */
    void setLedImages (juce::Image off, juce::Image on);
    /** Sets the label and the component name; repaints. */
    void setLabelText (const juce::String& newText);
    const juce::String& getLabelText() const noexcept { return labelText; }

    /** Lamp diameter as a share of the height (capped at 0.42 of the width); 0.999 or more selects the full
        lamp look, lowered by 1/18 of the height with two shadows. The owner repaints after a change. */
    float ledScale = 1.0f;
    /** Label font height in pixels; 0 or less: a third of the height within 9..18. */
    float labelFontHeight = 0.0f;
    /** Face mode: the label on a white button face, the lamp at the right. */
    bool showFace = false;

    /** Where a button of that size draws its parts, in local pixels (unrounded). */
    struct Layout
    {
        juce::Rectangle<float> lamp;  ///< the lamp square (before rounding to whole pixels)
        juce::Rectangle<float> face;  ///< the face box (face mode only, else empty)
        juce::Rectangle<float> label; ///< the label box
    };
    /** The layout for a button w x h pixels: down lowers the lamp of lamp mode. Any thread. */
    static Layout computeLayout (float w, float h, float ledScale, bool showFace, bool down) noexcept;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Font getLabelFont() const;
    void paintLampShadows (juce::Graphics&, juce::Rectangle<float> lamp, float u, bool down) const;
    void paintLamp (juce::Graphics&, juce::Rectangle<float> lamp, float opacity, bool drawFallback) const;

    juce::Image ledOffImage, ledOnImage;
    juce::String labelText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedTextButton)
};
} // namespace klv2850
