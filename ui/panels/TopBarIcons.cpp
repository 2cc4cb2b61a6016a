/*
 * Builds the top bar's icon faces as JUCE paths sized from each button's height. Every icon's size
 * comes from iconSize, which takes a share of the button height and clamps it. The draw functions
 * stroke or fill straight into the given Graphics. The add functions only append outlines to a
 * caller's path, for the caller to stroke with iconStroke. Save, load and gear share the square
 * from smallIconTarget, which uses the same size rule as the power and polarity icons.
 */
#include "ui/panels/TopBarIcons.h"

namespace klv2850::TopBarIcons
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** Icon size: a share of the button height, kept within limits. */
float iconSize (juce::Rectangle<float> button, float share, float lowest, float highest)
{
    // For a 28-pixel button and a share of 0.52 this gives 14.56; a 40-pixel button would give
    // 20.8, held at the highest limit of 18.
    return juce::jlimit (lowest, highest, share * button.getHeight());
}
} // namespace

const char* const undoPathData = "M12.5 8c-2.65 0-5.05.99-6.9 2.6L2 7v9h9l-3.62-3.62c1.39-1.16 3.16-1.88 5.12-1.88 "
                                 "3.54 0 6.55 2.31 7.6 5.5l2.37-.78C21.08 11.03 17.15 8 12.5 8z";
const char* const redoPathData = "M18.4 10.6C16.55 8.99 14.15 8 11.5 8c-4.65 0-8.58 3.03-9.96 7.22L3.9 16c1.05-3.19 "
                                 "4.05-5.5 7.6-5.5 1.95 0 3.73.72 5.12 1.88L13 16h9V7l-3.6 3.6z";

juce::PathStrokeType iconStroke()
{
    return juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

void drawPowerIcon (juce::Graphics& g, juce::Rectangle<float> button)
{
    const auto size = iconSize (button, 0.52f, 10.0f, 18.0f);
    const auto r = 0.45f * size;
    const auto c = button.getCentre();

    // Angles run clockwise from 12 o'clock: the arc leaves a 126 degree gap at the top for the bar.
    juce::Path p;
    p.addCentredArc (c.x, c.y, r, r, 0.0f, 0.35f * pi, 1.65f * pi, true);
    // The bar starts 0.15r outside the arc's radius and stops 0.2r short of the centre, so it
    // passes through the gap without reaching the middle; at 28 pixels r is 0.45 × 14.56 ≈ 6.55.
    p.startNewSubPath (c.x, c.y - 1.15f * r);
    p.lineTo (c.x, c.y - 0.2f * r);
    g.strokePath (p, iconStroke());
}

void drawPolarityIcon (juce::Graphics& g, juce::Rectangle<float> button)
{
    const auto size = iconSize (button, 0.52f, 10.0f, 18.0f);
    const auto r = 0.42f * size;
    const auto c = button.getCentre();

    juce::Path p;
    p.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    // 0.707 is cos 45°, so both ends lie on the circle; with y growing downward the line runs from
    // lower left to upper right.
    p.startNewSubPath (c.x - 0.707f * r, c.y + 0.707f * r);
    p.lineTo (c.x + 0.707f * r, c.y - 0.707f * r);
    g.strokePath (p, iconStroke());
}

void drawSvgPathIcon (juce::Graphics& g, juce::Rectangle<float> button, const char* svgPathData)
{
    // The path data is parsed anew on every call; an empty result draws nothing.
    auto path = juce::Drawable::parseSVGPath (juce::String (svgPathData));
    if (path.isEmpty())
        return;

    const auto size = iconSize (button, 0.62f, 12.0f, 22.0f);
    const auto target = juce::Rectangle<float> (size, size).withCentre (button.getCentre());
    // Scaling with kept proportions leaves the shape undistorted and centred in the square, which
    // is 17.36 pixels for a 28-pixel button.
    path.applyTransform (path.getTransformToScaleToFit (target, true));
    g.fillPath (path);
}

juce::Rectangle<float> smallIconTarget (juce::Rectangle<float> button)
{
    const auto size = iconSize (button, 0.52f, 10.0f, 18.0f);
    return juce::Rectangle<float> (size, size).withCentre (button.getCentre());
}

namespace
{
void addTray (juce::Path& p, float x0, float y0, float w, float h)
{
    // An open U in its own subpath, so it never joins the arrow strokes: its sides run from 0.7 to
    // 0.95 of the height, at 0.15 and 0.85 of the width.
    p.startNewSubPath (x0 + 0.15f * w, y0 + 0.7f * h);
    p.lineTo (x0 + 0.15f * w, y0 + 0.95f * h);
    p.lineTo (x0 + 0.85f * w, y0 + 0.95f * h);
    p.lineTo (x0 + 0.85f * w, y0 + 0.7f * h);
}
} // namespace

void addSaveIcon (juce::Path& p, juce::Rectangle<float> target)
{
    const auto x0 = target.getX(), y0 = target.getY(), w = target.getWidth(), h = target.getHeight();
    const auto cx0 = x0 + w / 2.0f;

    p.startNewSubPath (cx0, y0 + 0.1f * h);
    p.lineTo (cx0, y0 + 0.6f * h);
    // Both wings step 0.3 of the width across and up from the tip at 0.6 of the height; in the
    // square target that makes a 45 degree head.
    p.startNewSubPath (cx0 - 0.3f * w, y0 + 0.6f * h - 0.3f * w);
    p.lineTo (cx0, y0 + 0.6f * h);
    p.lineTo (cx0 + 0.3f * w, y0 + 0.6f * h - 0.3f * w);
    addTray (p, x0, y0, w, h);
}

void addLoadIcon (juce::Path& p, juce::Rectangle<float> target)
{
    const auto x0 = target.getX(), y0 = target.getY(), w = target.getWidth(), h = target.getHeight();
    const auto cx0 = x0 + w / 2.0f;

    addTray (p, x0, y0, w, h);
    p.startNewSubPath (cx0, y0 + 0.6f * h);
    p.lineTo (cx0, y0 + 0.1f * h);
    // The mirror of the save arrow: the tip is at 0.1 of the height and the wings step down from
    // it.
    p.startNewSubPath (cx0 - 0.3f * w, y0 + 0.1f * h + 0.3f * w);
    p.lineTo (cx0, y0 + 0.1f * h);
    p.lineTo (cx0 + 0.3f * w, y0 + 0.1f * h + 0.3f * w);
}

void addGearIcon (juce::Path& p, juce::Rectangle<float> target)
{
    const auto c = target.getCentre();
    // For a 14.56-pixel target the tips reach about 6.99 pixels from the centre, the roots 4.54
    // and the hole 2.24.
    const auto outer = 0.48f * target.getWidth();
    const auto root = 0.65f * outer;
    const auto hole = 0.32f * outer;

    const auto point = [c] (float angle, float radius)
    { return juce::Point<float> (c.x + std::cos (angle) * radius, c.y + std::sin (angle) * radius); };

    // Each tooth: up the leading flank to the tip, across it, down the trailing flank, then along the root.
    const struct
    {
        // Each tooth spans π/3, so six fill the circle: the leading flank rises over 18 degrees,
        // the tip holds 12, the trailing flank falls over 12 and the root runs 18; the last corner
        // lands on the next tooth's first.
        float angle, radius;
    } tooth[] = { { 0.0f, root },
                  { pi / 10.0f, outer },
                  { pi / 6.0f, outer },
                  { 7.0f * pi / 30.0f, root },
                  { pi / 3.0f, root } };

    for (int i = 0; i < 6; ++i)
    {
        // Starting at -π/2 puts the first tooth at 12 o'clock; with y growing downward the angles
        // advance clockwise.
        const auto a = (float) i * 2.0f * pi / 6.0f - pi / 2.0f;

        for (const auto& corner : tooth)
        {
            const auto q = point (a + corner.angle, corner.radius);
            // Only the very first corner opens the subpath, so all six teeth form one continuous
            // outline.
            if (i == 0 && &corner == &tooth[0])
                p.startNewSubPath (q);
            else
                p.lineTo (q);
        }
    }

    // Closing joins the last root point back to the start; the hole is a separate subpath, so
    // stroking draws both outlines.
    p.closeSubPath();
    p.addEllipse (c.x - hole, c.y - hole, 2.0f * hole, 2.0f * hole);
}
} // namespace klv2850::TopBarIcons
