/*
 * Vector drawing of a knob's scale ring and of the fallback knob, built on pointOnCircle, whose
 * angle turns clockwise from twelve o'clock. drawScale spaces scaleMarkCount marks evenly over the
 * sweep and lights the ones isScaleMarkActive picks. drawFallbackKnob layers a gradient body,
 * ridges, rims and a pointer, with colours taken from the palette and shifted by brightenedBy and
 * darkenedBy.
 */
#include "ui/controls/knob/KnobDrawing.h"

#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace KnobDrawing
{
juce::Point<float> pointOnCircle (juce::Point<float> centre, float q, float a) noexcept
{
    // Moving the angle back a quarter turn puts 0 at the top, where screen y grows downward: a = 0
    // gives (cx, cy - q) and a = pi/2 gives (cx + q, cy), so angles turn clockwise.
    const auto screenAngle = a - juce::MathConstants<float>::halfPi;
    return { centre.x + q * std::cos (screenAngle), centre.y + q * std::sin (screenAngle) };
}

juce::Colour brightenedBy (juce::Colour colour, float amount) noexcept
{
    // Shrinks each channel's distance to white: c = 155 with amount 0.25 gives 255 - 100 / 1.25 =
    // 175. Amount 0 leaves the colour as it is.
    const auto lift = [amount] (juce::uint8 c)
    { return (juce::uint8) (255.0f - (255.0f - (float) c) / (1.0f + amount)); };
    return juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
}

juce::Colour darkenedBy (juce::Colour colour, float amount) noexcept
{
    // c = 200 with amount 0.25 gives 160; the cast truncates.
    const auto lower = [amount] (juce::uint8 c) { return (juce::uint8) ((float) c / (1.0f + amount)); };
    return juce::Colour (lower (colour.getRed()), lower (colour.getGreen()), lower (colour.getBlue()),
                         colour.getAlpha());
}

int scaleMarkCount (int stepCount, bool small) noexcept
{
    if (stepCount >= 2)
        return stepCount;

    return small ? 9 : 13;
}

bool isScaleMarkActive (int i, int n, float p) noexcept
{
    // n must be at least 2, or spacing divides by zero. drawScale passes scaleMarkCount, which is
    // never below 2.
    const auto spacing = 1.0f / (float) (n - 1);
    // With n = 13 the spacing is 1/12; p = 0.5 lights only mark 6. A position exactly halfway
    // between two marks lights neither, because the test is strict.
    return std::abs ((float) i * spacing - p) < 0.5f * spacing;
}

void drawScale (juce::Graphics& g, juce::Point<float> centre, float r, float p, int stepCount, bool small)
{
    const auto stepped = stepCount >= 2;
    const auto n = scaleMarkCount (stepCount, small);
    // A stepped knob's marks reach further in and are drawn brighter, so its few positions stand
    // out.
    const auto inner = (stepped ? 0.84f : 0.88f) * r;
    const auto outer = 0.99f * r;
    const auto idle = juce::Colour (Palette::lightInk).withAlpha (stepped ? 0.76f : 0.42f);

    for (int i = 0; i < n; ++i)
    {
        // i = 0 lies at sweepStart and i = n - 1 at the end of the sweep, so both end marks are
        // drawn.
        const auto angle = sweepStart + sweepLength * (float) i / (float) (n - 1);
        const auto active = isScaleMarkActive (i, n, p);
        g.setColour (active ? juce::Colour (Palette::knobScaleLit) : idle);
        g.drawLine ({ pointOnCircle (centre, inner, angle), pointOnCircle (centre, outer, angle) },
                    active ? 2.2f : 1.4f);
    }
}

void drawFallbackKnob (juce::Graphics& g, juce::Point<float> centre, float r, float angle, bool small)
{
    // The body takes up a little less of r on a small knob, which leaves more room around it.
    const auto R = (small ? 0.6f : 0.64f) * r;
    const auto cx = centre.x, cy = centre.y;

    const auto c1 = small ? brightenedBy (juce::Colour (Palette::smallKnobBody), 0.22f)
                          : brightenedBy (juce::Colour (Palette::knobBodyLight), 0.05f);
    const auto c2 = small ? juce::Colour (Palette::smallKnobBody) : juce::Colour (Palette::gold);
    const auto c3 = small ? darkenedBy (juce::Colour (Palette::smallKnobBodyDark), 0.10f)
                          : darkenedBy (juce::Colour (Palette::knobBodyDark), 0.18f);

    // A radial gradient centred up and to the left, with c3 reached toward the lower right and c2
    // at 0.52, so the body looks lit from above left.
    juce::ColourGradient body (c1, cx - 0.55f * R, cy - 0.65f * R, c3, cx + 0.55f * R, cy + 0.7f * R, true);
    body.addColour (0.52, c2);
    g.setGradientFill (body);
    g.fillEllipse (cx - R, cy - R, 2.0f * R, 2.0f * R);

    const auto ridges = small ? 13 : 17;

    for (int i = 0; i < ridges; ++i)
    {
        const auto f = (float) i * juce::MathConstants<float>::twoPi / (float) ridges;
        // Each ridge's alpha runs from 0.05 to 0.18 as the cosine turns around the knob, so some
        // ridges are brighter than others.
        const auto alpha = (std::cos (f - 5.4035397f) * 0.5f + 0.5f) * 0.13f + 0.05f;
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.drawLine ({ pointOnCircle (centre, 0.72f * R, f), pointOnCircle (centre, 0.98f * R, f) }, 1.0f);
    }

    if (small)
    {
        // Only small knobs get the raised inner cap, drawn with its own gradient and a faint dark
        // rim.
        const auto H = 0.64f * R;
        g.setGradientFill (juce::ColourGradient (
            brightenedBy (juce::Colour (Palette::smallKnobBody), 0.28f), cx - 0.45f * H, cy - 0.55f * H,
            darkenedBy (juce::Colour (Palette::smallKnobBodyDark), 0.12f), cx + 0.55f * H, cy + 0.6f * H, true));
        g.fillEllipse (cx - H, cy - H, 2.0f * H, 2.0f * H);
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.drawEllipse (cx - H, cy - H, 2.0f * H, 2.0f * H, 1.0f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawEllipse (cx - R, cy - R, 2.0f * R, 2.0f * R, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    // The dark rim is inset by half a pixel so it sits just inside the light one.
    g.drawEllipse (cx - R + 0.5f, cy - R + 0.5f, 2.0f * R - 1.0f, 2.0f * R - 1.0f, 1.0f);

    const auto from = pointOnCircle (centre, 0.1f * R, angle);
    const auto to = pointOnCircle (centre, 0.62f * R, angle);
    // A faint white copy offset up and to the left goes down first, so the pointer drawn over it
    // appears to have a highlight.
    const juce::Point<float> lift (-0.7f, -0.7f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawLine ({ from + lift, to + lift }, 3.2f);
    g.setColour (juce::Colour (Palette::knobPointer));
    g.drawLine ({ from, to }, small ? 2.6f : 3.2f);
}
} // namespace KnobDrawing
} // namespace klv2850
