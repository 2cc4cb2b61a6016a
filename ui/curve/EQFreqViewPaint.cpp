// The curve view's drawing: the kept picture's still layer (background, grid and labels) and overlay layer (the
// analyser's source label, the curves and the nodes), the readout (EQFreqViewReadout.cpp) and the edit label drawn
// over the picture. The spectra between the layers are composed by CurveViewFrame (EQFreqViewPicture.cpp).
#include "ui/curve/EQFreqView.h"

#include "ui/controls/PanelDrawing.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace
{
// Draws the curve view in layers. paint first brings the kept picture up to date at the device's
// pixel scale through refreshPicture, copies it to the screen through drawPicture, then draws the
// readout and the edit label directly on top. paintStillLayer draws the background and grid, and
// paintOverlayLayer draws the source label, curves and nodes. refreshPicture has both draw into
// the picture's layer images, not the screen. paintSourceLabel and layOutEditLabel also store
// label bounds that the mouse hit tests and clip checks later read.
const juce::Colour backgroundColour = juce::Colour (Palette::steelDark).darker (0.55f);
const juce::Colour topLineColour (Palette::dividerGrey);
const juce::Colour gridLineColour (Palette::gridLine);
const juce::Colour zeroLineColour (Palette::zeroLine);
const juce::Colour dbLabelColour (Palette::dbLabel);
const juce::Colour frequencyLabelColour (Palette::plotLabel);
const juce::Colour curveColour (Palette::accent);
const juce::Colour sourceLabelColour (Palette::plotLabel);
const juce::Colour sourceLabelHoverColour (Palette::plotLabelHover);

// These are decade grid lines, and any that fall outside the plot are skipped in paintGrid.
constexpr float gridFrequencies[] = { 20.0f,   50.0f,   100.0f,  200.0f,   500.0f,
                                      1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f };

/** Node radius in pixels; nodes keep their size at every window width. */
constexpr float nodeRadius = 9.0f;

const juce::PathStrokeType curveStroke (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
const juce::PathStrokeType otherCurveStroke (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

juce::String formatDbLabel (float db)
{
    // Exact zero is shown without a sign.
    if (db == 0.0f)
        return "0dB";

    const auto magnitude = std::abs (db);
    // Whole values drop the decimal: 12 gives "+12dB", 7.5 gives "+7.5dB" and -3 gives "-3dB".
    const auto number =
        magnitude - std::floor (magnitude) < 0.001f ? juce::String ((int) magnitude) : juce::String (magnitude, 1);
    return (db > 0.0f ? "+" : "-") + number + "dB";
}

juce::String formatGridFrequency (float hz)
{
    // Values from 1000 up show whole kilohertz, truncated: 2000 gives "2k" and 500 gives "500".
    return hz >= 1000.0f ? juce::String ((int) (hz / 1000.0f)) + "k" : juce::String ((int) hz);
}

/** A framed label: the text centred in a rounded outline. */
void paintFramedLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float corner)
{
    g.drawRoundedRectangle (box, corner, 1.0f);
    g.drawText (text, box.toNearestInt(), juce::Justification::centred, true);
}
} // namespace

void EQFreqView::paint (juce::Graphics& g)
{
    // A zero-sized view draws nothing and leaves the picture untouched.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // The physical scale lets the picture be rendered at device resolution.
    refreshPicture (g.getInternalContext().getPhysicalPixelScaleFactor());
    drawPicture (g);

    // The readout and the edit label are drawn over the picture, where the repainted area reaches them (a readout
    // not yet laid out is drawn wherever it lands).
    const auto plot = getPlotArea();

    // Empty readout bounds mean the readout is not laid out yet, so it is painted without a clip
    // test.
    if (readoutAlpha > 0.01f && readoutNode != EqNodeType::none
        && (readoutBounds.isEmpty() || g.clipRegionIntersects (readoutBounds.getSmallestIntegerContainer())))
        paintReadout (g, plot);

    // The font height is 12 × s clamped to 9–18, the same rule the picture uses for its labels.
    paintEditLabel (g, plot, juce::jlimit (9.0f, 18.0f, 12.0f * plot.s));
}

void EQFreqView::drawPicture (juce::Graphics& g)
{
    // The renderer clips an image through an edge table as large as the image and its target, row by row, which
    // costs far more than the few pixels a new spectrum changes. The areas new spectra changed are drawn each from
    // the part of the picture under it; whatever else is being painted is drawn after them.
    {
        // The saved state restores the clip regions excluded below once the block ends.
        juce::Graphics::ScopedSaveState rest (g);

        for (const auto& area : unpaintedAreas)
        {
            if (! g.clipRegionIntersects (area))
                continue;

            drawPictureArea (g, area);
            g.excludeClipRegion (area);
        }

        drawPictureArea (g, getLocalBounds());
    }

    // The list is emptied after every paint. showNewSpectra refills it with the next changed
    // areas.
    unpaintedAreas.clear();
}

void EQFreqView::drawPictureArea (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto& image = picture.getPicture();
    const auto scale = picture.getScale();

    // At scale 1 each picture pixel is one component pixel, so the overlapping part is copied
    // directly.
    if (scale == 1.0f)
    {
        area = area.getIntersection (image.getBounds());

        if (! area.isEmpty())
            g.drawImageAt (image.getClippedImage (area), area.getX(), area.getY());

        return;
    }

    // Device pixels onto device pixels, the nearest source pixel being the one, from the device pixels under the
    // area and one more around them.
    const auto pixels = area.toFloat()
                            .transformedBy (juce::AffineTransform::scale (scale))
                            .getSmallestIntegerContainer()
                            .expanded (1)
                            .getIntersection (image.getBounds());

    if (pixels.isEmpty())
        return;

    // The clip keeps the one-pixel margin from spilling outside the area. Low-quality resampling
    // picks the nearest pixels. The transform puts the sub-image at its device offset, then scales
    // it by component size over image size, e.g. 0.5 for a 400 px image in a 200 px view.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (
        image.getClippedImage (pixels),
        juce::AffineTransform::translation ((float) pixels.getX(), (float) pixels.getY())
            .scaled ((float) getWidth() / (float) image.getWidth(), (float) getHeight() / (float) image.getHeight()));
}

void EQFreqView::paintStillLayer (juce::Graphics& g, const EqPlotArea& plot, float fontHeight)
{
    g.fillAll (backgroundColour);
    g.setColour (topLineColour);
    // This is a one-pixel line along the top edge.
    g.fillRect (0, 0, getWidth(), 1);
    paintGrid (g, plot, fontHeight);
}

void EQFreqView::paintGrid (juce::Graphics& g, const EqPlotArea& plot, float fontHeight)
{
    g.setFont (getPanelFont (*this, fontHeight));
    const auto scale = (float) dbScale;
    // dB labels fill the strip left of the plot, ending 4 px short of it.
    const auto labelWidth = (int) plot.left - 4;
    const auto labelHeight = (int) (1.35f * fontHeight);

    auto paintDbLine = [&] (float db, juce::Colour lineColour)
    {
        const auto y = plot.yForDb (db);
        g.setColour (lineColour);
        g.drawHorizontalLine ((int) y, plot.left, plot.getRight());
        g.setColour (dbLabelColour);
        g.drawText (formatDbLabel (db),
                    juce::Rectangle<float> (2.0f, y - 0.65f * fontHeight, (float) labelWidth, (float) labelHeight),
                    juce::Justification::centredRight, true);
    };

    // The lines sit at ±full and ±half scale, so a dbScale of 12 gives −12, −6, +6 and +12. The
    // zero line is drawn last so it lies on top.
    for (const auto db : { -scale, -scale / 2.0f, scale / 2.0f, scale })
        paintDbLine (db, gridLineColour);

    paintDbLine (0.0f, zeroLineColour);

    for (const auto hz : gridFrequencies)
    {
        const auto x = plot.xForFrequency (hz);

        // A 1 px tolerance keeps the end lines that round to the plot's edges.
        if (x < plot.left - 1.0f || x > plot.getRight() + 1.0f)
            continue;

        g.setColour (gridLineColour);
        g.drawVerticalLine ((int) x, plot.top, plot.getBottom());
        g.setColour (frequencyLabelColour);
        g.drawText (formatGridFrequency (hz),
                    juce::Rectangle<int> ((int) (x - 18.0f * plot.s), (int) (plot.getBottom() + 3.0f * plot.s),
                                          (int) (36.0f * plot.s), labelHeight),
                    juce::Justification::centred, true);
    }
}

//==============================================================================
void EQFreqView::paintOverlayLayer (juce::Graphics& g, const EqPlotArea& plot, float fontHeight)
{
    if (analyserOn)
        paintSourceLabel (g, plot, fontHeight);

    paintCurves (g, plot);
    paintNodes (g);
}

void EQFreqView::paintSourceLabel (juce::Graphics& g, const EqPlotArea& plot, float fontHeight)
{
    const auto font = getPanelFont (*this, fontHeight);
    const auto text = "FFT: " + sourceLabel;
    const auto width = font.getStringWidthFloat (text) + 12.0f * plot.s;
    const auto height = fontHeight + 5.0f * plot.s;
    // The label sits in the plot's bottom-right corner, inset by 5 × s, and its stored bounds are
    // what the mouse handlers test presses and hovers against.
    sourceLabelBounds = { plot.getRight() - 5.0f * plot.s - width, plot.getBottom() - 5.0f * plot.s - height, width,
                          height };

    g.setFont (font);
    g.setColour (sourceLabelHovered ? sourceLabelHoverColour : sourceLabelColour);
    paintFramedLabel (g, text, sourceLabelBounds, 4.0f * plot.s);
}

//==============================================================================
void EQFreqView::buildCurvePath (juce::Path& path, const std::array<float, numCurvePoints>& curve,
                                 const EqPlotArea& plot) const
{
    path.clear();
    bool started = false;

    // Points outside the plot are skipped, and the first point inside starts the sub-path.
    for (size_t i = 0; i < (size_t) numCurvePoints; ++i)
    {
        const auto x = plot.xForFrequency (frequencyGrid[i]);

        if (x < plot.left || x > plot.getRight())
            continue;

        const auto y = plot.yForDb (curve[i]);

        if (started)
        {
            path.lineTo (x, y);
        }
        else
        {
            path.startNewSubPath (x, y);
            started = true;
        }
    }
}

void EQFreqView::paintCurves (juce::Graphics& g, const EqPlotArea& plot)
{
    juce::Graphics::ScopedSaveState clip (g);
    // The clip keeps curve points beyond the dB range from drawing outside the plot.
    g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (
        juce::roundToInt (plot.left), juce::roundToInt (plot.top), juce::roundToInt (plot.getRight()),
        juce::roundToInt (plot.getBottom())));

    // When unlinked, the other channel's curve is drawn faintly behind the edited one.
    if (! linked)
    {
        buildCurvePath (curvePath, otherChannelCurve, plot);
        g.setColour (curveColour.withAlpha (0.28f));
        g.strokePath (curvePath, otherCurveStroke);
    }

    buildCurvePath (curvePath, responseCurve, plot);
    g.setColour (curveColour);
    g.strokePath (curvePath, curveStroke);
}

void EQFreqView::paintNodes (juce::Graphics& g)
{
    const auto voicing = getVoicing();
    const auto r = nodeRadius;

    for (const auto node : allEqNodes)
    {
        juce::Point<float> c;

        // Nodes for which getNodeCentre fails are not drawn.
        if (! getNodeCentre (node, c))
            continue;

        const auto colour = getNodeColour (node, voicing);
        const auto* mute = getMuteFlag (node);
        const bool muted = mute != nullptr && mute->load();
        const auto fill = colour.withAlpha (muted ? 0.2f : 0.85f);
        const auto ring = muted ? colour.withAlpha (0.35f) : colour;

        // A halo of 1.5 × radius marks the hovered or dragged node.
        if (node == hoverNode || node == draggedNode)
        {
            g.setColour (ring.withAlpha (0.28f));
            g.fillEllipse (c.x - 1.5f * r, c.y - 1.5f * r, 3.0f * r, 3.0f * r);
        }

        g.setColour (fill);
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
        g.setColour (ring);
        g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.5f);
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        // A thin white ring sits one pixel outside the coloured outline.
        g.drawEllipse (c.x - r - 1.0f, c.y - r - 1.0f, 2.0f * (r + 1.0f), 2.0f * (r + 1.0f), 1.0f);
    }
}

void EQFreqView::layOutEditLabel (const EqPlotArea& plot, float fontHeight)
{
    editLabelFont = getPanelFont (*this, fontHeight);
    editLabelText = "EDIT: " + editLabel;
    editLabelColour = getVoicingAccentColour (getVoicing()).withAlpha (0.9f);
    const auto width = editLabelFont.getStringWidthFloat (editLabelText) + 12.0f * plot.s;
    // The edit label sits in the plot's top-right corner, inset by 5 × s.
    editLabelBox = { plot.getRight() - 5.0f * plot.s - width, plot.top + 5.0f * plot.s, width,
                     fontHeight + 5.0f * plot.s };
    editLabelLaidOut = true;
}

void EQFreqView::paintEditLabel (juce::Graphics& g, const EqPlotArea& plot, float fontHeight)
{
    // The layout is kept and reused until editLabelLaidOut is cleared.
    if (! editLabelLaidOut)
        layOutEditLabel (plot, fontHeight);

    // The box is expanded by a pixel so the outline's stroke counts.
    if (! g.clipRegionIntersects (editLabelBox.getSmallestIntegerContainer().expanded (1)))
        return;

    g.setFont (editLabelFont);
    g.setColour (editLabelColour);
    paintFramedLabel (g, editLabelText, editLabelBox, 4.0f * plot.s);
}
} // namespace klv2850
