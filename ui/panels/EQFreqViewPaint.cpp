// The curve view's drawing: background and grid, the spectra behind the curves, the curves, the nodes, the readout
// (EQFreqViewReadout.cpp) and the edit label.
#include "ui/panels/EQFreqView.h"

#include "ui/panels/PanelDrawing.h"

#include <cmath>

namespace klv2850
{
namespace
{
const juce::Colour backgroundColour = juce::Colour (0xff646466).darker (0.55f);
const juce::Colour topLineColour (0xff606060);
const juce::Colour gridLineColour (0x22ffffff);
const juce::Colour zeroLineColour (0x44ffffff);
const juce::Colour dbLabelColour (0x66ffffff);
const juce::Colour frequencyLabelColour (0x88ffffff);
const juce::Colour curveColour (0xffe85aa0);
const juce::Colour preEqFillColour (0x18c8ccd4);
const juce::Colour preEqOutlineColour (0x66c8ccd4);
const juce::Colour sourceLabelColour (0x88ffffff);
const juce::Colour sourceLabelHoverColour (0xccffffff);

constexpr float gridFrequencies[] = { 20.0f,   50.0f,   100.0f,  200.0f,   500.0f,
                                      1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f };

/** Node radius in pixels; nodes keep their size at every window width. */
constexpr float nodeRadius = 9.0f;

const juce::PathStrokeType curveStroke (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
const juce::PathStrokeType otherCurveStroke (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
const juce::PathStrokeType spectrumStroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

// For example, 6 gives "+6dB", -4.5 gives "-4.5dB" and 0 gives "0dB".
juce::String formatDbLabel (float db)
{
    if (db == 0.0f)
        return "0dB";

    const auto magnitude = std::abs (db);
    // Values within 0.001 above a whole number print without a decimal. Any others print with one
    // decimal.
    const auto number =
        magnitude - std::floor (magnitude) < 0.001f ? juce::String ((int) magnitude) : juce::String (magnitude, 1);
    return (db > 0.0f ? "+" : "-") + number + "dB";
}

juce::String formatGridFrequency (float hz)
{
    // Values of 1000 Hz and above are shown in whole kilohertz: 2000 gives "2k" and 500 gives
    // "500".
    return hz >= 1000.0f ? juce::String ((int) (hz / 1000.0f)) + "k" : juce::String ((int) hz);
}

/** A framed label: the text centred in a rounded outline. */
void paintFramedLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float corner)
{
    // The frame and the text both use the colour already set on the graphics context.
    g.drawRoundedRectangle (box, corner, 1.0f);
    g.drawText (text, box.toNearestInt(), juce::Justification::centred, true);
}
} // namespace

void EQFreqView::paint (juce::Graphics& g)
{
    const auto plot = getPlotArea();
    // Text follows the plot's scale but stays between 9 and 18 pixels.
    const auto fontHeight = juce::jlimit (9.0f, 18.0f, 12.0f * plot.s);

    g.fillAll (backgroundColour);
    g.setColour (topLineColour);
    g.fillRect (0, 0, getWidth(), 1);

    // Each layer is drawn over the ones before it, so the spectra sit behind the curves and the
    // nodes sit above the curves.
    paintGrid (g, plot, fontHeight);

    if (analyserOn)
        paintAnalyser (g, plot, fontHeight);

    paintCurves (g, plot);
    paintNodes (g);
    paintReadout (g, plot);
    paintEditLabel (g, plot, fontHeight);
}

void EQFreqView::paintGrid (juce::Graphics& g, const EqPlotArea& plot, float fontHeight)
{
    g.setFont (getPanelFont (*this, fontHeight));
    const auto scale = (float) dbScale;
    // The dB labels fill the margin left of the plot, less 4 pixels.
    const auto labelWidth = (int) plot.left - 4;
    const auto labelHeight = (int) (1.35f * fontHeight);

    // Each label is centred vertically on its line and aligned right against the plot.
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

    // Four grid lines sit at the whole and half scale on each side of zero. A scale of 12 gives
    // -12, -6, +6 and +12. The zero line is drawn last and brighter.
    for (const auto db : { -scale, -scale / 2.0f, scale / 2.0f, scale })
        paintDbLine (db, gridLineColour);

    paintDbLine (0.0f, zeroLineColour);

    for (const auto hz : gridFrequencies)
    {
        const auto x = plot.xForFrequency (hz);

        // Frequencies more than one pixel outside the plot are skipped.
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
void EQFreqView::paintAnalyser (juce::Graphics& g, const EqPlotArea& plot, float fontHeight)
{
    const auto accent = getVoicingAccentColour (getVoicing());
    // The pre-EQ spectrum is drawn first, so the post-EQ trace lies over it.
    paintSpectrum (g, plot, analyser->preEqSpectrum, preEqFillColour, preEqOutlineColour, false);
    // The post-EQ ring is filled before the high-pass and low-pass pass: with the filter curve added, this trace
    // shows the equaliser's whole effect.
    paintSpectrum (g, plot, analyser->postEqSpectrum, accent.withAlpha (0.12f), accent.withAlpha (0.53f), true);

    const auto font = getPanelFont (*this, fontHeight);
    const auto text = "FFT: " + sourceLabel;
    const auto width = font.getStringWidthFloat (text) + 12.0f * plot.s;
    const auto height = fontHeight + 5.0f * plot.s;
    // The label's bounds are stored as well as drawn, at the plot's bottom-right corner inset by 5
    // scaled pixels.
    sourceLabelBounds = { plot.getRight() - 5.0f * plot.s - width, plot.getBottom() - 5.0f * plot.s - height, width,
                          height };

    g.setFont (font);
    g.setColour (sourceLabelHovered ? sourceLabelHoverColour : sourceLabelColour);
    paintFramedLabel (g, text, sourceLabelBounds, 4.0f * plot.s);
}

void EQFreqView::paintSpectrum (juce::Graphics& g, const EqPlotArea& plot, const std::vector<float>& spectrum,
                                juce::Colour fill, juce::Colour outline, bool addFilterCurve)
{
    // The paths and the bar list are members that are cleared and reused on every call.
    spectrumFillPath.clear();
    spectrumOutlinePath.clear();
    spectrumBars.clear(); // keeps its storage

    SpectrumTraceSettings trace;
    trace.order = fftOrder;
    trace.binWidth = binWidth;
    trace.octaveCorrection = octaveCorrection;
    // Only the post-EQ trace gets the filter curve. Otherwise the pointer is null.
    trace.filterCurve = addFilterCurve ? filterCurve.data() : nullptr;

    // The fill runs from the plot's bottom up to the trace and back down; the outline follows the trace, with the
    // dense columns as bars.
    struct Sink
    {
        // The first point opens the fill at the plot's bottom, so the fill rises to the trace
        // rather than starting on it.
        void point (float x, float y)
        {
            if (! started)
            {
                fillPath.startNewSubPath (x, bottom);
                fillPath.lineTo (x, y);
                outlinePath.startNewSubPath (x, y);
                started = true;
            }
            else
            {
                fillPath.lineTo (x, y);
                outlinePath.lineTo (x, y);
            }

            lastX = x;
        }

        // A column's points are drawn as one step. The outline goes from its first point to its
        // last, the fill reaches its top, and a one-pixel-wide bar covers from the top to the
        // lowest point.
        void column (juce::Point<float> first, juce::Point<float> top, juce::Point<float> lowest,
                     juce::Point<float> last)
        {
            point (first.x, first.y);
            fillPath.lineTo (top);
            point (last.x, last.y);
            // The bar is at least one pixel tall, even when the top and the lowest point coincide.
            bars.addWithoutMerging ({ std::floor (first.x), top.y, 1.0f, juce::jmax (1.0f, lowest.y - top.y) });
        }

        juce::Path& fillPath;
        juce::Path& outlinePath;
        juce::RectangleList<float>& bars;
        float bottom;
        bool started = false;
        float lastX = 0.0f;
    };

    Sink sink { spectrumFillPath, spectrumOutlinePath, spectrumBars, plot.getBottom() };

    {
        SpectrumColumnSplitter<Sink> splitter (sink);
        forEachSpectrumPoint (spectrum, trace, plot, [&] (int, float x, float y) { splitter.add (x, y); });
    }

    // A spectrum that produced no points draws nothing.
    if (! sink.started)
        return;

    // The fill drops back to the plot's bottom at the last x, then closes.
    spectrumFillPath.lineTo (sink.lastX, plot.getBottom());
    spectrumFillPath.closeSubPath();
    g.setColour (fill);
    g.fillPath (spectrumFillPath);
    g.setColour (outline);
    g.strokePath (spectrumOutlinePath, spectrumStroke);
    g.fillRectList (spectrumBars);
}

//==============================================================================
void EQFreqView::buildCurvePath (juce::Path& path, const std::array<float, numCurvePoints>& curve,
                                 const EqPlotArea& plot) const
{
    path.clear();
    bool started = false;

    // Points outside the plot's width are skipped. The path starts at the first point inside it.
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
    // The clip is restored when this function returns, so only the curves are cut to the plot.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (
        juce::roundToInt (plot.left), juce::roundToInt (plot.top), juce::roundToInt (plot.getRight()),
        juce::roundToInt (plot.getBottom())));

    // When the channels are unlinked, the other channel's curve is drawn faintly behind the edited
    // one.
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

        // Nodes without a centre are not drawn.
        if (! getNodeCentre (node, c))
            continue;

        const auto colour = getNodeColour (node, voicing);
        const auto* mute = getMuteFlag (node);
        // A muted node keeps its colour but dims it: the fill drops to 0.2 alpha and the ring to
        // 0.35.
        const bool muted = mute != nullptr && mute->load();
        const auto fill = colour.withAlpha (muted ? 0.2f : 0.85f);
        const auto ring = muted ? colour.withAlpha (0.35f) : colour;

        // A hovered or dragged node gets a halo at 1.5 times its radius, drawn under the node.
        if (node == hoverNode || node == draggedNode)
        {
            g.setColour (ring.withAlpha (0.28f));
            g.fillEllipse (c.x - 1.5f * r, c.y - 1.5f * r, 3.0f * r, 3.0f * r);
        }

        g.setColour (fill);
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
        g.setColour (ring);
        g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.5f);
        // A faint white ring one pixel outside the node's own ring is added.
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.drawEllipse (c.x - r - 1.0f, c.y - r - 1.0f, 2.0f * (r + 1.0f), 2.0f * (r + 1.0f), 1.0f);
    }
}

void EQFreqView::paintEditLabel (juce::Graphics& g, const EqPlotArea& plot, float fontHeight)
{
    const auto font = getPanelFont (*this, fontHeight);
    const auto text = "EDIT: " + editLabel;
    const auto width = font.getStringWidthFloat (text) + 12.0f * plot.s;
    // The edit label sits in the plot's top-right corner, inset by 5 scaled pixels.
    const juce::Rectangle<float> box (plot.getRight() - 5.0f * plot.s - width, plot.top + 5.0f * plot.s, width,
                                      fontHeight + 5.0f * plot.s);

    g.setFont (font);
    g.setColour (getVoicingAccentColour (getVoicing()).withAlpha (0.9f));
    paintFramedLabel (g, text, box, 4.0f * plot.s);
}
} // namespace klv2850
