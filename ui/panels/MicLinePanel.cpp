// The preamplifier panel's construction and looks, its mutes, the automatic-trim status and its help texts.
// Bindings live in MicLinePanelBinding.cpp, layout and drawing in MicLinePanelLayout.cpp.
#include "ui/panels/MicLinePanel.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
// Section labels use the accent colour. Vintage buttons are silver and light in the accent colour,
// except Practical, which lights signal red.
const juce::Colour sectionLabelColour { Palette::accent };
const juce::Colour buttonColour { Palette::silver };
const juce::Colour buttonOnColour { Palette::accent };
const juce::Colour practicalOnColour { Palette::signalRed };
const juce::Colour buttonTextColour { Palette::lightInk };

/** Lamp diameter of the input buttons as a share of their height. */
constexpr float inputLampScale = 0.44f;
/** Clip mode buttons share one radio group, so only one of them is ever lit. */
constexpr int clipModeRadioGroup = 201;

/** Seconds an automatic trim measurement lasts. */
constexpr double autoTrimSeconds = 3.0;
} // namespace

// Controls and knob ranges are set up before any binding, because each bind step's initial update
// writes knob values and toggle states into them.
MicLinePanel::MicLinePanel (VantrelProcessor& processorToUse)
    : processor (processorToUse)
    , parameters (processorToUse.parameters)
{
    createControls();
    setUpKnobs();

    // bindStageKnobs runs while impedanceIsMorph is still false. bindInput's initial update calls
    // rebindDriveKnob, which binds drive again for the current input.
    bindStageKnobs();
    bindFilterKnobs();
    bindClipGain();
    bindInput();
    bindClipMode();
    bindUnityToClip();

    // The impedance stage exists for the microphone input only.
    const auto mic = getDriveParameterId() == ParameterIds::driveMic;
    impedanceKnob.setEnabled (mic);
    impedanceLabel.setEnabled (mic);

    // Runs last, so the processor's stored morph choice replaces the switch binding made during
    // bindStageKnobs.
    setImpedanceMorph (processor.impMorphVariable.load());
}

MicLinePanel::~MicLinePanel() = default;

//==============================================================================
void MicLinePanel::createControls()
{
    for (auto* label : { &inputLabel, &driveLabel, &clipGainLabel, &clipModeLabel, &autoGainLabel, &impedanceLabel,
                         &analogExpansionLabel, &hpfLabel, &lpfLabel })
    {
        label->setColour (juce::Label::textColourId, sectionLabelColour);
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }

    micInButton.setLedImages (decodeResourceImage ("ZIR_Red_LED_Off_png"), decodeResourceImage ("ZIR_Red_LED_On_png"));
    lineInButton.setLedImages (decodeResourceImage ("ZIR_Green_LED_Off_png"),
                               decodeResourceImage ("ZIR_Green_LED_On_png"));

    for (auto* button : { &micInButton, &lineInButton })
    {
        button->ledScale = inputLampScale;
        // Clicks do not toggle the lamps; only showInput lights them, from the input parameter.
        button->setClickingTogglesState (false);
        addAndMakeVisible (*button);
    }

    // Mic is lit as a start; the input parameter's initial update then corrects it.
    micInButton.setToggleState (true, juce::dontSendNotification);

    styleVintageButton (practicalButton, practicalOnColour);
    styleVintageButton (accurateButton, buttonOnColour);
    practicalButton.setRadioGroupId (clipModeRadioGroup);
    accurateButton.setRadioGroupId (clipModeRadioGroup);

    styleVintageButton (autoInputButton, buttonOnColour);
    styleVintageButton (autoOutputButton, buttonOnColour);

    autoInputButton.onClick = [this]
    {
        // Only state 0 starts a measurement. Any other state cancels, so pressing again during a
        // measurement stops it.
        if (processor.chain.meters().autoTrim().autoTrimState.load() == 0)
            processor.startAutoInputTrim();
        else
            processor.cancelAutoTrim();
    };
    autoOutputButton.onClick = [this]
    {
        if (processor.chain.meters().autoTrim().autoTrimState.load() == 0)
            processor.startAutoOutputTrim();
        else
            processor.cancelAutoTrim();
    };
}

void MicLinePanel::styleVintageButton (juce::TextButton& button, juce::Colour onColour)
{
    // The property marks the button for the vintage drawing style.
    button.getProperties().set (StyleProperty::vintageButton, true);
    button.setColour (juce::TextButton::buttonColourId, buttonColour);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setColour (juce::TextButton::textColourOffId, buttonTextColour);
    button.setColour (juce::TextButton::textColourOnId, buttonTextColour);
    // Only the parameters light these buttons. A clip mode click that toggled the pair itself would first
    // switch the lit mode off through the radio group and so write "OFF" before the chosen mode.
    button.setClickingTogglesState (false);
    addAndMakeVisible (button);
}

void MicLinePanel::setUpKnobs()
{
    // Drive's colour is replaced later by rebindDriveKnob: red on the microphone input, grey on
    // line.
    driveKnob.colourIndex = KnobColour::red;
    clipGainKnob.colourIndex = KnobColour::pink;
    impedanceKnob.colourIndex = KnobColour::grey;
    analogExpansionKnob.colourIndex = KnobColour::orange;
    hpfKnob.colourIndex = KnobColour::grey;
    lpfKnob.colourIndex = KnobColour::grey;

    for (auto* knob : { &driveKnob, &clipGainKnob, &impedanceKnob, &analogExpansionKnob, &hpfKnob, &lpfKnob })
    {
        // No text box; the panel draws the scale and the value text around each knob itself.
        knob->getProperties().set (StyleProperty::externalScale, true);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        addAndMakeVisible (*knob);
    }

    driveKnob.setRange (0.0, 100.0);
    analogExpansionKnob.setRange (0.0, 100.0);

    // A missing unity-to-clip parameter counts as off. When it is on the range is -36..36 dB,
    // otherwise 0..36, in steps of 0.01. followUnityToClip keeps the range in line afterwards.
    const auto* unityToClip = findParameter (ParameterIds::unityToClip);
    const auto unityOn = unityToClip != nullptr && unityToClip->getValue() > 0.5f;
    clipGainKnob.setRange (unityOn ? -36.0 : 0.0, 36.0, 0.01);
    // 0 dB lies inside both ranges.
    clipGainKnob.setValue (0.0, juce::dontSendNotification);
}

//==============================================================================
void MicLinePanel::setMono (bool mono)
{
    isMono = mono;
    // Mono changes only the analog expansion knob, which the stage mute refresh handles.
    refreshStageMuteStates();
}

int MicLinePanel::getFilterChannel() const
{
    // Without the editor's callbacks the panel acts as linked and editing channel 0.
    const auto linked = queryStereoLinked != nullptr ? queryStereoLinked() : true;
    const auto channel = queryEditChannel != nullptr ? queryEditChannel() : 0;
    // For example, unlinked on channel 1 gives 1, while linked on channel 1 gives 0.
    return linked || channel == 0 ? 0 : 1;
}

void MicLinePanel::applyMuteState (KnobComponent& knob, bool muted)
{
    // An unmuted knob is enabled and not dimmed. A muted knob stays enabled only when "Edit While
    // Bypassed" is on, and is then drawn dimmed instead.
    const auto editable = processor.uiSettings.editWhileBypassed.load();
    knob.setEnabled (! muted || editable);
    knob.getProperties().set (StyleProperty::visuallyDisabled, muted && editable);
    knob.repaint();
}

void MicLinePanel::refreshFilterMuteStates()
{
    // Picks which per-channel filter flags are shown, 0 or 1.
    const auto channel = (size_t) getFilterChannel();
    applyMuteState (hpfKnob, processor.muteFlags.hpfMuted[channel].load());
    applyMuteState (lpfKnob, processor.muteFlags.lpfMuted[channel].load());
}

void MicLinePanel::refreshStageMuteStates()
{
    auto& mutes = processor.muteFlags;
    applyMuteState (driveKnob, mutes.driveMuted.load());
    applyMuteState (clipGainKnob, mutes.clipperDriveMuted.load());

    // Analog expansion spreads a stereo image: in mono there is nothing to edit, whatever the flag says.
    const auto muted = mutes.analogExpansionMuted.load();
    const auto editable = processor.uiSettings.editWhileBypassed.load();
    // In mono the knob is disabled and never dimmed. Its label is disabled whenever the stage is
    // muted, even when edits are still allowed.
    analogExpansionKnob.getProperties().set (StyleProperty::visuallyDisabled, ! isMono && muted && editable);
    analogExpansionKnob.setEnabled (! isMono && (! muted || editable));
    analogExpansionLabel.setEnabled (! isMono && ! muted);
    // The whole panel repaints, because the label and the drawn scale change too.
    repaint();
}

void MicLinePanel::toggleStageMute (std::atomic<bool>& flag, const char* resendParameterId)
{
    flag.exchange (! flag.load());

    // Drive passes null, so its mute is only flipped and nothing is resent.
    if (resendParameterId != nullptr)
        processor.resendParameter (resendParameterId);

    refreshStageMuteStates();
}

void MicLinePanel::toggleFilterMute (int filter, const char* parameterId)
{
    // Filter 0 is the HPF and any other value the LPF. Only the edited channel's flag flips.
    auto& mutes = filter == 0 ? processor.muteFlags.hpfMuted : processor.muteFlags.lpfMuted;
    auto& flag = mutes[(size_t) getFilterChannel()];
    flag.exchange (! flag.load());

    refreshFilterMuteStates();
    // Re-applying the filter designs it for both channels, so the other set's flag is covered too.
    processor.resendParameter (parameterId);

    // Lets the editor update the curve and the EQ panel after the change.
    if (onFilterMuteToggled != nullptr)
        onFilterMuteToggled();
}

//==============================================================================
void MicLinePanel::updateAutoTrimStatus()
{
    const auto state = processor.chain.meters().autoTrim().autoTrimState.load();

    // State 2 means the measurement has completed. Finishing it then falls through to the idle
    // texts below, since 2 is not 1.
    if (state == 2)
        processor.finishAutoTrim();

    // Any state other than 1 (running) shows both idle texts with both buttons enabled.
    if (state != 1)
    {
        autoInputButton.setButtonText ("Auto Input");
        autoOutputButton.setButtonText ("Auto Output");
        autoInputButton.setEnabled (true);
        autoOutputButton.setEnabled (true);
        return;
    }

    const auto target = processor.chain.meters().autoTrim().autoTrimTarget.load();
    // A target below 1 counts as no progress, so the full 3.0 s remain. For example, count 150 of
    // a target of 300 gives 0.5, which reads "1.5s".
    const auto progress =
        target < 1 ? 0.0
                   : juce::jlimit (0.0, 1.0,
                                   (double) processor.chain.meters().autoTrim().autoTrimCount.load() / (double) target);
    const auto remaining = juce::String ((1.0 - progress) * autoTrimSeconds, 1) + "s";
    // Mode 1 is the input measurement; any other mode is shown as the output measurement.
    const auto measuringInput = processor.chain.meters().autoTrim().autoTrimMode.load() == 1;

    // The running button stays enabled: pressing it again cancels.
    autoInputButton.setButtonText (measuringInput ? "Cal... " + remaining : juce::String ("Auto Input"));
    autoOutputButton.setButtonText (measuringInput ? juce::String ("Auto Output") : "Output... " + remaining);
    // The idle button is disabled, so only one trim can be started or cancelled at a time.
    autoInputButton.setEnabled (measuringInput);
    autoOutputButton.setEnabled (! measuringInput);
}

void MicLinePanel::registerHelpTexts (HelpTextMap& map)
{
    // Both input lamps share one help id, and so do both clip mode buttons.
    const std::pair<const juce::Component*, const char*> pairs[] = {
        { &micInButton, "input" },         { &lineInButton, "input" },
        { &driveKnob, "drive" },           { &clipGainKnob, "clipperDrive" },
        { &practicalButton, "clipper" },   { &accurateButton, "clipper" },
        { &impedanceKnob, "impedance" },   { &analogExpansionKnob, "analogExpansion" },
        { &autoInputButton, "autoInput" }, { &autoOutputButton, "autoOutput" },
        { &hpfKnob, "hpfStep" },           { &lpfKnob, "lpfStep" },
    };

    for (const auto& [control, helpId] : pairs)
        registerHelpText (map, *control, helpId);
}
} // namespace klv2850
