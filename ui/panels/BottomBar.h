#pragma once

#include "ui/HelpTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace klv2850
{
class VantrelProcessor;

/** The bottom bar: product page button, designer credit, low-end-clean value, analyser and display settings,
    CPU and gain-reduction meters. Message thread. */
class BottomBar : public juce::Component
{
public:
    explicit BottomBar (VantrelProcessor& processor);
    ~BottomBar() override;

    /** Set by the editor: the analyser button was toggled. */
    std::function<void (bool on)> onFftToggled;
    /** Set by the editor: dB per grid division changed. */
    std::function<void (int dbPerDivision)> onDbScaleChanged;
    /** Set by the editor: FFT order changed (11..13). */
    std::function<void (int order)> onFftSizeChanged;
    /** Set by the editor: spectrum tilt changed, in dB per octave. */
    std::function<void (float dbPerOctave)> onOctaveCorrectionChanged;

    /** Shows the display settings without running a callback. */
    void applyDisplaySettings (bool fftOn, int fftSizeIndex, int octaveIndex, int dbScale);
    /** Re-derives the low-end-clean control's enabled and dimmed state. */
    void refreshLecfState();
    /** CPU load in percent; the editor timer calls it three times a second. */
    void setCpuLoad (float percent);
    /** Held gain reduction: fraction of the meter (0..1) and dB. */
    void setGainReduction (float fraction, float db);
    /** Stores the help texts of the bar's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);

    void resized() override;

private:
    VantrelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomBar)
};
} // namespace klv2850
