// The curve view's set-up, its settings from the editor, the curves and the analyser's update. The mouse handling
// is in EQFreqViewMouse.cpp, the readout and its value editor in EQFreqViewReadout.cpp, the drawing in
// EQFreqViewPaint.cpp and the kept picture in EQFreqViewPicture.cpp.
#include "ui/curve/EQFreqView.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"

#include <cmath>

namespace klv2850
{
namespace ids = ParameterIds;

namespace
{
/** The parameters whose changes move a curve. */
const char* const curveParameterIds[] = {
    ids::hpfStep,     ids::lpfStep,     ids::lfStep,       ids::lfGain,       ids::lmfFreq,    ids::lmfQ,
    ids::lmfGain,     ids::hmfFreq,     ids::hmfQ,         ids::hmfGain,      ids::hfStep,     ids::hfGain,
    ids::eqOn,        ids::digitalF,    ids::digitalQ,     ids::digitalG,     ids::eqVersion,  ids::analogExpansion,
    ids::lfShelfBell, ids::hfShelfBell, ids::lfShelfBellB, ids::hfShelfBellB, ids::stereoLink, ids::hpfStepB,
    ids::lpfStepB,    ids::lfStepB,     ids::lfGainB,      ids::lmfFreqB,     ids::lmfQB,      ids::lmfGainB,
    ids::hmfFreqB,    ids::hmfQB,       ids::hmfGainB,     ids::hfStepB,      ids::hfGainB,    ids::eqOnB
};
// The constructor adds a listener for each ID here and the destructor removes the same set, so an
// ID added to or dropped from the list is caught by this count of 36.
static_assert (std::size (curveParameterIds) == 36);
} // namespace

EQFreqView::EQFreqView (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    // The grid is 20 · 1000^(i/511): i = 0 gives 20 Hz, i = 511 gives 20 kHz, and each step
    // multiplies the frequency by the same ratio, so i ≈ 255 lands near 630 Hz.
    for (int i = 0; i < numCurvePoints; ++i)
        frequencyGrid[(size_t) i] = 20.0f * std::pow (1000.0f, (float) i / (float) (numCurvePoints - 1));

    analyser = std::make_unique<SpectrumAnalyser>();

    // These callbacks can come from any thread; parameterChanged only triggers the asynchronous
    // update, so the curves are recomputed on the message thread.
    for (const auto* id : curveParameterIds)
        processor.parameters.addParameterListener (id, this);

    // A missing parameter yields a null attachment and leaves the flag at its default false; the
    // flag is a member of this view, so the reference held by the callback lives as long as the
    // attachment.
    auto attach = [this] (const char* id, bool& flag)
    {
        std::unique_ptr<juce::ParameterAttachment> attachment;

        if (auto* parameter = getParameter (id))
        {
            attachment = std::make_unique<juce::ParameterAttachment> (
                *parameter,
                [this, &flag] (float value)
                {
                    // The parameter is read as a switch: any value above one half turns the flag
                    // on.
                    flag = value > 0.5f;
                    setMouseCursor (juce::MouseCursor::NormalCursor);
                    repaint();
                },
                nullptr);
            // Sets the flag from the parameter's current value at once, so the first paint already
            // shows the right state.
            attachment->sendInitialUpdate();
        }

        return attachment;
    };
    digitalFreqAttachment = attach (ids::digitalF, digitalFreqOn);
    digitalQAttachment = attach (ids::digitalQ, digitalQOn);
    digitalGainAttachment = attach (ids::digitalG, digitalGainOn);

    setMouseCursor (juce::MouseCursor::NormalCursor);

    // Room for every point of a curve, so the path never grows while drawing.
    curvePath.preallocateSpace (3 * numCurvePoints + 8);

    // The grid must be filled before this, because the response curves are sampled at its
    // frequencies.
    recomputeCurves();
}

EQFreqView::~EQFreqView()
{
    // The timer and any pending async update are stopped first, so no callback reaches a view that
    // is being torn apart.
    stopTimer();
    cancelPendingUpdate();

    for (const auto* id : curveParameterIds)
        processor.parameters.removeParameterListener (id, this);

    // A view closed in the middle of a drag still closes the host's gestures.
    if (draggedNode != EqNodeType::none)
        beginNodeGestures (draggedNode, false);
}

//==============================================================================
juce::RangedAudioParameter* EQFreqView::getParameter (const juce::String& id) const
{
    return processor.parameters.getParameter (id);
}

juce::RangedAudioParameter* EQFreqView::getNodeParameter (EqNodeType node, const char* EqNodeParameterIds::*which) const
{
    // `which` picks the frequency, Q or gain entry of the node's IDs; a node without that control
    // gives null, otherwise the ID is mapped to the edited channel and link state.
    const auto* id = getNodeParameterIds (node).*which;
    return id != nullptr ? getParameter (getEditedParameterId (id)) : nullptr;
}

std::atomic<bool>* EQFreqView::getMuteFlag (EqNodeType node) const
{
    // The mute flag depends on the edited channel and link state, like the parameter IDs.
    return getNodeMuteFlag (processor.muteFlags, node, editChannel, linked);
}

float EQFreqView::getRawValue (const juce::String& id) const
{
    const auto* value = processor.parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

int EQFreqView::getVoicing() const { return getVoicingIndex (getRawValue (ids::eqVersion)); }

juce::String EQFreqView::getEditedParameterId (const juce::String& id) const
{
    return klv2850::getEditedParameterId (id, editChannel, linked);
}

EqPlotArea EQFreqView::getPlotArea() const noexcept { return getEqPlotArea (getWidth(), getHeight(), dbScale); }

float EQFreqView::getNodeFrequency (EqNodeType node) const
{
    // While a drag's cached values are valid, the node follows them rather than the parameter's
    // stored value.
    if (dragCacheValid && node == draggedNode)
        return dragFrequency;

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto* id = getNodeParameterIds (node).frequency;

    if (id == nullptr)
        return nan;

    const auto* value = processor.parameters.getRawParameterValue (getEditedParameterId (id));

    if (value == nullptr)
        return nan;

    const auto hz = value->load();

    // The negated test is also true for NaN, so a NaN frequency stays unplaceable as well as an
    // off high-pass below 5 Hz.
    if (node == EqNodeType::hpf && ! (hz >= 5.0f))
        return nan;

    if (node == EqNodeType::lpf && ! (hz >= 3000.0f && hz <= 22000.0f))
        return nan;

    return hz;
}

float EQFreqView::getNodeGain (EqNodeType node) const
{
    if (dragCacheValid && node == draggedNode)
        return dragGain;

    const auto* id = getNodeParameterIds (node).gain;

    if (id == nullptr)
        return 0.0f;

    const auto* value = processor.parameters.getRawParameterValue (getEditedParameterId (id));
    return value != nullptr ? value->load() : 0.0f;
}

bool EQFreqView::getNodeCentre (EqNodeType node, juce::Point<float>& centre) const
{
    const auto hz = getNodeFrequency (node);

    // Rejects the NaN getNodeFrequency returns for a node with no position, so it is neither drawn
    // nor hit-tested.
    if (! std::isfinite (hz))
        return false;

    const auto plot = getPlotArea();
    // The filters reach beyond the plotted 20 Hz..20 kHz; such a node sits on the edge, where it can be seen
    // and grabbed.
    centre = { juce::jlimit (plot.left, plot.getRight(), plot.xForFrequency (hz)), plot.yForDb (getNodeGain (node)) };
    return true;
}

EqNodeType EQFreqView::hitTestNode (juce::Point<float> point) const
{
    constexpr float grabRadius = 14.4f;

    // Nodes are tried in allEqNodes order and the first within reach wins, so where two overlap
    // the earlier one is grabbed.
    for (const auto node : allEqNodes)
    {
        juce::Point<float> centre;

        if (getNodeCentre (node, centre) && centre.getDistanceFrom (point) <= grabRadius)
            return node;
    }

    return EqNodeType::none;
}

void EQFreqView::setNodeFrequency (EqNodeType node, float hz)
{
    auto* parameter = getNodeParameter (node, &EqNodeParameterIds::frequency);

    if (parameter == nullptr)
        return;

    writeNodeFrequency (*parameter, node, hz);
}

//==============================================================================
void EQFreqView::setEditChannel (int channel, bool shouldBeLinked)
{
    // Out-of-range channels are clamped: 5 becomes 1 and -1 becomes 0.
    const auto clamped = juce::jlimit (0, 1, channel);

    // Without a change the curves are not recomputed; nothing else here would skip that work.
    if (clamped == editChannel && shouldBeLinked == linked)
        return;

    editChannel = clamped;
    linked = shouldBeLinked;
    recomputeCurves();
    repaint();
}

void EQFreqView::setChannelContext (bool mono, bool newMsMode, bool newLinked, int newEditChannel)
{
    // A change of M/S mode or link state starts the label-press cycle again from its first source.
    if (newMsMode != msMode || newLinked != contextLinked)
        analyserViewCycle = 0;

    monoInput = mono;
    msMode = newMsMode;
    contextLinked = newLinked;
    contextEditChannel = juce::jlimit (0, 1, newEditChannel);

    juce::String label;

    // Example: unlinked, M/S mode, edited channel 1 gives "M"; the same with channel 0 gives "S";
    // linked in M/S mode gives "M&S".
    if (monoInput)
        label = "Mono";
    else if (contextLinked)
        label = msMode ? "M&S" : "L&R";
    else if (msMode)
        label = contextEditChannel == 0 ? "S" : "M";
    else
        label = contextEditChannel == 0 ? "L" : "R";

    // The editor calls this every tick, so the label is laid out again and repainted only when its
    // text changes.
    if (label != editLabel)
    {
        editLabel = label;
        editLabelLaidOut = false;
        repaint();
    }

    // The source is chosen on every call, but the spectra are cleared only when its label changes.
    updateAnalyserSource();
}

void EQFreqView::setDbScale (int dbPerDivision)
{
    dbScale = dbPerDivision;
    repaint();
}

void EQFreqView::setAnalyserEnabled (bool on)
{
    analyserOn = on;

    if (on)
    {
        // Bin width is sample rate over FFT size: 48 kHz at order 12 gives 48000 / 4096 = 11.71875
        // Hz; switching on keeps the spectra, switching off clears them.
        binWidth = (float) processor.chain.preparedSampleRate() / (float) (1 << fftOrder);
        return;
    }

    resetSpectra();
    repaint();
}

void EQFreqView::setFftOrder (int order)
{
    // The order is clamped before the comparison, so a request outside the range that clamps to
    // the current order changes nothing.
    order = SpectrumAnalyser::clampOrder (order);

    if (order == fftOrder)
        return;

    fftOrder = order;
    binWidth = (float) processor.chain.preparedSampleRate() / (float) (1 << fftOrder);
    resetSpectra();
    repaint();
}

void EQFreqView::setOctaveCorrection (float dbPerOctave)
{
    octaveCorrection = dbPerOctave;
    repaint();
}

void EQFreqView::updateAnalyser()
{
    if (! analyserOn)
        return;

    // One sample buffer serves both spectra: the pre-EQ spectrum must be computed before the
    // post-EQ samples overwrite it; at order 12 each copy is 4096 samples.
    const int n = 1 << fftOrder;
    binWidth = (float) processor.chain.preparedSampleRate() / (float) n;

    auto& a = *analyser;
    processor.chain.meters().copyPreEqAnalyserSamples (a.samples.data(), n);
    a.computeSpectrum (fftOrder, a.samples.data(), a.preEqSpectrum);
    processor.chain.meters().copyPostEqAnalyserSamples (a.samples.data(), n);
    a.computeSpectrum (fftOrder, a.samples.data(), a.postEqSpectrum);
    showNewSpectra();
}

void EQFreqView::updateAnalyserSource()
{
    const auto source = chooseAnalyserSource (monoInput, msMode, contextLinked, analyserViewCycle, contextEditChannel);
    // The chosen channel mode is written to the meters each time, whether or not the label
    // changed.
    processor.chain.meters().analyserChannelMode().store (source.channelMode);

    if (sourceLabel != source.label)
    {
        sourceLabel = source.label;
        // Clearing on a label change keeps one source's spectrum from being shown under another
        // source's label.
        resetSpectra();
        repaint();
    }
}

void EQFreqView::resetSpectra() { analyser->reset(); }

//==============================================================================
void EQFreqView::recomputeCurves()
{
    auto& eq = processor.chain.eqEngine;
    // Both the full response and the filters' response are computed for the edited channel on the
    // shared frequency grid.
    eq.getResponseDb (responseCurve.data(), frequencyGrid.data(), numCurvePoints, editChannel);
    eq.getFilterResponseDb (filterCurve.data(), frequencyGrid.data(), numCurvePoints, editChannel);

    // While linked the other channel's curve is neither computed nor drawn.
    if (! linked)
        eq.getResponseDb (otherChannelCurve.data(), frequencyGrid.data(), numCurvePoints, 1 - editChannel);

    // The curves, the nodes, the post-EQ trace and the voicing's colours are drawn again.
    ++curveVersion;
    editLabelLaidOut = false;
}

// Only the edit label's layout depends on the size here; the layers see a new size through the
// width and height kept in StillState.
void EQFreqView::resized() { editLabelLaidOut = false; }

void EQFreqView::lookAndFeelChanged()
{
    // Raising the version makes the still state differ from the one the layers were painted for,
    // so they are painted again.
    ++lookAndFeelVersion;
    editLabelLaidOut = false;
    repaint();
}

// JUCE merges several triggers before the update runs into one handleAsyncUpdate, so a burst of
// parameter changes recomputes the curves once.
void EQFreqView::parameterChanged (const juce::String&, float) { triggerAsyncUpdate(); }

void EQFreqView::handleAsyncUpdate()
{
    recomputeCurves();
    repaint();
}
} // namespace klv2850
