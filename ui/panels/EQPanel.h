#pragma once

#include "ui/controls/LedTextButton.h"
#include "ui/controls/knob/KnobComponent.h"
#include "ui/help/HelpTexts.h"
#include "ui/panels/EqKnobScales.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace klv2850
{
class VantrelProcessor;

/** The equaliser panel: the twelve band knobs, EQ In, Stereo Link, the channel, voicing, shelf/bell, range
    and digital-mode buttons, in a full or a compact layout. It owns the edited equaliser channel (0 = the plain
    IDs, shown as L or S; 1 = the "B" IDs, shown as R or M; 0 while Stereo Link is on). Message thread. */
class EQPanel : public juce::Component
{
public:
    explicit EQPanel (VantrelProcessor& processor);
    ~EQPanel() override;

    /** The five EQ-mode buttons, top to bottom in the full layout. */
    enum class ModeButton
    {
        analog,
        digital,
        digitalFreq,
        digitalQ,
        digitalGain
    };

    /** Stores the help texts of the panel's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);
    /** Selects the edited channel (clamped to 0..1; 0 = L or S, 1 = R or M); the channel buttons' action. */
    void setEditChannel (int channel);
    /** Whether the two EQ sets are linked ("stereoLink" on; true when the parameter is missing). */
    bool isStereoLinked() const;
    /** Re-reads the mute flags of the edited channel: a muted knob is disabled, or dimmed but editable while
        "Edit While Bypassed" is on. */
    void refreshMuteStates();
    /** Switches between the full and the compact layout (knobs folded away). */
    void setCompact (bool shouldBeCompact);
    /** On mono input Stereo Link and the channel buttons are disabled; on stereo input Stereo Link is enabled and
        the channel buttons are enabled while the link is off. */
    void setMono (bool mono);

    /** A knob, by its row of eqKnobTable. */
    KnobComponent& getKnob (EqKnob knob) { return *knobs[(size_t) knob]; }
    /** The column title above a column. */
    juce::Label& getColumnTitle (EqColumn column) { return columnTitles[(size_t) column]; }
    LedTextButton& getEqInSwitch() { return eqInSwitch; }
    LedTextButton& getStereoLinkSwitch() { return stereoLinkSwitch; }
    juce::TextButton& getModeButton (ModeButton which);
    /** index 0: the first channel button ("L" or "M"), 1: the second ("R" or "S"). */
    juce::TextButton& getChannelButton (int index) { return channelButtons[(size_t) juce::jlimit (0, 1, index)]; }
    /** Voicing 0 Pink, 1 Brown, 2 Orange, 3 Black. */
    juce::TextButton& getVoicingButton (int voicing) { return voicingButtons[(size_t) juce::jlimit (0, 3, voicing)]; }
    /** highBand false: the LF shelf/bell switch, true: the HF one. */
    juce::TextButton& getShelfBellSwitch (bool highBand) { return highBand ? hfShelfBellSwitch : lfShelfBellSwitch; }
    /** highBand false: the LMF range switch ("lmfDiv3"), true: the HMF one ("hmfX3"). */
    juce::TextButton& getRangeSwitch (bool highBand) { return highBand ? hmfRangeSwitch : lmfRangeSwitch; }
    juce::Label& getEqModeLabel() { return eqModeLabel; }
    /** Whether the Q knobs show their values (follows "digitalQ" and the EQ-mode buttons). */
    bool areQValuesShown() const noexcept { return showQValues; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    VantrelProcessor& processor;

public:
    /** Set by the editor: the edited channel changed, or the stereo controls were refreshed (0 or 1). */
    std::function<void (int channel)> onEditChannelChanged;
    /** Set by the editor: a secondary click toggled a mute flag. */
    std::function<void()> onMuteToggled;

    bool compact = false;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // Construction
    void setupModeButton (juce::TextButton& button, bool togglesOnClick);
    void setupLedSwitch (LedTextButton& button, const juce::String& label);
    void setupStereoControls();
    void setupVersionButtons();
    void setupShelfBellButtons();
    void setupRangeExtButtons();
    void setupDigitalCallbacks();
    void setupMuteClicks();
    void setupKnobLooks();

    // Bindings and the edited channel
    void rebindToEditChannel();
    void refreshStereoControls();
    void refreshChannelButtonStates();
    void refreshChannelButtonEnablement();

    // Voicing and EQ mode
    void selectEqVersion (int voicing);
    void refreshVersionButtons();
    void refreshVersionDependentButtons();
    void refreshShelfBellButtons();
    void refreshRangeExtButtons();
    void setDigitalMode (bool digital);
    void refreshModeButtons();
    void refreshQTexts();

    // Knob travel, texts and colours
    void updateKnobRanges();
    void applyRangeExtension (bool highBand);
    void installValueTextFunctions();
    void applyVoicingColours();
    void toggleMute (EqKnob knob);
    void repaintKnobGroup (EqKnob knob);
    juce::Rectangle<int> getKnobRepaintArea (EqKnob knob);

    // Layout
    void layOutFull();
    void layOutCompact();
    void setLedLabelHeight (LedTextButton& button, float height);

    // Drawing
    juce::Point<float> getKnobCentre (const KnobComponent& knob) const;
    /** Where a knob's value text is drawn, in the panel's pixels. */
    juce::Rectangle<int> getValueTextBox (EqKnob knob);
    /** Where a knob's value editor opens: its value text, with the "-" and "+" beside a gain knob's. */
    juce::Rectangle<int> getValueEditorBox (EqKnob knob);
    /** Tells each knob where its value editor opens and in what size: over its value text, in its size. */
    void placeValueEditors();
    void paintScaleDots (juce::Graphics&, juce::Point<float> centre, float radius, float s, float proportion) const;
    static void paintQIcon (juce::Graphics&, juce::Rectangle<float> box, bool wide);
    void paintColumnScales (juce::Graphics&, EqColumn column, float s);
    void paintColumnTexts (juce::Graphics&, EqColumn column, float s);

    // Parameters
    juce::RangedAudioParameter* findParameter (const juce::String& id) const;
    /** A parameter's value in its own units; 0 when it is missing. */
    double getParameterValue (const juce::String& id) const;
    /** Whether a switch parameter is on (normalised value above 0.5), or whenMissing. */
    bool isSwitchOn (const juce::String& id, bool whenMissing) const;
    /** The rounded "eqVersion"; 0 (Pink) when missing. */
    int currentVoicing() const;
    /** The ID of a first-set parameter for the edited channel ("B" added for channel 1). */
    juce::String idForEditChannel (const char* firstSetId) const;
    std::unique_ptr<juce::ParameterAttachment> makeCallback (const char* id, std::function<void (float)> callback);
    std::unique_ptr<ButtonAttachment> makeButtonAttachment (const juce::String& id, juce::Button& button);

    std::array<std::unique_ptr<KnobComponent>, eqKnobCount> knobs;
    std::array<juce::Label, 6> columnTitles;
    LedTextButton eqInSwitch { "Eq In" };
    juce::TextButton analogModeButton { "Analog EQ Mode" }, digitalModeButton { "Digital EQ Mode" },
        digitalFreqButton { "Digital Freq" }, digitalQButton { "Digital Q" }, digitalGainButton { "Digital Gain" };
    LedTextButton stereoLinkSwitch { "Stereo Link" };
    juce::Label eqModeLabel;
    std::array<juce::TextButton, 2> channelButtons;
    std::array<juce::TextButton, 4> voicingButtons;
    juce::TextButton lfShelfBellSwitch, hfShelfBellSwitch, lmfRangeSwitch, hmfRangeSwitch;

public:
    /** The edited channel (0 or 1); the editor reads it. Changed only through setEditChannel and the stereo
        rules. */
    int editChannel = 0;

private:
    int savedChannel = 0;
    bool wasLinked = true;
    int lrModeChannel = 0;
    int msModeChannel = 1;
    bool lastMsMode = false;
    bool monoInput = false;

    bool showQValues = false;

    // Bindings: released before the controls they point to (members go in reverse order).
    std::array<std::unique_ptr<SliderAttachment>, eqKnobCount> knobAttachments;
    std::unique_ptr<ButtonAttachment> eqOnAttachment, lfShelfBellAttachment, hfShelfBellAttachment, digitalFAttachment,
        digitalQAttachment, digitalGAttachment, lmfDiv3Attachment, hmfX3Attachment, stereoLinkAttachment;
    std::unique_ptr<juce::ParameterAttachment> lmfDiv3Callback, hmfX3Callback, showQCallback, digitalFCallback,
        digitalQCallback, digitalGCallback, stereoLinkCallback, msStereoModeCallback, eqVersionCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQPanel)
};
} // namespace klv2850
