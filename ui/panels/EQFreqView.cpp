/*
 * Holds the curve view's settings, which the editor sets one at a time; most of the setters
 * repaint. setEditChannel clamps the channel and then recomputes and repaints, but only when the
 * channel or the link state changes. The destructor cancels any pending asynchronous update so
 * that it cannot run on a destroyed view.
 */
#include "ui/panels/EQFreqView.h"

#include "core/VantrelProcessor.h"

namespace klv2850
{
EQFreqView::EQFreqView (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    juce::ignoreUnused (processor);
}

EQFreqView::~EQFreqView() { cancelPendingUpdate(); }

void EQFreqView::setEditChannel (int channel, bool shouldBeLinked)
{
    // Out-of-range channels are pulled to 0 or 1, so channel 5 edits channel 1.
    const auto clamped = juce::jlimit (0, 1, channel);

    if (clamped == editChannel && shouldBeLinked == linked)
        return;

    editChannel = clamped;
    linked = shouldBeLinked;
    recomputeCurves();
    repaint();
}

void EQFreqView::setChannelContext (bool, bool, bool, int) {}

void EQFreqView::setDbScale (int dbPerDivision)
{
    dbScale = dbPerDivision;
    repaint();
}

void EQFreqView::setAnalyserEnabled (bool on) { analyserOn = on; }

// Orders outside 11..13 are clamped, so 14 becomes 13.
void EQFreqView::setFftOrder (int order) { fftOrder = juce::jlimit (11, 13, order); }

void EQFreqView::setOctaveCorrection (float dbPerOctave)
{
    octaveCorrection = dbPerOctave;
    repaint();
}

void EQFreqView::updateAnalyser() {}

void EQFreqView::recomputeCurves() {}
} // namespace klv2850
