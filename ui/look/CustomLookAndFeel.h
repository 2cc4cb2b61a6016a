#pragma once

#include "ui/text/GlyphFallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** Keys of the component properties through which panels choose how the shared look and feel draws a
    standard control, and through which the custom controls receive their options. */
namespace StyleProperty
{
inline constexpr const char* slideToggleButton =
    "slideToggleButton";                                      ///< bool: text button drawn as a slide switch face
inline constexpr const char* noBorder = "noBorder";           ///< bool: text button drawn as a flat band
inline constexpr const char* noTopDivider = "noTopDivider";   ///< bool: with noBorder, no divider at the top
inline constexpr const char* zirPngButton = "zirPngButton";   ///< bool: face drawn from the button images
inline constexpr const char* vintageButton = "vintageButton"; ///< bool: raised vintage button
inline constexpr const char* fontHeightOverride = "fontHeightOverride"; ///< number: base font height in pixels
inline constexpr const char* visuallyDisabled = "visuallyDisabled";     ///< bool: drawn dimmed while still enabled
inline constexpr const char* externalScale = "externalScale";           ///< number or bool: scale given by the panel
inline constexpr const char* smallKnob = "smallKnob";                   ///< bool: small knob variant
inline constexpr const char* ownFont = "ownFont";                       ///< bool: label drawn in the font set on it
} // namespace StyleProperty

/** Whether a component carries a true boolean style property (a missing key counts as false). */
bool hasStyle (const juce::Component& component, const char* key);

/** The one look and feel of the editor and every panel: the two embedded typefaces, the colour table, the UI
    scale, the font heights of standard controls and the styles of standard buttons. Created by the editor and
    shared (std::shared_ptr) with anything that must outlive it. Message thread. */
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    /** Base width in pixels at which every editor length is defined. */
    static constexpr float baseWidth = 1100.0f;

    /** The face of every control font (Play); null when the resource is missing. */
    juce::Typeface::Ptr mainTypeface;
    /** The face of the Japanese help texts (IBM Plex Sans JP); null when the resource is missing. */
    juce::Typeface::Ptr japaneseTypeface;
    /** Editor width / 1100, clamped to 0.75..1.5; written by the editor on every resize. */
    float uiScale = 1.0f;

    /** The one place fonts are built: the typeface at that height in pixels, or the default font at that
        height when the typeface is null. */
    static juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height);

    /** A control font height in pixels: base (or the component's fontHeightOverride) times the width the
        component is laid out at (getLayoutWidthFor: the editor's panel width, which is its window's width unless a
        host keeps the window lower than the layout needs, else the top-level component's width) / 1100, clamped to
        9..20. Without a component the factor is 1. */
    static float getScaledFontHeight (const juce::Component* component, float base);

    /** mainTypeface at the given height in pixels. */
    juce::Font getMainFont (float height) const { return makeFont (mainTypeface, height); }

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

private:
    /** Height of the alert window fonts: 12 x uiScale within 9..18. */
    float getAlertFontHeight() const;

    // Keeps missing glyphs drawing for as long as any look and feel exists.
    juce::SharedResourcePointer<GlyphFallback> glyphFallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
} // namespace klv2850
