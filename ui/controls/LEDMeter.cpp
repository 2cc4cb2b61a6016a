/*
 * Draws the stereo LED meter from cached images. prepareImages turns the size and UI scale into a
 * Geometry and stores each bar's whole-pixel origin and fractional remainder. It then clears both
 * bar-image arrays and renders the background panel with its scale. paint draws the background
 * and, for each channel, the bar image for its shown level, which getBarImage renders on first
 * use. setRms and setPeak only store levels. repaintIfChanged compares each bar's shown index with
 * paintedImageIndex, which paint keeps current, so most level changes repaint little or nothing.
 */
#include "ui/controls/LEDMeter.h"

#include "ui/controls/PanelDrawing.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/LayoutWidth.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace
{
constexpr float baseWidth = 1100.0f;
constexpr float minimumScale = 0.72f, maximumScale = 1.45f;

const juce::Colour panelColour = juce::Colours::black;
const juce::Colour scaleTextColour { Palette::meterScaleText };
constexpr float panelCorner = 2.0f;
constexpr float panelOutlineAlpha = 0.45f;

// Opacity of an unlit LED, and of the lit image laid faintly over the first and second segments
// after the lit run.
constexpr float offOpacity = 0.28f, firstAfterglowOpacity = 0.42f, secondAfterglowOpacity = 0.16f;

/** The four LED colours: cyan, green, yellow, red. */
enum LedColour
{
    cyan,
    green,
    yellow,
    red,
    ledColourCount
};

const juce::Colour glowColours[ledColourCount] = { juce::Colour (Palette::meterGlowTeal),
                                                   juce::Colour (Palette::meterGlowGreen),
                                                   juce::Colour (Palette::meterGlowYellow),
                                                   juce::Colour (Palette::meterGlowRed) };

// Segment j lights once round(dB + 36) reaches j, so green starts near -18 dB, yellow near -12 and
// red near -6.
LedColour colourOfSegment (int j) noexcept { return j <= 17 ? cyan : j <= 23 ? green : j <= 29 ? yellow : red; }

/** The embedded LED images, decoded on the first build of any meter and kept for the process. */
struct LedSegmentImages
{
    juce::Image off[ledColourCount], on[ledColourCount];

    static const LedSegmentImages& get()
    {
        static const LedSegmentImages images;
        return images;
    }

private:
    // Each array follows the LedColour order, so off[c] and on[c] are indexed by the enum; drawLed
    // skips any image that is not valid.
    LedSegmentImages()
        : off { decodeResourceImage ("led_meter_cyan_off_png"), decodeResourceImage ("led_meter_green_off_png"),
                decodeResourceImage ("led_meter_yellow_off_png"), decodeResourceImage ("led_meter_red_off_png") }
        , on { decodeResourceImage ("led_meter_cyan_on_png"), decodeResourceImage ("led_meter_green_on_png"),
               decodeResourceImage ("led_meter_yellow_on_png"), decodeResourceImage ("led_meter_red_on_png") }
    {
    }
};

struct ScaleLabel
{
    int db;
    const char* text;
};

// A label's segment is db + 36, so -30 sits over segment 6; the -36 and 0 labels are pinned flush
// left and right instead.
constexpr ScaleLabel scaleLabels[] = { { -36, "-36" }, { -30, "-30" }, { -24, "-24" }, { -18, "-18" },
                                       { -12, "-12" }, { -6, "-6" },   { 0, "0" } };

/** Fixed pixel widths of the scale label boxes (not scaled). */
constexpr float edgeLabelWidth = 36.0f, labelHalfWidth = 18.0f;

// The gradient runs from inner at the centre, through middle at middleAt of the radius, to outer
// at the rim; a non-positive radius draws nothing.
void fillRadialGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner, float middleAt,
                     juce::Colour middle, juce::Colour outer)
{
    if (radius <= 0.0f)
        return;

    juce::ColourGradient gradient (inner, centre, outer, centre.translated (radius, 0.0f), true);
    gradient.addColour (middleAt, middle);
    g.setGradientFill (gradient);
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}
} // namespace

/** The meter's layout in its own coordinates, in pixels, for one size and scale. */
struct LEDMeter::Geometry
{
    // Example: 300 x 60 at scale 1 gives inset 5, iw 290, ih 50, labelH 12 and gap 1. segW is (290
    // - 35) / 36 ≈ 7.08, barGap 3, barH (50 - 3 - 24) / 2 = 11.5, upperTop 17 and lowerTop 31.5.
    // On a tiny meter segW or barH can come out zero or negative.
    Geometry (int width, int height, float s)
    {
        inset = juce::jmax (5.0f * s, 3.0f);
        x0 = inset;
        y0 = inset;
        iw = juce::jmax ((float) width - 2.0f * inset, 0.0f);
        ih = juce::jmax ((float) height - 2.0f * inset, 0.0f);
        labelH = juce::jlimit (9.0f, 18.0f, 12.0f * s);
        gap = juce::jmax (0.0014f * iw, 1.0f);
        segW = (iw - (float) (segmentCount - 1) * gap) / (float) segmentCount;
        pitch = gap + segW;
        barGap = juce::jmax (0.055f * ih, 3.0f);
        barH = (ih - barGap - 2.0f * labelH) / 2.0f;
        // dot, the smaller of bar height and segment width, sizes both glow radii and the glow
        // margin around each bar image.
        dot = juce::jmin (barH, segW);
        upperTop = y0 + labelH;
        lowerTop = upperTop + barH + barGap;
    }

    /** Whether the bars have room for segments at all. */
    bool hasSegments() const noexcept { return segW > 0.0f && barH > 0.0f; }

    float segmentCentreX (int j) const noexcept { return pitch * (float) j + segW / 2.0f; }

    float inset, x0, y0, iw, ih, labelH, gap, segW, pitch, barGap, barH, dot, upperTop, lowerTop;
};

LEDMeter::LEDMeter() = default;
LEDMeter::~LEDMeter() = default;

void LEDMeter::setRms (float leftDb, float rightDb)
{
    rmsDbShown = { leftDb, rightDb };
    repaintIfChanged();
}

void LEDMeter::setPeak (float leftDb, float rightDb)
{
    peakDbShown = { leftDb, rightDb };
    repaintIfChanged();
}

void LEDMeter::repaintIfChanged()
{
    // A level that moves within one segment changes no pixel: only a bar whose image changed is repainted, and
    // only where its image lies.
    for (int c = 0; c < 2; ++c)
    {
        if (getShownImageIndex (c) == paintedImageIndex[(size_t) c])
            continue;

        const auto area = getBarArea (c);

        // Without a background there is no layout to target, so the whole meter is repainted once
        // and the loop stops.
        if (area.isEmpty())
        {
            repaint();
            return;
        }

        repaint (area);
    }
}

juce::Rectangle<int> LEDMeter::getBarArea (int channel) const noexcept
{
    if (! backgroundImage.isValid())
        return {};

    // The image starts glow pixels up and left of the bar origin so that its glow margin surrounds
    // the bar; the result is clipped to the component.
    return juce::Rectangle<int> (barX - glow, (channel == 0 ? topBarY : bottomBarY) - glow, barImageWidth,
                                 barImageHeight)
        .getIntersection (getLocalBounds());
}

int LEDMeter::getLitImageIndex (float db) noexcept
{
    // NaN fails every comparison: it must not reach the rounding and cast below.
    if (std::isnan (db) || db < -36.0f)
        return 0;

    // Example: -12.4 dB gives round(23.6) + 1 = 25, lighting segments 0-24; 0 dB gives 37, drawn
    // as all 36; +6 dB gives 43, clamped to 37.
    const float n = std::round (db + 36.0f) + 1.0f;
    return (int) juce::jlimit (0.0f, (float) (barImageCount - 1), n);
}

int LEDMeter::getShownImageIndex (int channel) const noexcept
{
    const auto c = (size_t) (channel != 0 ? 1 : 0);
    return getLitImageIndex (peakMode ? peakDbShown[c] : rmsDbShown[c]);
}

float LEDMeter::getDrawingScale() const
{
    return juce::jlimit (minimumScale, maximumScale, (float) getLayoutWidthFor (*this) / baseWidth);
}

void LEDMeter::paint (juce::Graphics& g)
{
    prepareImages (getDrawingScale());

    // A zero width or height leaves no background, so nothing is drawn.
    if (! backgroundImage.isValid())
        return;

    const auto clip = g.getClipBounds();
    g.drawImageAt (backgroundImage, 0, 0);

    for (int c = 0; c < 2; ++c)
    {
        const auto lit = getShownImageIndex (c);
        g.drawImageAt (getBarImage (lit, c == 0), barX - glow, (c == 0 ? topBarY : bottomBarY) - glow);
        // A bar painted whole shows this image; one painted in part shows a mix unless it showed the same before.
        const auto area = getBarArea (c);
        auto& painted = paintedImageIndex[(size_t) c];

        // -1 never equals a shown index (0..37), so the next level update repaints that bar.
        if (clip.contains (area))
            painted = lit;
        else if (clip.intersects (area) && painted != lit)
            painted = -1;
    }
}

const juce::Image& LEDMeter::getBarImage (int lit, bool topBar)
{
    auto& image = (topBar ? topBarImages : bottomBarImages)[(size_t) lit];

    // Uses the size and scale cached by prepareImages, which paint runs first; yFraction restores
    // the bar's sub-pixel height inside the image.
    if (! image.isValid())
        image = renderBarImage (Geometry (cachedWidth, cachedHeight, cachedScale), lit,
                                topBar ? topBarYFraction : bottomBarYFraction);

    return image;
}

void LEDMeter::prepareImages (float s)
{
    const int width = getWidth(), height = getHeight();

    if (width <= 0 || height <= 0)
        return;

    if (backgroundImage.isValid() && width == cachedWidth && height == cachedHeight && s == cachedScale)
        return;

    cachedWidth = width;
    cachedHeight = height;
    cachedScale = s;

    const Geometry geometry (width, height, s);

    // Images are drawn at whole pixels; the fractional remainders go into the translation each bar
    // image is rendered with, so the bars land where the Geometry puts them.
    barX = (int) std::floor (geometry.x0);
    topBarY = (int) std::floor (geometry.upperTop);
    bottomBarY = (int) std::floor (geometry.lowerTop);
    barXFraction = geometry.x0 - (float) barX;
    topBarYFraction = geometry.upperTop - (float) topBarY;
    bottomBarYFraction = geometry.lowerTop - (float) bottomBarY;
    // Example: dot 7.08 gives glow 13 and, with iw 290 and barH 11.5, a 316 x 38 bar image; a
    // margin of 1.7 dot keeps the outer glow (radius 1.6 dot) inside.
    glow = juce::jmax ((int) std::ceil (1.7f * geometry.dot), 2);
    barImageWidth = juce::jmax ((int) std::ceil (geometry.iw) + 2 * glow, 1);
    barImageHeight = juce::jmax ((int) std::ceil (geometry.barH) + 2 * glow, 1);
    // The last painted indices refer to images just dropped, so both bars count as unknown.
    paintedImageIndex = { -1, -1 };

    // Each bar image is rendered when first shown: a meter that never sees a signal renders two of them.
    topBarImages.fill ({});
    bottomBarImages.fill ({});
    renderBackground (geometry);
    ++imageBuildCount;
}

juce::Image LEDMeter::renderBarImage (const Geometry& geometry, int lit, float yFraction) const
{
    const auto& leds = LedSegmentImages::get();
    // Each LED is stretched over its segment plus half a gap, which leaves half a gap between
    // neighbouring cells.
    const float cellWidth = geometry.segW + geometry.gap / 2.0f;

    // Cleared to transparent, so a meter too small for segments gets an empty bar image.
    juce::Image image (juce::Image::ARGB, barImageWidth, barImageHeight, true, juce::SoftwareImageType());

    if (! geometry.hasSegments())
        return image;

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation ((float) glow + barXFraction, (float) glow + yFraction));
    const float cy = geometry.barH / 2.0f;

    // All glows are drawn before any LED, so the halos stay behind the LED images; a lit count of
    // 37 still covers only 36 segments.
    for (int j = 0; j < juce::jmin (lit, segmentCount); ++j)
    {
        const auto c = glowColours[colourOfSegment (j)];
        const juce::Point<float> centre (geometry.segmentCentreX (j), cy);
        // A wide faint halo, then a smaller, brighter core, each fading to transparent at its rim.
        fillRadialGlow (g, centre, 1.6f * geometry.dot, c.withAlpha (0.34f), 0.45f, c.withAlpha (0.12f),
                        c.withAlpha (0.0f));
        fillRadialGlow (g, centre, 0.85f * geometry.dot, c.brighter (0.5f).withAlpha (0.68f), 0.5f, c.withAlpha (0.32f),
                        c.withAlpha (0.0f));
    }

    const auto drawLed = [&g] (const juce::Image& led, juce::Rectangle<float> cell, float opacity)
    {
        if (! led.isValid())
            return;

        g.setOpacity (opacity);
        g.drawImage (led, cell, juce::RectanglePlacement::stretchToFit);
    };

    for (int j = 0; j < segmentCount; ++j)
    {
        const auto colour = colourOfSegment (j);
        const juce::Rectangle<float> cell (geometry.segmentCentreX (j) - cellWidth / 2.0f, 0.0f, cellWidth,
                                           geometry.barH);

        if (j < lit)
        {
            drawLed (leds.on[colour], cell, 1.0f);
            continue;
        }

        // Example: lit 10 lights segments 0-9 and lays afterglow over 10 (0.42) and 11 (0.16); lit
        // 0 has no afterglow.
        drawLed (leds.off[colour], cell, offOpacity);

        // The two segments after the lit run still glow a little.
        if (j >= 1 && j - 1 < lit)
            drawLed (leds.on[colour], cell, firstAfterglowOpacity);
        else if (j >= 2 && j - 2 < lit)
            drawLed (leds.on[colour], cell, secondAfterglowOpacity);
    }

    return image;
}

void LEDMeter::renderBackground (const Geometry& geometry)
{
    backgroundImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (backgroundImage);

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (panelColour);
    g.fillRoundedRectangle (bounds, panelCorner);
    g.setColour (panelColour.withAlpha (panelOutlineAlpha));
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), panelCorner, 1.0f);

    g.addTransform (juce::AffineTransform::translation (geometry.x0, geometry.y0));
    g.setFont (getPanelFont (*this, geometry.labelH));
    g.setColour (scaleTextColour);

    const float rowHeight = geometry.labelH - 1.0f;
    // The upper row sits at the top; the lower row starts one pixel below the bottom bar, at
    // labelH + barH + barGap + barH + 1.
    const float rows[] = { 0.0f, 2.0f * geometry.barH + geometry.labelH + geometry.barGap + 1.0f };

    for (const float y : rows)
    {
        for (const auto& label : scaleLabels)
        {
            // The end labels are pinned to the two ends of the bar span.
            if (label.db == -36)
            {
                g.drawText (label.text, juce::Rectangle<float> (0.0f, y, edgeLabelWidth, rowHeight),
                            juce::Justification::centredLeft, false);
            }
            else if (label.db == 0)
            {
                g.drawText (label.text,
                            juce::Rectangle<float> (geometry.iw - edgeLabelWidth, y, edgeLabelWidth, rowHeight),
                            juce::Justification::centredRight, false);
            }
            else
            {
                // Middle labels centre on their segment, with the 36 px box trimmed to the bar
                // span; in the example, -30 centres at 52.0 with a box from 34.0 to 70.0.
                const float p = geometry.segmentCentreX (label.db + 36);
                const float left = juce::jmax (p - labelHalfWidth, 0.0f);
                const float right = juce::jmin (p + labelHalfWidth, geometry.iw);
                g.drawText (label.text, juce::Rectangle<float> (left, y, right - left, rowHeight),
                            juce::Justification::centred, false);
            }
        }
    }
}
} // namespace klv2850
