/*
 * Paints a lamp button in one of two modes. computeLayout turns the size, ledScale, face flag and
 * down state into lamp, face and label rectangles. In face mode, paintButton draws the face image,
 * the lamp and a centred label, dark when on and grey when off. In lamp mode it draws the shadows,
 * the lamp and a left-aligned light label. paintLamp picks the LED image by toggle state, and in
 * lamp mode only it falls back to a coloured circle.
 */
#include "ui/controls/LedTextButton.h"

#include "ui/images/ResourceCatalogue.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
/** At or above this ledScale the lamp takes the full look: lowered, with two shadows. */
constexpr float fullLampScale = 0.999f;

bool isFullLamp (float ledScale) noexcept { return ledScale >= fullLampScale; }

// Snaps x, y, width and height each to the nearest whole pixel before the LED image is placed.
juce::Rectangle<float> roundedSquare (juce::Rectangle<float> square)
{
    return { (float) juce::roundToInt (square.getX()), (float) juce::roundToInt (square.getY()),
             (float) juce::roundToInt (square.getWidth()), (float) juce::roundToInt (square.getHeight()) };
}

/** A filled ellipse shaded from black at alpha0 in gradientFrom to transparent black at gradientTo. */
void fillShadow (juce::Graphics& g, juce::Rectangle<float> ellipse, juce::Point<float> gradientFrom,
                 juce::Point<float> gradientTo, float alpha0, std::initializer_list<std::pair<double, float>> stops)
{
    // In a radial gradient, gradientTo sets the radius around gradientFrom; each stop is a
    // position along that radius with a black alpha.
    juce::ColourGradient gradient (juce::Colours::black.withAlpha (alpha0), gradientFrom,
                                   juce::Colours::transparentBlack, gradientTo, true);
    for (const auto& [position, alpha] : stops)
        gradient.addColour (position, juce::Colours::black.withAlpha (alpha));

    g.setGradientFill (gradient);
    g.fillEllipse (ellipse);
}
} // namespace

LedTextButton::LedTextButton (const juce::String& name)
    : juce::Button (name)
    , labelText (name)
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (false);
}

LedTextButton::~LedTextButton() = default;

void LedTextButton::setLedImages (juce::Image off, juce::Image on)
{
    ledOffImage = std::move (off);
    ledOnImage = std::move (on);
    repaint();
}

void LedTextButton::setLabelText (const juce::String& newText)
{
    labelText = newText;
    setName (newText);
    repaint();
}

LedTextButton::Layout LedTextButton::computeLayout (float w, float h, float ledScale, bool showFace, bool down) noexcept
{
    // u, one 36th of the height, is the unit for margins and shadow offsets.
    const auto u = h / 36.0f;
    const auto L = juce::jmin (0.42f * w, ledScale * h);
    Layout layout;

    if (showFace)
    {
        const auto F = 0.684210539f * h;
        // The width left of the lamp after a 4u margin (at least 4 px) and 1.2 L. Example, 200 x
        // 36 at ledScale 0.5: L 18, F 24.6, A 174.4, W 39.4, face x 67.5.
        const auto A = juce::jmax (0.0f, w - (juce::jmax (4.0f * u, 4.0f) + 1.2f * L));
        const auto W = juce::jmin (1.6f * F, A);
        layout.face = { A / 2.0f - W / 2.0f, h / 2.0f - F / 2.0f, W, F };
        // The lamp ends 0.1 L before the right edge and is centred vertically.
        layout.lamp = { w - 1.1f * L, h / 2.0f - L / 2.0f, L, L };
        // The label is the face inset by 3 px at the sides and 2 px at top and bottom, rounded to
        // whole pixels.
        layout.label = { (float) juce::roundToInt (layout.face.getX() + 3.0f),
                         (float) juce::roundToInt (layout.face.getY() + 2.0f),
                         (float) juce::roundToInt (juce::jmax (W - 6.0f, 0.0f)),
                         (float) juce::roundToInt (juce::jmax (F - 4.0f, 0.0f)) };
        return layout;
    }

    // Example, 120 x 36 at ledScale 1: u 1 and L 36, so the full lamp's centre is 20 and the lamp
    // is (3.6, 2, 36, 36); when down its top is 3. The label starts at x 44.6.
    auto centreY = h / 2.0f + (isFullLamp (ledScale) ? 2.0f * u : 0.0f);

    if (down)
        centreY += juce::jmax (u, 1.0f);

    layout.lamp = { 0.1f * L, centreY - L / 2.0f, L, L };
    const auto labelX = 1.1f * L + juce::jmax (5.0f * u, 5.0f);
    layout.label = { labelX, 0.0f, juce::jmax (w - labelX, 0.0f), h };
    return layout;
}

juce::Font LedTextButton::getLabelFont() const
{
    const auto height =
        labelFontHeight > 0.0f ? labelFontHeight : juce::jlimit (9.0f, 18.0f, 12.0f * (float) getHeight() / 36.0f);
    // Without the custom look and feel, makeFont gets no typeface.
    auto* shared = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel());
    return CustomLookAndFeel::makeFont (shared != nullptr ? shared->mainTypeface : nullptr, height);
}

void LedTextButton::paintLampShadows (juce::Graphics& g, juce::Rectangle<float> lamp, float u, bool down) const
{
    const auto L = lamp.getWidth();
    const auto left = lamp.getX(), top = lamp.getY();

    // A smaller lamp gets one soft glow instead: 2d wider and 2e taller than the lamp, centred
    // 0.1538 L below it, darkest at its centre.
    if (! isFullLamp (ledScale))
    {
        const auto d = 0.1538f * L, e = 0.0769f * L;
        const juce::Rectangle<float> glow (left - d, top + d - e, juce::jmax (L + 2.0f * d, 0.0f),
                                           juce::jmax (L + 2.0f * e, 0.0f));
        fillShadow (g, glow, glow.getCentre(), { glow.getCentreX(), glow.getBottom() }, 0.32f,
                    { { 0.64, 0.15f }, { 1.0, 0.0f } });
        return;
    }

    // When pressed, both shadows' spread and alpha scale by 0.55.
    const auto k = down ? 0.55f : 1.0f;

    const auto a = 5.5f * u * k, b = 6.8f * u * k;
    // The first, wide shadow is the lamp grown by b sideways and a vertically, moved down 3u and
    // right 0.15u, and faint.
    const juce::Rectangle<float> first (left + 0.15f * u - b, top + 3.0f * u - a, juce::jmax (L + 2.0f * b, 0.0f),
                                        juce::jmax (L + 2.0f * a, 0.0f));
    fillShadow (g, first, first.getCentre().translated (0.0f, -0.8f * u), { first.getCentreX(), first.getBottom() },
                0.11f * k, { { 0.42, 0.055f * k }, { 0.82, 0.012f * k }, { 1.0, 0.0f } });

    // The second, tighter shadow is the lamp inset by c on every side, then grown by b2 and a2 and
    // moved down 1.65u; it is darker than the first.
    const auto c = 1.4f * u, a2 = 1.8f * u * k, b2 = 2.8f * u * k;
    const auto M = juce::jmax (L - 2.0f * c, 0.0f);
    const juce::Rectangle<float> second (left + 0.08f * u + c - b2, top + 1.65f * u + c - a2,
                                         juce::jmax (M + 2.0f * b2, 0.0f), juce::jmax (M + 2.0f * a2, 0.0f));
    fillShadow (g, second, second.getCentre().translated (0.0f, -0.25f * u),
                { second.getCentreX(), second.getBottom() }, 0.18f * k,
                { { 0.5, 0.075f * k }, { 0.88, 0.01f * k }, { 1.0, 0.0f } });
}

void LedTextButton::paintLamp (juce::Graphics& g, juce::Rectangle<float> lamp, float opacity, bool drawFallback) const
{
    // The image depends on the toggle state only; down and highlight change opacity and the face,
    // not which LED is shown.
    const auto& image = getToggleState() ? ledOnImage : ledOffImage;
    const auto square = roundedSquare (lamp);

    if (image.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (opacity);
        // An image larger than the square is scaled down into it; a smaller one is drawn at its
        // own size, centred.
        g.drawImage (image, square, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        g.setOpacity (1.0f);
    }
    else if (drawFallback)
    {
        // Full strength like any lamp, faded only with the rest of a disabled button.
        const juce::Colour circle (getToggleState() ? Palette::signalRed : Palette::indigo);
        g.setColour (isEnabled() ? circle : circle.withMultipliedAlpha (opacity));
        g.fillEllipse (square);
    }
}

void LedTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto u = h / 36.0f;
    const auto enabled = isEnabled();
    const auto layout = computeLayout (w, h, ledScale, showFace, down);
    const auto lampOpacity = ! enabled ? 0.35f : highlighted ? 1.0f : 0.96f;

    g.setFont (getLabelFont());

    if (showFace)
    {
        // A button held down shows the on face even while its toggle state is off.
        const auto& face = (getToggleState() || down) ? CachedImages::buttonFaceOn() : CachedImages::buttonFaceOff();

        if (face.isValid())
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.setOpacity (! enabled ? 0.4f : highlighted ? 1.0f : 0.96f);
            g.drawImage (face, layout.face, juce::RectanglePlacement::stretchToFit);
            g.setOpacity (1.0f);
        }

        // No fallback circle in face mode: a missing LED image leaves the lamp blank.
        paintLamp (g, layout.lamp, lampOpacity, false);

        const auto colour = juce::Colour (getToggleState() ? Palette::darkInk : Palette::unlitLabel);
        g.setColour (enabled ? colour : colour.withMultipliedAlpha (0.45f));
        g.drawFittedText (labelText, layout.label.toNearestInt(), juce::Justification::centred, 1);
        return;
    }

    // Shadows go first, so the lamp covers their centre.
    paintLampShadows (g, layout.lamp, u, down);
    paintLamp (g, layout.lamp, lampOpacity, true);

    const juce::Colour textColour (Palette::lightInk);
    g.setColour (enabled ? textColour : textColour.withMultipliedAlpha (0.45f));
    g.drawFittedText (labelText, layout.label.toNearestInt(), juce::Justification::centredLeft, 1);
}
} // namespace klv2850
