#pragma once

#include "ui/controls/CycleButton.h"
#include "ui/controls/FixedFontLabel.h"
#include "ui/controls/LEDMeter.h"
#include "ui/controls/UserClickButton.h"
#include "ui/controls/knob/KnobComponent.h"
#include "ui/help/HelpTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace klv2850
{
class VantrelProcessor;

/** The row under the top bar: the input trim knob with "IN" and its level readout on the left, the output trim
    knob with "OUT" and its readout on the right, the input and output LED meters between them, and in the middle
    the Unity / Ref Cal cycle button above the "Unity > Clip" switch. The editor feeds the meters. Message
    thread. */
class TrimMeterRow : public juce::Component, private juce::Timer
{
public:
    explicit TrimMeterRow (VantrelProcessor& processor);
    ~TrimMeterRow() override;

    /** Stores the help texts of the row's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);
    /** Switches both meters and the readouts between peak (true) and RMS, and feeds the meters once. */
    void setPeakMode (bool peak);
    /** Feeds the meters and moves the smoothed RMS readout levels; the editor timer calls it on every tick. */
    void updateMeters();
    /** Shows the level readouts; the editor timer calls it on every third tick. */
    void updateReadouts();

    /** Steps the Unity / Ref Cal cycle: +1 forward (off, unity, calibration), -1 backward. */
    void cycleUnityMode (int direction);
    /** Shows the Unity button's text, state and colours from "unityGain", "refCal" and the calibration offset. */
    void refreshUnityButton();

    /** Follows the calibration offset: refreshes the Unity button once it moved by 0.05 dB or more. 30 Hz. */
    void timerCallback() override;

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** Whether the meters and readouts show peaks; set through setPeakMode. */
    bool peakMode = false;
    /** The RMS readout levels in dB, moved by updateMeters. */
    float smoothedInRms = -80.0f, smoothedOutRms = -80.0f;

    KnobComponent inputTrimKnob { 1 }, outputTrimKnob { 1 };
    FixedFontLabel inLabel, outLabel, inReadout, outReadout;
    LEDMeter inputMeterView, outputMeterView;
    CycleButton unityButton { "Unity" };
    UserClickButton unityToClipButton { "Unity > Clip" };

private:
    void setUpKnob (KnobComponent& knob);
    void setUpButton (juce::TextButton& button);
    void bindParameters();
    void runUnityToClipClick();
    /** Where a knob's scale dots and value text are drawn: its bounds grown around it. */
    juce::Rectangle<int> getScaleArea (const juce::Component& knob) const;

    VantrelProcessor& processor;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputTrimAttachment, outputTrimAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> unityToClipAttachment;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> unityCallbacks;

    /** The calibration offset the Unity button last showed, in dB. */
    float shownRefCal = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimMeterRow)
};

/** The trim knobs' value text: "0.0 dB" within 0.05 dB of zero, else the value with one decimal, "+" above zero,
    and " dB", e.g. "+0.3 dB" or "-6.0 dB". */
juce::String formatTrimDb (double db);
} // namespace klv2850
