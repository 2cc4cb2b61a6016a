#pragma once

#include "ui/controls/LedTextButton.h"
#include "ui/controls/knob/KnobComponent.h"
#include "ui/help/HelpTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace klv2850
{
class VantrelProcessor;

/** The preamplifier panel: input choice, drive, clip gain and mode, automatic gain, impedance (switch or morph),
    analog expansion and, when the panel is tall enough, a second pair of high- and low-pass knobs. Each control
    is bound to the processor's parameters; a secondary click on a stage knob mutes that stage. Draws the knob
    scales and four corner screws, no background. Message thread. */
class MicLinePanel : public juce::Component
{
public:
    explicit MicLinePanel (VantrelProcessor& processor);
    ~MicLinePanel() override;

    /** Set by the editor: a filter mute changed (the curve and the EQ panel follow). */
    std::function<void()> onFilterMuteToggled;
    /** Set by the editor: the equaliser panel's edited channel (0 or 1). */
    std::function<int()> queryEditChannel;
    /** Set by the editor: whether the two EQ sets are linked. */
    std::function<bool()> queryStereoLinked;

    /** Binds the impedance knob to the two-position switch "micImpedance" (false) or the continuous morph
        "impMorph" (true): range, texts, value and double-click value follow. */
    void setImpedanceMorph (bool variable);
    /** Mono input disables the analog expansion knob and its label. */
    void setMono (bool mono);
    /** Re-derive the enabled and dimmed states of the filter knobs (from the flags of the edited channel) and of
        the stage knobs (drive, clip gain, analog expansion) from the mute flags and "Edit While Bypassed". */
    void refreshFilterMuteStates();
    void refreshStageMuteStates();
    /** Follows the automatic trim measurement: finishes a completed one, counts a running one down on its
        button and disables the other. The editor timer calls it on every tick. */
    void updateAutoTrimStatus();
    /** Stores the help texts of the panel's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The impedance binding last applied (true = morph). */
    bool impedanceIsMorph = false;
    bool isMono = false;

    //==============================================================================
    // Controls, each after its section label; the editor's help map and the tests reach them here.
    juce::Label inputLabel { {}, "Input" };
    LedTextButton micInButton { "Mic In" }, lineInButton { "Line In" };
    juce::Label driveLabel { {}, "Drive" };
    KnobComponent driveKnob { 0 };
    juce::Label clipGainLabel { {}, "Clip Gain" };
    KnobComponent clipGainKnob { 0 };
    juce::Label clipModeLabel { {}, "Clip Mode" };
    juce::TextButton practicalButton { "Practical (0dBFS)" }, accurateButton { "Accurate (+30dBu)" };
    juce::Label autoGainLabel { {}, "Auto Gain" };
    juce::TextButton autoInputButton { "Auto Input" }, autoOutputButton { "Auto Output" };
    juce::Label impedanceLabel { {}, "Impedance" };
    KnobComponent impedanceKnob { 1 };
    juce::Label analogExpansionLabel { {}, "Analog Expansion" };
    KnobComponent analogExpansionKnob { 1 };
    juce::Label hpfLabel { {}, "HPF" };
    KnobComponent hpfKnob { 0 };
    juce::Label lpfLabel { {}, "LPF" };
    KnobComponent lpfKnob { 0 };

    /** The drive parameter the drive knob is bound to: "driveMic" unless "input" selects Line. */
    juce::String getDriveParameterId() const;
    /** The EQ set whose filter mutes the HPF and LPF knobs show: 0 while linked or editing channel 0, else 1. */
    int getFilterChannel() const;

private:
    using Attachment = std::unique_ptr<juce::ParameterAttachment>;

    void createControls();
    void styleVintageButton (juce::TextButton& button, juce::Colour onColour);
    void setUpKnobs();
    void bindStageKnobs();
    void bindFilterKnobs();
    void bindClipGain();
    void bindInput();
    void bindClipMode();
    void bindUnityToClip();

    /** A callback attachment (no undo manager), or null when the parameter does not exist. */
    Attachment attach (const juce::String& parameterId, std::function<void (float)> callback);
    juce::RangedAudioParameter* findParameter (const juce::String& parameterId) const;
    /** The parameter's plain value, or 0 when it does not exist. */
    float plainValue (const juce::String& parameterId) const;

    void rebindDriveKnob();
    void selectOtherInput();
    void showInput (int input);
    void clickClipMode (int mode);
    void followUnityToClip (float value);
    /** Writes a plain value to a parameter as one complete change gesture; nothing when it does not exist. */
    void setParameterFromKnob (const juce::String& parameterId, double value);
    /** Sets a stage knob quietly to its parameter's value within 0..100 (0 when missing). */
    void syncKnobFromParameter (KnobComponent& knob, const juce::String& parameterId);
    void writeImpedanceFromKnob();
    void repaintAround (const juce::Component& knob);

    void applyMuteState (KnobComponent& knob, bool muted);
    void toggleStageMute (std::atomic<bool>& flag, const char* resendParameterId);
    void toggleFilterMute (int filter, const char* parameterId);

    int measureTextWidth (std::initializer_list<const char*> texts, int pad) const;
    int measureTextWidth (const char* text) const;
    void layOutFilterKnobs (float s, int clipModeWidth);
    void drawScrew (juce::Graphics& g, int corner, float x, float y, float r) const;

    VantrelProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;

    // Bindings: declared after the controls so they go first.
    Attachment driveAttachment, micImpedanceAttachment, impMorphAttachment, analogExpansionAttachment,
        clipperDriveAttachment, inputAttachment, clipperAttachment, unityToClipAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> hpfAttachment, lpfAttachment;

    double rememberedClipperDrive = 0.0;
    bool hasRememberedClipperDrive = false;
    int rememberedGeneration = 0;
    bool syncingKnob = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MicLinePanel)
};
} // namespace klv2850
