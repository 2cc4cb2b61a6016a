// The curve view's mouse handling: presses on the analyser's source label, node drags, resets and mutes, the wheel
// for Q, and the pointer tracking that drives the readout.
#include "ui/curve/EQFreqView.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "dsp/eq/Voicing.h"
#include "ui/controls/SecondaryPress.h"

namespace klv2850
{
namespace
{
/** Pixels the pointer must move from the press before the press counts as a drag. */
constexpr float dragThreshold = 3.0f;
/** Q change per unit of wheel movement. */
constexpr float qPerWheelUnit = 0.5f;

// Turns mouse events on the curve view into parameter edits, mute toggles and readout fades. A
// primary press can cycle the analyser source through its label, reset a node on an unmoved double
// press, or start a drag. For a drag, mouseDown records the start position, frequency and gain and
// opens gestures on the edited channel's parameters, mouseDrag writes values derived from the
// pointer offset, and mouseUp closes those gestures. Every handler first stores the pointer
// through trackPointer. The readout's visibility lives in readoutNode, readoutTargetAlpha,
// hoverStartTime and lastFadeTime, with startFadeTimer keeping a 60 Hz timer running.
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

bool EQFreqView::handleSourceLabelPress (const juce::MouseEvent& event)
{
    // The label reacts only while the analyser is on and the input is not mono, the same test
    // updateSourceLabelHover uses, so a press anywhere else falls through to the node handling.
    if (! analyserOn || monoInput || ! sourceLabelBounds.contains (event.position))
        return false;

    // The right button steps the cycle in its other direction. The drag cache and dragged node are
    // cleared so no node is drawn at a stale drag position.
    analyserViewCycle = stepAnalyserViewCycle (analyserViewCycle, contextLinked, event.mods.isRightButtonDown());
    dragCacheValid = false;
    draggedNode = EqNodeType::none;
    updateAnalyserSource();
    return true;
}

void EQFreqView::mouseDown (const juce::MouseEvent& event)
{
    trackPointer (event.position, true);

    // Secondary presses try the source label first, so a right click on the label steps the cycle
    // instead of toggling a mute. They return before movedThisPress is reset.
    if (isSecondaryPress (event.mods))
    {
        if (! handleSourceLabelPress (event))
            handleSecondaryPress (event.position);
        return;
    }

    // mouseDrag sets this once the pointer moves more than 3 px, and mouseUp copies it to
    // lastPressMoved, which the double-click test below reads on the next press.
    movedThisPress = false;

    if (handleSourceLabelPress (event))
        return;

    // The readout's fields answer double-clicks only.
    if (readoutNode != EqNodeType::none && readoutAlpha > 0.01f && readoutBounds.contains (event.position))
        return;

    const auto node = hitTestNode (event.position);

    // A press on empty plot only fades the readout. draggedNode stays none, so mouseDrag and
    // mouseUp return early.
    if (node == EqNodeType::none)
    {
        startReadoutFadeOut();
        return;
    }

    const auto* mute = getMuteFlag (node);

    // A muted node cannot be dragged unless editWhileBypassed is set.
    if (mute != nullptr && mute->load() && ! processor.uiSettings.editWhileBypassed.load())
    {
        dragCacheValid = false;
        draggedNode = EqNodeType::none;
        startReadoutFadeOut();
        return;
    }

    // The framework counts the clicks at the second press, when the first press's movement is already known.
    if (event.getNumberOfClicks() >= 2 && ! lastPressMoved)
    {
        // Example: press, release having moved at most 3 px, then press again. The click count is
        // 2 and lastPressMoved is false, so frequency, Q and gain return to their defaults and no
        // drag starts.
        resetNodeToDefaults (node);
        dragCacheValid = false;
        draggedNode = EqNodeType::none;
        startReadoutFadeOut();
        return;
    }

    // mouseDrag measures every move from these start values rather than adding per-event deltas,
    // so the parameters' snapping cannot accumulate drift.
    mouseDownPosition = event.position;
    dragStartFrequency = getNodeFrequency (node);
    dragStartGain = getNodeGain (node);
    draggedNode = node;

    const auto now = nowMs();

    // Pressing a different node moves the readout to it at zero alpha with its clocks set to now.
    // Pressing the same node restarts the clocks only when the readout is neither targeted nor
    // timing.
    if (node != readoutNode)
    {
        readoutNode = node;
        readoutAlpha = 0.0f;
        readoutTargetAlpha = 0.0f;
        hoverStartTime = lastFadeTime = now;
    }
    else if (readoutTargetAlpha <= 0.0f && hoverStartTime <= 0.0)
    {
        hoverStartTime = lastFadeTime = now;

        if (readoutAlpha <= 0.01f)
            readoutAlpha = 0.0f;
    }

    startFadeTimer();
    // This captures the edited channel's parameter IDs and opens their gestures. mouseUp closes
    // the same IDs, even if the edited channel changes meanwhile.
    beginNodeGestures (node, true);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void EQFreqView::mouseDrag (const juce::MouseEvent& event)
{
    trackPointer (event.position, true);

    // The distance is measured from the framework's press position, not mouseDownPosition, so it
    // also holds for presses that started no drag.
    if (event.position.getDistanceFrom (event.mouseDownPosition) > dragThreshold)
        movedThisPress = true;

    if (draggedNode == EqNodeType::none)
        return;

    const auto plot = getPlotArea();

    if (plot.width <= 0.0f || plot.height <= 0.0f)
        return;

    hoverNode = draggedNode;
    const auto now = nowMs();

    if (draggedNode != readoutNode)
    {
        readoutNode = draggedNode;
        readoutAlpha = 0.0f;
        lastFadeTime = now;
        hoverStartTime = now;
    }
    else
    {
        hoverStartTime = 0.0;
    }

    readoutTargetAlpha = 1.0f;
    startFadeTimer();

    auto* frequencyParameter = getParameter (dragFrequencyId);
    auto* gainParameter = dragGainId.isNotEmpty() ? getParameter (dragGainId) : nullptr;

    // Example: a node drawn at x = 200 and a pointer moved 40 px right gives x = 240, clamped to
    // the plot's width and then turned back into a frequency.
    const auto x = juce::jlimit (plot.left, plot.getRight(),
                                 plot.xForFrequency (dragStartFrequency) + (event.position.x - mouseDownPosition.x));

    if (frequencyParameter != nullptr)
        writeNodeFrequency (*frequencyParameter, draggedNode, plot.frequencyForX (x));

    if (gainParameter != nullptr)
    {
        const auto limit = voicingFacts (getVoicing()).gainLimitDb;
        // Screen y grows downward, so moving up raises the gain. With 10 px per dB, moving 30 px
        // up adds 3 dB, clamped to ±gainLimitDb of the current voicing.
        const auto gain =
            juce::jlimit (-limit, limit, dragStartGain - (event.position.y - mouseDownPosition.y) / plot.pixelsPerDb());
        gainParameter->setValueNotifyingHost (gainParameter->convertTo0to1 (gain));
    }

    // The node is drawn where the parameters landed (snapped and bounded by their ranges).
    dragCacheValid = false;
    // Without a frequency parameter the node stays at its start frequency, and without a gain
    // parameter it is drawn at 0 dB.
    dragFrequency = frequencyParameter != nullptr ? getRawValue (dragFrequencyId) : dragStartFrequency;
    dragGain = gainParameter != nullptr ? getRawValue (dragGainId) : 0.0f;
    dragCacheValid = true;
    repaint();
}

void EQFreqView::mouseUp (const juce::MouseEvent& event)
{
    trackPointer (event.position, true);
    // This is recorded on every release, including those of presses that started no drag, so the
    // next double press sees it.
    lastPressMoved = movedThisPress;

    if (draggedNode == EqNodeType::none)
        return;

    beginNodeGestures (draggedNode, false);
    dragCacheValid = false;
    draggedNode = EqNodeType::none;

    // The cursor and readout follow what lies under the pointer at release, which may differ from
    // the node just dragged.
    const auto node = hitTestNode (event.position);
    const auto now = nowMs();

    if (node != EqNodeType::none)
    {
        if (node != readoutNode)
        {
            readoutNode = node;
            readoutAlpha = 0.0f;
            lastFadeTime = now;
            hoverStartTime = now;
        }
        else
        {
            hoverStartTime = 0.0;
        }

        readoutTargetAlpha = 1.0f;
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    else
    {
        readoutTargetAlpha = 0.0f;
        hoverStartTime = 0.0;
        lastFadeTime = now;
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    startFadeTimer();
    repaint();
}

void EQFreqView::mouseDoubleClick (const juce::MouseEvent& event)
{
    // A quick second secondary press mutes back; it opens nothing.
    if (isSecondaryPress (event.mods) || readoutNode == EqNodeType::none || readoutAlpha <= 0.01f)
        return;

    // The whole-pixel position is used, as the field bounds are compared as they stand.
    const auto position = event.getPosition().toFloat();

    // The first field containing the point with a non-empty ID opens its editor, and fields
    // without an ID are skipped.
    for (int i = 0; i < readoutFieldCount; ++i)
    {
        if (readoutFieldBounds[(size_t) i].contains (position) && readoutFieldIds[(size_t) i].isNotEmpty())
        {
            openValueEditor (i);
            return;
        }
    }
}

void EQFreqView::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto node = hitTestNode (event.position);

    // Only the lmf and hmf nodes respond to the wheel.
    if (node != EqNodeType::lmf && node != EqNodeType::hmf)
        return;

    auto* q = getNodeParameter (node, &EqNodeParameterIds::q);

    if (q == nullptr)
        return;

    const auto& range = q->getNormalisableRange();
    // Example: Q at 2.0 with deltaY 0.2 becomes 2.1, clamped to the parameter's range. The single
    // change is wrapped in its own gesture.
    const auto value =
        juce::jlimit (range.start, range.end, getRawValue (q->getParameterID()) + qPerWheelUnit * wheel.deltaY);

    q->beginChangeGesture();
    q->setValueNotifyingHost (q->convertTo0to1 (value));
    q->endChangeGesture();
}

//==============================================================================
void EQFreqView::mouseMove (const juce::MouseEvent& event)
{
    trackPointer (event.position, true);
    updateSourceLabelHover (event.position);
    const bool overSomething = sourceLabelHovered || hitTestNode (event.position) != EqNodeType::none;
    setMouseCursor (overSomething ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    startFadeTimer();
}

void EQFreqView::mouseEnter (const juce::MouseEvent& event)
{
    trackPointer (event.position, true);
    startFadeTimer();
}

void EQFreqView::mouseExit (const juce::MouseEvent& event)
{
    trackPointer (event.position, false);

    if (sourceLabelHovered)
    {
        sourceLabelHovered = false;
        repaint();
    }

    // While a drag is running, leaving the view keeps the hover and readout, so the drag carries
    // on outside.
    if (draggedNode != EqNodeType::none)
        return;

    hoverNode = EqNodeType::none;
    readoutTargetAlpha = 0.0f;
    hoverStartTime = 0.0;
    lastFadeTime = nowMs();
    startFadeTimer();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void EQFreqView::trackPointer (juce::Point<float> position, bool inside)
{
    pointerPosition = position;
    // An exit always yields false here, even when the reported position still lies within the
    // bounds.
    pointerInside = inside && getLocalBounds().toFloat().contains (position);
}

void EQFreqView::updateSourceLabelHover (juce::Point<float> position)
{
    const bool hovered = analyserOn && ! monoInput && sourceLabelBounds.contains (position);

    if (hovered != sourceLabelHovered)
    {
        sourceLabelHovered = hovered;
        repaint();
    }
}

//==============================================================================
void EQFreqView::handleSecondaryPress (juce::Point<float> position)
{
    const auto node = hitTestNode (position);

    if (node == EqNodeType::none)
        return;

    // Nodes without a mute flag still get the resend, curve recompute and callback below.
    if (auto* mute = getMuteFlag (node))
        toggleMuteFlag (*mute);

    const auto ids = getNodeParameterIds (node);
    // Band nodes resend their gain parameter and the other nodes their frequency, each for the
    // channel being edited.
    processor.resendParameter (getEditedParameterId (isBandNode (node) ? ids.gain : ids.frequency));
    recomputeCurves();
    repaint();

    if (onMuteToggled != nullptr)
        onMuteToggled();
}

void EQFreqView::resetNodeToDefaults (EqNodeType node)
{
    using IdMember = const char* EqNodeParameterIds::*;

    // This loops over pointers to the three ID members, and any parameter getNodeParameter returns
    // null for is skipped.
    for (const IdMember which : { &EqNodeParameterIds::frequency, &EqNodeParameterIds::q, &EqNodeParameterIds::gain })
    {
        if (auto* parameter = getNodeParameter (node, which))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
            parameter->endChangeGesture();
        }
    }

    recomputeCurves();
    repaint();
}

void EQFreqView::beginNodeGestures (EqNodeType node, bool begin)
{
    if (begin)
    {
        // The drag keeps the parameters it started on, whatever channel is edited before its release.
        const auto ids = getNodeParameterIds (node);
        // A missing ID becomes an empty string, which the loop below and mouseDrag both skip.
        dragFrequencyId = ids.frequency != nullptr ? getEditedParameterId (ids.frequency) : juce::String();
        dragGainId = ids.gain != nullptr ? getEditedParameterId (ids.gain) : juce::String();
    }

    for (const auto* id : { &dragGainId, &dragFrequencyId })
    {
        if (auto* parameter = id->isNotEmpty() ? getParameter (*id) : nullptr)
        {
            if (begin)
                parameter->beginChangeGesture();
            else
                parameter->endChangeGesture();
        }
    }
}

void EQFreqView::startReadoutFadeOut()
{
    readoutTargetAlpha = 0.0f;
    hoverStartTime = 0.0;
    lastFadeTime = nowMs();
    startFadeTimer();
    repaint();
}

void EQFreqView::startFadeTimer()
{
    // Restarting a running timer would postpone its next tick, and a stream of pointer moves could starve it.
    if (! isTimerRunning())
        startTimerHz (60);
}

void EQFreqView::writeNodeFrequency (juce::RangedAudioParameter& parameter, EqNodeType node, float hz)
{
    // The frequency is limited per node and voicing, with the two switch parameters read as on
    // above 0.5.
    const auto value = limitNodeFrequency (node, hz, getVoicing(), getRawValue (ParameterIds::lmfDiv3) > 0.5f,
                                           getRawValue (ParameterIds::hmfX3) > 0.5f);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
} // namespace klv2850
