#pragma once

#include "ui/controls/CycleButton.h"
#include "ui/controls/DragValue.h"
#include "ui/controls/SlideToggle.h"
#include "ui/help/HelpTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace klv2850
{
class VantrelProcessor;

/** The bottom bar: product page button, designer credit, the analyser display controls (dB scale, analyser on
    and off, FFT size, octave correction), the low-end-clean value, and the gain-reduction and CPU readouts with
    their small meter bars. The display controls only report through the callbacks; the editor stores the
    settings and pushes them back with applyDisplaySettings. Message thread. */
class BottomBar : public juce::Component
{
public:
    explicit BottomBar (VantrelProcessor& processor);
    ~BottomBar() override;

    /** Set by the editor: the analyser button was toggled. */
    std::function<void (bool on)> onFftToggled;
    /** Set by the editor: dB per grid division changed (3, 6, 12 or 18). */
    std::function<void (int dbPerDivision)> onDbScaleChanged;
    /** Set by the editor: FFT order changed (11..13). */
    std::function<void (int order)> onFftSizeChanged;
    /** Set by the editor: spectrum tilt changed, in dB per octave (0, 3 or 4.5). */
    std::function<void (float dbPerOctave)> onOctaveCorrectionChanged;

    /** Shows the display settings without running a callback: analyser on, FFT size index and octave
        correction index (each clamped to 0..2), and the first of 3, 6, 12, 18 dB per division not below dbScale. */
    void applyDisplaySettings (bool fftOn, int fftSizeIndex, int octaveIndex, int dbScale);
    /** Re-derives the low-end-clean control's enabled and dimmed state from its mute and "Edit While Bypassed". */
    void refreshLecfState();
    /** CPU load in percent; the editor timer calls it three times a second. */
    void setCpuLoad (float percent);
    /** Held gain reduction: fraction of the meter (0..1) and dB. The editor timer calls it on every tick. */
    void setGainReduction (float fraction, float db);
    /** Stores the help texts of the bar's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The readout colour for a meter fraction 0..1 read as -36..0 dB: light blue, yellow from -12 dB, red from
        -6 dB, brightening towards 0 dB. */
    static juce::Colour meterColour (float fraction);

    /** The FFT size and octave correction shown, as indices 0..2. */
    int getFftSizeIndex() const noexcept { return fftSizeIndex; }
    int getOctaveIndex() const noexcept { return octaveIndex; }

    juce::TextButton homeButton;
    juce::Label creditLabel { {}, "Produced by Torvin" };
    juce::TextButton fftButton { "FFT" };
    CycleButton fftSizeButton { "4096" };
    CycleButton octaveButton { "+3dB" };
    /** Absent when the processor has no "lecfFreq". */
    std::unique_ptr<DragValue> lecfControl;
    juce::Label cpuCaption { {}, "CPU" }, cpuValueLabel { {}, "0.0%" };
    juce::Label grCaption { {}, "GR" }, grValueLabel { {}, "0.0 dB" };
    SlideToggle dbScaleToggle;

private:
    friend struct BottomBarTestAccess;

    void styleLabel (juce::Label& label, juce::Justification justification);
    void styleCycleButton (CycleButton& button, int index);
    void setUpLecfControl();
    void showFftSize (int index);
    void showOctaveCorrection (int index);
    void stepFftSize (int direction);
    void stepOctaveCorrection (int direction);
    void selectDbScale (int segment);

    juce::Rectangle<int> getCpuBarArea() const;
    juce::Rectangle<int> getGainReductionBarArea() const;
    void drawMeterBar (juce::Graphics& g, juce::Rectangle<int> bar, float fraction) const;

    VantrelProcessor& processor;
    float cpuLoadPercent = 0.0f;
    int fftSizeIndex = 1, octaveIndex = 1;
    float grFraction = 0.0f;
    int cpuKey = -1, grKey = -1;
    juce::String cpuText, grText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomBar)
};
} // namespace klv2850
