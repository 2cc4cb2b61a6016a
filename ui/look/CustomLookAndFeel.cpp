/*
 * Paints the editor's buttons, combo boxes and popup menu items, and chooses every font height
 * they use. drawButtonBackground reads boolean properties on the component through hasStyle to
 * pick one of five faces, and the first flag set wins. Control fonts scale with the component's
 * layout width over baseWidth and can take a per-component height override. Alert-window and
 * popup-menu fonts scale with uiScale instead. All heights are clamped to a common range and
 * passed to getMainFont; the typefaces are taken in the constructor and dropped in the destructor.
 */
#include "ui/look/CustomLookAndFeel.h"

#include "ui/images/ResourceCatalogue.h"
#include "ui/look/LayoutWidth.h"
#include "ui/look/Palette.h"
#include "ui/text/EmbeddedTypeface.h"

namespace klv2850
{
namespace
{
// Control and popup heights are clamped to 9..20; alert-window text is capped lower, at 18.
constexpr float minimumControlFont = 9.0f, maximumControlFont = 20.0f, maximumAlertFont = 18.0f;

/** Half-pixel inset of a button's bounds, so a 1-pixel outline falls on whole pixels. */
juce::Rectangle<float> outlineRect (juce::Rectangle<float> b)
{
    // Moves the origin by half a pixel and shrinks each side by one, never below zero; a 100x24
    // area at 0,0 becomes 99x23 at 0.5,0.5.
    return { b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
             juce::jmax (b.getHeight() - 1.0f, 0.0f) };
}

/** A vertical fade from the colour at the top to transparent black at 40 % of the height. */
void paintGloss (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float radius)
{
    // Clamped so a negative height gives an empty gloss; a 24-pixel face gets a 9.6-pixel fade.
    const auto glossHeight = juce::jmax (0.4f * r.getHeight(), 0.0f);
    g.setGradientFill (juce::ColourGradient (colour, r.getX(), r.getY(), juce::Colours::transparentBlack, r.getX(),
                                             r.getY() + glossHeight, false));
    // Only the top strip is filled, with the face's own corner radius so the gloss stays inside
    // its corners.
    g.fillRoundedRectangle (r.withHeight (glossHeight), radius);
}

bool isInsideAlertWindow (const juce::Component& component)
{
    // Lets buttons in an alert window take the alert font height rather than one scaled by layout
    // width.
    return component.findParentComponentOfClass<juce::AlertWindow>() != nullptr;
}

/** The colour the flat and vintage styles start from. */
juce::Colour baseButtonColour (const juce::Button& button, juce::Colour background, bool highlighted, bool down)
{
    // A toggled-on button starts from buttonOnColourId and ignores the background passed in.
    auto c = button.getToggleState() ? button.findColour (juce::TextButton::buttonOnColourId) : background;

    // Pressing takes precedence over hovering; a pressed, hovered button is only darkened.
    if (down)
        c = c.darker (0.2f);
    else if (highlighted)
        c = c.brighter (0.15f);

    // Applied last, so a disabled button is greyed whatever press or hover did to it.
    if (! button.isEnabled()) // also false while an ancestor is disabled
        c = c.withSaturation (0.12f).darker (0.45f);

    return c;
}

void drawSlideToggleFace (juce::Graphics& g, const juce::Button& button, juce::Rectangle<float> r,
                          juce::Rectangle<float> r2, bool highlighted)
{
    const auto on = button.getToggleState();
    // Layers: the track, a 10 % tint of the text colour, then a 40 % outline; on and hover states
    // paint over these.
    g.setColour (juce::Colour (Palette::switchTrack));
    g.fillRoundedRectangle (r, 4.0f);

    const auto t = button.findColour (juce::TextButton::textColourOffId);
    g.setColour (t.withMultipliedAlpha (0.1f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (t.withMultipliedAlpha (0.4f));
    g.drawRoundedRectangle (r2, 4.0f, 1.0f);

    // An off, unhovered toggle shows only the plain track.
    if (! on && ! highlighted)
        return;

    const auto k = on ? button.findColour (juce::TextButton::buttonOnColourId) : t;
    // The on state sets an absolute alpha on the on colour; the off-hover state multiplies the
    // text colour's own alpha, so a faded text colour gives a fainter hover.
    g.setColour (on ? k.withAlpha (0.18f) : k.withMultipliedAlpha (0.16f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (on ? k.withAlpha (0.7f) : k.withMultipliedAlpha (0.55f));
    g.drawRoundedRectangle (r2, 4.0f, 1.0f);
    paintGloss (g, r, on ? k.withAlpha (0.1f) : k.withMultipliedAlpha (0.1f), 4.0f);
}

void drawFlatBand (juce::Graphics& g, const juce::Button& button, juce::Rectangle<float> b, juce::Colour c)
{
    g.setColour (c);
    g.fillRect (b);

    // A one-pixel divider across the top, on the half pixel so it stays sharp, unless the button
    // sets noTopDivider.
    if (! hasStyle (button, StyleProperty::noTopDivider))
    {
        g.setColour (juce::Colour (Palette::dividerGrey));
        g.drawLine (b.getX(), b.getY() + 0.5f, b.getRight(), b.getY() + 0.5f, 1.0f);
    }
}

void drawImageFace (juce::Graphics& g, const juce::Button& button, bool highlighted, bool down)
{
    // A button held down shows the on face even before it toggles.
    const auto& image =
        (! button.getToggleState() && ! down) ? CachedImages::buttonFaceOff() : CachedImages::buttonFaceOn();
    // A missing face image draws nothing here; drawButtonText still draws the label.
    if (! image.isValid())
        return;

    // The image keeps its aspect ratio and is scaled to fit the button, centred.
    const auto face = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (image.getBounds().toFloat(), button.getLocalBounds().toFloat());
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // 0.4 when disabled, full when hovered, 0.96 otherwise; reset to 1 after drawing so later
    // painting is not faded.
    g.setOpacity (! button.isEnabled() ? 0.4f : highlighted ? 1.0f : 0.96f);
    g.drawImage (image, face, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (1.0f);
}

void drawVintageFace (juce::Graphics& g, const juce::Button& button, juce::Rectangle<float> r, juce::Colour c)
{
    const auto on = button.getToggleState();

    // An off button is darkened on top of what baseButtonColour gave.
    if (! on)
        c = c.darker (0.32f);

    // The shadow drops 1 pixel right and 1.7 (on) or 1.4 (off) down, a rounded rectangle under the
    // face.
    const auto drop = on ? 1.7f : 1.4f;
    g.setColour (juce::Colours::black.withAlpha (0.26f));
    g.fillRoundedRectangle (r.translated (1.0f, drop), 3.0f);

    g.setGradientFill (juce::ColourGradient (c.brighter (on ? 0.2f : 0.14f), r.getTopLeft(),
                                             c.darker (on ? 0.25f : 0.34f), r.getBottomRight(), false));
    g.fillRoundedRectangle (r, 3.0f);

    g.setColour (c.brighter (on ? 0.35f : 0.3f).withAlpha (on ? 0.72f : 0.48f));
    // A highlight line one pixel below the top edge, inset two pixels at each end.
    g.drawLine (r.getX() + 2.0f, r.getY() + 1.0f, r.getRight() - 2.0f, r.getY() + 1.0f, 1.0f);

    if (on)
    {
        g.setColour (juce::Colour (Palette::vintageGlow).withAlpha (0.2f));
        g.drawRoundedRectangle (r.expanded (0.8f), 3.0f, 1.0f);
    }

    g.setColour (juce::Colour (Palette::dividerGrey).darker (0.35f));
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
}

void drawDefaultFace (juce::Graphics& g, const juce::Button& button, juce::Rectangle<float> r,
                      juce::Rectangle<float> r2, bool highlighted, bool down)
{
    // This face ignores the background colour the caller passes and reads the button's own colour
    // ids.
    auto k = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                        : juce::TextButton::buttonColourId);
    auto fillAlpha = down ? 0.3f : highlighted ? 0.24f : 0.18f;
    auto outlineAlpha = down ? 0.85f : highlighted ? 1.0f : 0.7f;

    if (! button.isEnabled())
    {
        k = k.withSaturation (0.2f);
        fillAlpha = 0.07f;
        outlineAlpha = 0.3f;
    }

    g.setColour (k.withAlpha (fillAlpha));
    g.fillRoundedRectangle (r, 4.0f);
    paintGloss (g, r, k.withAlpha (0.1f), 4.0f);
    g.setColour (k.withAlpha (outlineAlpha));
    g.drawRoundedRectangle (r2, 4.0f, 1.0f);
}
} // namespace

bool hasStyle (const juce::Component& component, const char* key)
{
    // A component without the property counts as not having the style.
    return (bool) component.getProperties().getWithDefault (key, false);
}

CustomLookAndFeel::CustomLookAndFeel()
{
    // Held for the look-and-feel's lifetime and cleared in the destructor.
    mainTypeface = EmbeddedTypefaces::main();
    japaneseTypeface = EmbeddedTypefaces::japanese();

    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (Palette::windowBackground));
    setColour (juce::Slider::thumbColourId, juce::Colour (Palette::gold));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (Palette::gold));
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (Palette::rotaryOutline));
    setColour (juce::Label::textColourId, juce::Colour (Palette::lightInk));
    setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::silver));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::accent));
    setColour (juce::TextButton::textColourOffId, juce::Colour (Palette::lightInk));
    setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::lightInk));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (Palette::slateBlue));
    setColour (juce::ComboBox::textColourId, juce::Colour (Palette::lightInk));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (Palette::dividerGrey));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (Palette::accent));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (Palette::navy));
    setColour (juce::PopupMenu::textColourId, juce::Colour (Palette::lightInk));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (Palette::gold));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (Palette::darkInk));
}

CustomLookAndFeel::~CustomLookAndFeel()
{
    mainTypeface = nullptr;
    japaneseTypeface = nullptr;
}

juce::Font CustomLookAndFeel::makeFont (const juce::Typeface::Ptr& typeface, float height)
{
    // The only place a font is constructed: a framework with font options changes this function alone.
    if (typeface == nullptr)
        return juce::Font (height);

    // With a typeface, only the height is applied; the null case above falls back to the
    // framework's default face.
    return juce::Font (typeface).withHeight (height);
}

float CustomLookAndFeel::getScaledFontHeight (const juce::Component* component, float base)
{
    auto factor = 1.0f;

    if (component != nullptr)
    {
        // For example a layout width of twice baseWidth doubles the base: 12 becomes 24, then is
        // clamped to 20.
        factor = (float) getLayoutWidthFor (*component) / baseWidth;

        // The override replaces the base height but is still scaled and clamped.
        if (component->getProperties().contains (StyleProperty::fontHeightOverride))
            base = (float) component->getProperties()[StyleProperty::fontHeightOverride];
    }

    // With a null component the factor stays 1, so the base is only clamped.
    return juce::jlimit (minimumControlFont, maximumControlFont, factor * base);
}

float CustomLookAndFeel::getAlertFontHeight() const
{
    // 12 x uiScale; uiScale 1.25 gives 15, and anything from 1.5 up is capped at 18.
    return juce::jlimit (minimumControlFont, maximumAlertFont, 12.0f * uiScale);
}

//==============================================================================
void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const auto b = button.getLocalBounds().toFloat();
    const auto r = outlineRect (b);
    // r is used for fills and r2, half a pixel further in, for outlines.
    const auto r2 = outlineRect (r);

    // The order decides ties: a button flagged both slideToggleButton and noBorder is drawn as a
    // slide toggle.
    if (hasStyle (button, StyleProperty::slideToggleButton))
        drawSlideToggleFace (g, button, r, r2, highlighted);
    else if (hasStyle (button, StyleProperty::noBorder))
        drawFlatBand (g, button, b, baseButtonColour (button, backgroundColour, highlighted, down));
    else if (hasStyle (button, StyleProperty::zirPngButton))
        drawImageFace (g, button, highlighted, down);
    else if (hasStyle (button, StyleProperty::vintageButton))
        drawVintageFace (g, button, r, baseButtonColour (button, backgroundColour, highlighted, down));
    else
        drawDefaultFace (g, button, r, r2, highlighted, down);
}

juce::Font CustomLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // Alert-window buttons share the alert font height, not the layout-scaled one.
    if (isInsideAlertWindow (button))
        return getMainFont (getAlertFontHeight());

    return getMainFont (getScaledFontHeight (&button, 12.0f));
}

void CustomLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (! hasStyle (button, StyleProperty::zirPngButton))
    {
        juce::LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
        return;
    }

    // The text sits inside the image face: the largest 1.6:1 rectangle centred in the button.
    const auto bounds = button.getLocalBounds().toFloat();
    // For an 80x30 button the face is 48x30 at x = 16; the text box below is 42x26 at 19,2.
    const auto face = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (juce::Rectangle<float> (1.6f, 1.0f), bounds);

    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId);
    // A disabled button's text is drawn at half its alpha.
    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    // Uses the same height choice as getTextButtonFont, so image-face buttons match the alert and
    // layout scaling rules.
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (colour);
    // A single line, squeezed horizontally to no less than half width before being cut short.
    g.drawFittedText (button.getButtonText(),
                      { juce::roundToInt (face.getX() + 3.0f), juce::roundToInt (face.getY() + 2.0f),
                        juce::roundToInt (juce::jmax (face.getWidth() - 6.0f, 0.0f)),
                        juce::roundToInt (juce::jmax (face.getHeight() - 4.0f, 0.0f)) },
                      juce::Justification::centred, 1, 0.5f);
}

juce::Font CustomLookAndFeel::getAlertWindowTitleFont() { return getMainFont (getAlertFontHeight()); }
juce::Font CustomLookAndFeel::getAlertWindowMessageFont() { return getMainFont (getAlertFontHeight()); }
juce::Font CustomLookAndFeel::getAlertWindowFont() { return getMainFont (getAlertFontHeight()); }

juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    // 14 x uiScale, clamped to 9..20.
    return getMainFont (juce::jlimit (minimumControlFont, maximumControlFont, 14.0f * uiScale));
}

void CustomLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                   int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);
    // Separators keep the framework's height; items are at least 1.4 font heights, e.g. a 14-pixel
    // font gives 20.
    if (! isSeparator)
        idealHeight = juce::jmax (idealHeight, (int) std::ceil (1.4f * getPopupMenuFont().getHeight()));
}

void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                      int buttonW, int buttonH, juce::ComboBox& box)
{
    // The frame is always silver-based, whatever colours the box sets; only the arrow reads a box
    // colour.
    const auto r = outlineRect ({ 0.0f, 0.0f, (float) width, (float) height });
    const juce::Colour frame (Palette::silver);

    g.setColour (frame.withAlpha (0.18f));
    g.fillRoundedRectangle (r, 4.0f);
    paintGloss (g, r, frame.withAlpha (0.1f), 4.0f);
    g.setColour (frame.withAlpha (0.7f));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    const auto cx = (float) buttonX + (float) buttonW * 0.5f;
    const auto cy = (float) buttonY + (float) buttonH * 0.5f;
    juce::Path arrow;
    // A downward triangle 8 wide and 5.2 tall, centred on the arrow button area.
    arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.2f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

juce::Font CustomLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Same 12-pixel base and scaling as text buttons, so boxes and buttons in a row match.
    return getMainFont (getScaledFontHeight (&box, 12.0f));
}

juce::PopupMenu::Options CustomLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Inside the plug-in window rather than on the desktop, so hosts that clip child windows still show it.
    return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label)
        .withParentComponent (box.getTopLevelComponent());
}

juce::Font CustomLookAndFeel::getLabelFont (juce::Label& label)
{
    // Labels flagged ownFont keep the font set on them, unscaled.
    if (hasStyle (label, StyleProperty::ownFont))
        return label.getFont();

    const juce::Component* owner = &label;

    // The text label inside a combo box scales with the box's layout width and uses the box's
    // font-height override.
    if (auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent()))
        owner = box;

    return getMainFont (getScaledFontHeight (owner, 12.0f));
}
} // namespace klv2850
