// The curve view's kept picture: which of its layers are out of date, painting them again, and composing each new
// pair of spectra into it.
#include "ui/curve/EQFreqView.h"

#include "core/VantrelProcessor.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
// Keeps the picture in step with the view by comparing snapshots. Each of the still, overlay and
// trace snapshot types collects what one layer is drawn from. refreshPicture compares fresh
// snapshots with the ones last drawn, repaints only the stale layers, and recomposes the whole
// picture when anything changed. showNewSpectra takes a cheaper path when every snapshot still
// matches: it rebuilds the two spectrum shapes, composes only the changed areas and queues them
// for drawPicture.
const juce::Colour preEqFillColour (Palette::preEqSpectrumFill);
const juce::Colour preEqOutlineColour (Palette::preEqSpectrumOutline);

float getLabelFontHeight (const EqPlotArea& plot) noexcept { return juce::jlimit (9.0f, 18.0f, 12.0f * plot.s); }
} // namespace

bool EQFreqView::StillState::operator== (const StillState& other) const noexcept
{
    return width == other.width && height == other.height && dbScale == other.dbScale
           && lookAndFeelVersion == other.lookAndFeelVersion;
}

bool EQFreqView::OverlayState::operator== (const OverlayState& other) const noexcept
{
    return still == other.still && analyserOn == other.analyserOn && linked == other.linked
           && labelHovered == other.labelHovered && dragCacheValid == other.dragCacheValid
           && editChannel == other.editChannel && muteBits == other.muteBits && hover == other.hover
           && dragged == other.dragged && dragFrequency == other.dragFrequency && dragGain == other.dragGain
           && sourceLabel == other.sourceLabel && curveVersion == other.curveVersion;
}

bool EQFreqView::TraceState::operator== (const TraceState& other) const noexcept
{
    return still == other.still && analyserOn == other.analyserOn && fftOrder == other.fftOrder
           && binWidth == other.binWidth && octaveCorrection == other.octaveCorrection && scale == other.scale
           && curveVersion == other.curveVersion;
}

EQFreqView::StillState EQFreqView::getStillState() const noexcept
{
    StillState state;
    state.width = getWidth();
    state.height = getHeight();
    state.dbScale = dbScale;
    state.lookAndFeelVersion = lookAndFeelVersion;
    return state;
}

int EQFreqView::getMuteBits() const noexcept
{
    int bits = 0;

    for (const auto node : allEqNodes)
        if (const auto* flag = getMuteFlag (node); flag != nullptr && flag->load())
            bits |= 1 << (int) node;

    return bits;
}

EQFreqView::OverlayState EQFreqView::getOverlayState() const noexcept
{
    // Everything the source label, the curves and the nodes are drawn from, apart from the parameters, whose
    // changes recompute the curves.
    OverlayState state;
    state.still = getStillState();
    state.analyserOn = analyserOn;
    state.linked = linked;
    state.labelHovered = sourceLabelHovered;
    state.dragCacheValid = dragCacheValid;
    state.editChannel = editChannel;
    state.muteBits = getMuteBits();
    state.hover = hoverNode;
    state.dragged = draggedNode;
    // Drag values are zeroed while the cache is invalid, so leftover values cannot make equal
    // states differ.
    state.dragFrequency = dragCacheValid ? dragFrequency : 0.0f;
    state.dragGain = dragCacheValid ? dragGain : 0.0f;
    state.sourceLabel = sourceLabel;
    state.curveVersion = curveVersion;
    return state;
}

EQFreqView::TraceState EQFreqView::getTraceState (float scale) const noexcept
{
    TraceState state;
    state.still = getStillState();
    state.analyserOn = analyserOn;
    state.fftOrder = fftOrder;
    state.binWidth = binWidth;
    state.octaveCorrection = octaveCorrection;
    state.scale = scale;
    state.curveVersion = curveVersion; // the filter curve and the voicing's colour
    return state;
}

//==============================================================================
void EQFreqView::refreshPicture (float scale)
{
    const auto plot = getPlotArea();
    const auto fontHeight = getLabelFontHeight (plot);

    // When setGeometry reports a change, every layer must be redrawn.
    if (picture.setGeometry (getWidth(), getHeight(), scale))
    {
        for (auto& shape : traceShapes)
            shape.setNumColumns (picture.getWidth());

        unpaintedAreas.clear();
        // The capacity is reserved once here, and showNewSpectra never grows the list past it.
        unpaintedAreas.reserve ((size_t) (4 * CurveViewFrame::numTraces * picture.getNumStrips()));

        // Emptied snapshots make each layer test below fail, so every layer is painted again.
        stillShown = {};
        overlayShown = {};
        tracesShown = {};
        pictureValid = false;
    }

    if (const auto still = getStillState(); ! (still == stillShown))
    {
        juce::Graphics g (picture.getStillLayer());
        g.addTransform (juce::AffineTransform::scale (scale));
        paintStillLayer (g, plot, fontHeight);
        stillShown = still;
        pictureValid = false;
    }

    if (const auto overlay = getOverlayState(); ! (overlay == overlayShown))
    {
        auto& image = picture.getOverlayLayer();
        // The overlay is transparent over the lower layers, so it is cleared before painting.
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintOverlayLayer (g, plot, fontHeight);
        overlayShown = overlay;
        pictureValid = false;
    }

    // While the analyser is off, tracesShown keeps its last value, to compare against once it is
    // back on.
    if (analyserOn)
    {
        if (const auto traces = getTraceState (scale); ! (traces == tracesShown))
        {
            prepareTraces (plot);
            tracesShown = traces;
            pictureValid = false;
        }
    }

    if (! pictureValid)
    {
        if (analyserOn)
            buildTraces();

        // With the analyser off, no traces are composed.
        picture.composeAll (analyserOn ? &frameTraces : nullptr);
        pictureValid = true;
    }
}

void EQFreqView::prepareTraces (const EqPlotArea& plot)
{
    SpectrumTraceSettings settings;
    settings.order = fftOrder;
    settings.binWidth = binWidth;
    settings.octaveCorrection = octaveCorrection;
    preEqPlan.prepare (settings, plot);

    // The post-EQ ring is filled before the high-pass and low-pass pass: with the filter curve added, this trace
    // shows the equaliser's whole effect.
    settings.filterCurve = filterCurve.data();
    postEqPlan.prepare (settings, plot);
    tracePlotBottom = plot.getBottom();

    const auto accent = getVoicingAccentColour (getVoicing());
    frameTraces[0] = { &traceShapes[0], preEqFillColour, preEqOutlineColour };
    // The post-EQ trace takes the voicing's accent colour, faint fill and stronger outline.
    frameTraces[1] = { &traceShapes[1], accent.withAlpha (0.12f), accent.withAlpha (0.53f) };
}

void EQFreqView::buildTraces() noexcept
{
    const auto scale = picture.getScale();
    traceShapes[0].build (preEqPlan, analyser->preEqSpectrum, tracePlotBottom, scale);
    traceShapes[1].build (postEqPlan, analyser->postEqSpectrum, tracePlotBottom, scale);
}

void EQFreqView::showNewSpectra()
{
    // Only a picture that is otherwise up to date can take the traces' change alone.
    if (! pictureValid || ! (getStillState() == stillShown) || ! (getOverlayState() == overlayShown)
        || ! (getTraceState (picture.getScale()) == tracesShown))
    {
        repaint();
        return;
    }

    buildTraces();
    picture.composeChanges (frameTraces);

    for (const auto& area : picture.getChangedAreas())
    {
        // Areas beyond the capacity are still repainted, but through drawPicture's full-bounds
        // pass.
        if (unpaintedAreas.size() < unpaintedAreas.capacity())
            unpaintedAreas.push_back (area);

        repaint (area);
    }
}
} // namespace klv2850
