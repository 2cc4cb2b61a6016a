#pragma once

#include "ui/curve/EQFreqView.h"

namespace klv2850
{
/** What the curve view keeps for its own painting and pointer handling (the readout, the curves, the analyser and
    its labels), for the tests and benchmarks that check it. */
struct EQFreqViewTestAccess
{
    static EqNodeType readoutNode (const EQFreqView& view) noexcept { return view.readoutNode; }
    static float readoutAlpha (const EQFreqView& view) noexcept { return view.readoutAlpha; }
    static juce::Rectangle<float> readoutBounds (const EQFreqView& view) noexcept { return view.readoutBounds; }
    static int readoutFieldCount (const EQFreqView& view) noexcept { return view.readoutFieldCount; }
    /** A readout field's bounds (0 frequency, then Q and gain as shown); empty outside 0..2. */
    static juce::Rectangle<float> readoutFieldBounds (const EQFreqView& view, int field) noexcept
    {
        return juce::isPositiveAndBelow (field, 3) ? view.readoutFieldBounds[(size_t) field] : juce::Rectangle<float>();
    }
    static EqNodeType draggedNode (const EQFreqView& view) noexcept { return view.draggedNode; }

    /** The computed curves: 512 dB values on the view's frequency grid. */
    static const std::array<float, 512>& responseCurve (const EQFreqView& view) noexcept { return view.responseCurve; }
    static const std::array<float, 512>& otherChannelCurve (const EQFreqView& view) noexcept
    {
        return view.otherChannelCurve;
    }
    static const std::array<float, 512>& filterCurve (const EQFreqView& view) noexcept { return view.filterCurve; }

    static const SpectrumAnalyser& analyser (const EQFreqView& view) noexcept { return *view.analyser; }
    static float binWidth (const EQFreqView& view) noexcept { return view.binWidth; }
    static const juce::String& sourceLabel (const EQFreqView& view) noexcept { return view.sourceLabel; }
    static juce::Rectangle<float> sourceLabelBounds (const EQFreqView& view) noexcept { return view.sourceLabelBounds; }
    static const juce::String& editLabel (const EQFreqView& view) noexcept { return view.editLabel; }
    /** The areas new spectra changed (and repainted) since the last paint. */
    static const std::vector<juce::Rectangle<int>>& unpaintedAreas (const EQFreqView& view) noexcept
    {
        return view.unpaintedAreas;
    }
};
} // namespace klv2850
