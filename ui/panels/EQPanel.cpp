// The equaliser panel's controls as built, their help texts, and the voicing and EQ-mode buttons.
#include "ui/panels/EQPanel.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace ids = ParameterIds;

namespace
{
// Fill colour of the column titles and of the "EQ Mode" label.
const juce::Colour titleColour { Palette::accent };
// buttonColour is the unlit fill of every button styled by styleTextButton; modeOnColour lights
// the five EQ-mode buttons, and selectOnColour lights the channel and voicing buttons.
const juce::Colour buttonColour { Palette::silver }, modeOnColour { Palette::signalRed },
    selectOnColour { Palette::accent };
const juce::Colour lightText { Palette::lightInk };
// Applied as ledScale to both LED switches, EQ In and Stereo Link.
constexpr float ledSwitchScale = 0.46f;

// The constructor reads columnNames[c] for every c below columnTitles.size(), so this table must
// keep as many entries as columnTitles, six.
const char* const columnNames[] = { "HPF", "LF", "LMF", "HMF", "HF", "LPF" };
// A button's index here is the eqVersion value it selects, because setupVersionButtons passes that
// index to selectEqVersion.
const char* const voicingNames[] = { "Pink (G Style)", "Brown (Early)", "Orange (Mid)", "Black (Late)" };

// The on and off text colours are the same, so a button shows its toggle state only through its
// fill colour.
void styleTextButton (juce::TextButton& button, juce::Colour onColour)
{
    button.getProperties().set (StyleProperty::vintageButton, true);
    button.setColour (juce::TextButton::buttonColourId, buttonColour);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setColour (juce::TextButton::textColourOffId, lightText);
    button.setColour (juce::TextButton::textColourOnId, lightText);
}

// Knob i is built with the size of eqKnobTable row i, so knobs, knobAttachments and eqKnobTable
// share one index; it runs in the member initialiser, so every knob exists before the constructor
// body attaches anything.
std::array<std::unique_ptr<KnobComponent>, eqKnobCount> makeKnobs()
{
    std::array<std::unique_ptr<KnobComponent>, eqKnobCount> made;

    for (size_t i = 0; i < made.size(); ++i)
        made[i] = std::make_unique<KnobComponent> (eqKnobTable[i].knobSize);

    return made;
}
} // namespace

// The setup calls are ordered: setupVersionButtons already runs refreshStereoControls, which binds
// the edited channel and lays out the panel, and the later calls to rebindToEditChannel and
// installValueTextFunctions rebuild those bindings and texts again.
EQPanel::EQPanel (VantrelProcessor& processorToUse)
    : processor (processorToUse)
    , knobs (makeKnobs())
    , channelButtons { juce::TextButton ("L"), juce::TextButton ("R") }
    , voicingButtons { juce::TextButton (voicingNames[0]), juce::TextButton (voicingNames[1]),
                       juce::TextButton (voicingNames[2]), juce::TextButton (voicingNames[3]) }
{
    for (size_t c = 0; c < columnTitles.size(); ++c)
    {
        auto& title = columnTitles[c];
        title.setText (columnNames[c], juce::dontSendNotification);
        title.setColour (juce::Label::textColourId, titleColour);
        title.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (title);
    }

    for (auto& knob : knobs)
    {
        knob->getProperties().set (StyleProperty::externalScale, true);
        addAndMakeVisible (*knob);
    }

    setupLedSwitch (eqInSwitch, "EQ IN");
    // Only EQ In shows its face; Stereo Link keeps the default.
    eqInSwitch.showFace = true;

    // The analog and digital buttons do not toggle on a click: refreshModeButtons sets their lit
    // state from the three digital parameters. The three single-parameter buttons do toggle,
    // because their ButtonAttachments follow the toggle state.
    setupModeButton (analogModeButton, false);
    setupModeButton (digitalModeButton, false);
    setupModeButton (digitalFreqButton, true);
    setupModeButton (digitalQButton, true);
    setupModeButton (digitalGainButton, true);

    setupStereoControls();
    setupVersionButtons();
    setupShelfBellButtons();
    setupRangeExtButtons();

    // Each of the two buttons writes all three digital flags at once through setDigitalMode.
    analogModeButton.onClick = [this] { setDigitalMode (false); };
    digitalModeButton.onClick = [this] { setDigitalMode (true); };

    // These three attachments use fixed IDs, so unlike the per-channel ones they are never rebound
    // when the edited channel changes.
    digitalFAttachment = makeButtonAttachment (ids::digitalF, digitalFreqButton);
    digitalQAttachment = makeButtonAttachment (ids::digitalQ, digitalQButton);
    digitalGAttachment = makeButtonAttachment (ids::digitalG, digitalGainButton);

    rebindToEditChannel();
    installValueTextFunctions();
    setupKnobLooks();
    setupDigitalCallbacks();
    setupMuteClicks();
}

EQPanel::~EQPanel() = default;

//==============================================================================
void EQPanel::setupLedSwitch (LedTextButton& button, const juce::String& label)
{
    addAndMakeVisible (button);
    button.setClickingTogglesState (true);
    button.setLabelText (label);
    // The off and on LED images come from the embedded resources by name.
    button.setLedImages (decodeResourceImage ("ZIR_Green_LED_Off_png"), decodeResourceImage ("ZIR_Green_LED_On_png"));
    button.ledScale = ledSwitchScale;
}

void EQPanel::setupModeButton (juce::TextButton& button, bool togglesOnClick)
{
    styleTextButton (button, modeOnColour);
    button.setClickingTogglesState (togglesOnClick);
    addAndMakeVisible (button);
}

void EQPanel::setupStereoControls()
{
    // The click handler and stereoLinkCallback both call refreshStereoControls; it compares
    // against wasLinked, so a second call with an unchanged link state changes no channel and only
    // rebinds again.
    setupLedSwitch (stereoLinkSwitch, "Stereo Link");
    stereoLinkAttachment = makeButtonAttachment (ids::stereoLink, stereoLinkSwitch);
    stereoLinkSwitch.onClick = [this] { refreshStereoControls(); };

    eqModeLabel.setText ("EQ Mode", juce::dontSendNotification);
    eqModeLabel.setColour (juce::Label::textColourId, titleColour);
    eqModeLabel.setJustificationType (juce::Justification::centred);
    eqModeLabel.getProperties().set (StyleProperty::ownFont, true); // the layout sets its font
    addAndMakeVisible (eqModeLabel);

    for (auto& button : channelButtons)
    {
        styleTextButton (button, selectOnColour);
        addAndMakeVisible (button);
    }

    // In M/S the first button is M (channel 1), in L/R it is L (channel 0).
    channelButtons[0].onClick = [this] { setEditChannel (isSwitchOn (ids::msStereoMode, false) ? 1 : 0); };
    // With M/S on, the second button is S and selects channel 0; in L/R it is R and selects
    // channel 1.
    channelButtons[1].onClick = [this] { setEditChannel (isSwitchOn (ids::msStereoMode, false) ? 0 : 1); };
}

void EQPanel::setupVersionButtons()
{
    for (int i = 0; i < (int) voicingButtons.size(); ++i)
    {
        auto& button = voicingButtons[(size_t) i];
        styleTextButton (button, selectOnColour);
        addAndMakeVisible (button);
        // Each lambda captures its own i, so button i always asks for voicing i.
        button.onClick = [this, i] { selectEqVersion (i); };
    }

    stereoLinkCallback = makeCallback (ids::stereoLink, [this] (float) { refreshStereoControls(); });
    msStereoModeCallback = makeCallback (ids::msStereoMode, [this] (float) { refreshStereoControls(); });
    // This first call starts with wasLinked true and lastMsMode false; when the link is on,
    // editChannel stays 0, and when it is off, the transition branch restores savedChannel, which
    // starts at 0.
    refreshStereoControls();

    // The callback is not sent an initial update, so the two refresh calls after it set the
    // starting state; it ends with resized() and repaint() so the layout and drawing follow the
    // new voicing.
    eqVersionCallback = makeCallback (ids::eqVersion,
                                      [this] (float)
                                      {
                                          applyVoicingColours();
                                          refreshVersionButtons();
                                          updateKnobRanges();
                                          refreshVersionDependentButtons();
                                          resized();
                                          repaint();
                                      });
    refreshVersionButtons();
    refreshVersionDependentButtons();
}

void EQPanel::setupShelfBellButtons()
{
    for (auto* button : { &lfShelfBellSwitch, &hfShelfBellSwitch })
    {
        addAndMakeVisible (*button);
        button->setClickingTogglesState (true);
        // onStateChange also fires when an attachment changes the toggle state, not only on a
        // click, so the switch texts follow host changes too.
        button->onStateChange = [this] { refreshShelfBellButtons(); };
    }

    refreshShelfBellButtons();
}

void EQPanel::setupRangeExtButtons()
{
    for (auto* button : { &lmfRangeSwitch, &hmfRangeSwitch })
    {
        addAndMakeVisible (*button);
        button->setClickingTogglesState (true);
        button->onStateChange = [this] { refreshRangeExtButtons(); };
    }

    // The range switches are refreshed before their attachments exist; the shelf/bell attachments
    // are made later, per channel, in rebindToEditChannel.
    refreshRangeExtButtons();
    lmfDiv3Attachment = makeButtonAttachment (ids::lmfDiv3, lmfRangeSwitch);
    hmfX3Attachment = makeButtonAttachment (ids::hmfX3, hmfRangeSwitch);

    // No initial update: opening the editor must not rewrite a stored frequency.
    lmfDiv3Callback = makeCallback (ids::lmfDiv3, [this] (float) { applyRangeExtension (false); });
    // A true argument marks the HMF band and false the LMF one, matching getRangeSwitch.
    hmfX3Callback = makeCallback (ids::hmfX3, [this] (float) { applyRangeExtension (true); });
}

void EQPanel::setupDigitalCallbacks()
{
    // "digitalQ" drives two attachments: this one sets showQValues, and digitalQCallback relights
    // the mode buttons.
    showQCallback = makeCallback (ids::digitalQ,
                                  [this] (float value)
                                  {
                                      showQValues = value > 0.5f;
                                      refreshQTexts();
                                  });
    // makeCallback returns null when the parameter is missing. The initial update makes
    // showQValues match the stored value when the panel opens.
    if (showQCallback != nullptr)
        showQCallback->sendInitialUpdate();

    digitalFCallback = makeCallback (ids::digitalF, [this] (float) { refreshModeButtons(); });
    digitalQCallback = makeCallback (ids::digitalQ, [this] (float) { refreshModeButtons(); });
    digitalGCallback = makeCallback (ids::digitalG, [this] (float) { refreshModeButtons(); });
    // The three callbacks get no initial update, so this call lights the mode buttons at startup.
    refreshModeButtons();
}

//==============================================================================
juce::TextButton& EQPanel::getModeButton (ModeButton which)
{
    switch (which)
    {
        case ModeButton::digital:
            return digitalModeButton;
        case ModeButton::digitalFreq:
            return digitalFreqButton;
        case ModeButton::digitalQ:
            return digitalQButton;
        case ModeButton::digitalGain:
            return digitalGainButton;
        case ModeButton::analog:
            // ModeButton::analog, like any value not listed, falls through to analogModeButton.
            break;
    }

    return analogModeButton;
}

void EQPanel::registerHelpTexts (HelpTextMap& map)
{
    // Knob i takes the help text of the parameter in eqKnobTable row i. The first-set ID is used
    // whatever channel is being edited.
    for (size_t i = 0; i < knobs.size(); ++i)
        registerHelpText (map, *knobs[i], eqKnobTable[i].parameterId);

    registerHelpText (map, eqInSwitch, ids::eqOn);
    registerHelpText (map, stereoLinkSwitch, ids::stereoLink);

    // Both channel buttons share one key, the two shelf/bell switches share "shelfBell", and the
    // digital-mode button reuses the "digitalF" text.
    for (auto& button : channelButtons)
        registerHelpText (map, button, "eqChannel");

    registerHelpText (map, lmfRangeSwitch, ids::lmfDiv3);
    registerHelpText (map, hmfRangeSwitch, ids::hmfX3);
    registerHelpText (map, lfShelfBellSwitch, "shelfBell");
    registerHelpText (map, hfShelfBellSwitch, "shelfBell");

    for (auto& button : voicingButtons)
        registerHelpText (map, button, ids::eqVersion);

    registerHelpText (map, analogModeButton, "analogMode");
    registerHelpText (map, digitalModeButton, ids::digitalF);
    registerHelpText (map, digitalFreqButton, ids::digitalF);
    registerHelpText (map, digitalQButton, ids::digitalQ);
    registerHelpText (map, digitalGainButton, ids::digitalG);
}

//==============================================================================
juce::RangedAudioParameter* EQPanel::findParameter (const juce::String& id) const
{
    return processor.parameters.getParameter (id);
}

double EQPanel::getParameterValue (const juce::String& id) const
{
    // The parameter's normalised value is converted back into its own range; a missing parameter
    // reads as 0.0.
    if (auto* parameter = findParameter (id))
        return (double) parameter->convertFrom0to1 (parameter->getValue());

    return 0.0;
}

bool EQPanel::isSwitchOn (const juce::String& id, bool whenMissing) const
{
    // The switch compares the raw normalised value, not the converted one, with 0.5.
    if (auto* parameter = findParameter (id))
        return parameter->getValue() > 0.5f;

    return whenMissing;
}

int EQPanel::currentVoicing() const
{
    // For example, a stored 2.0 gives 2 and the Orange button; a missing parameter gives 0 (Pink)
    // without calling getParameterValue.
    return findParameter (ids::eqVersion) != nullptr ? juce::roundToInt (getParameterValue (ids::eqVersion)) : 0;
}

juce::String EQPanel::idForEditChannel (const char* firstSetId) const
{
    // Channel 1 appends ids::secondSetSuffix to the first-set ID; channel 0 uses the ID unchanged.
    return editChannel == 1 ? juce::String (firstSetId) + ids::secondSetSuffix : juce::String (firstSetId);
}

std::unique_ptr<juce::ParameterAttachment> EQPanel::makeCallback (const char* id, std::function<void (float)> callback)
{
    // The attachment has no undo manager. A missing parameter gives nullptr, so callers must check
    // the result before using it.
    if (auto* parameter = findParameter (id))
        return std::make_unique<juce::ParameterAttachment> (*parameter, std::move (callback), nullptr);

    return nullptr;
}

std::unique_ptr<EQPanel::ButtonAttachment> EQPanel::makeButtonAttachment (const juce::String& id, juce::Button& button)
{
    // Returns nullptr rather than building an attachment for an ID the parameter tree does not
    // hold.
    if (findParameter (id) == nullptr)
        return nullptr;

    return std::make_unique<ButtonAttachment> (processor.parameters, id, button);
}

bool EQPanel::isStereoLinked() const { return isSwitchOn (ids::stereoLink, true); }

//==============================================================================
void EQPanel::selectEqVersion (int voicing)
{
    // Without an "eqVersion" parameter, a voicing click does nothing.
    if (eqVersionCallback == nullptr)
        return;

    // Clicking the lit voicing returns to Pink; clicking Pink while it is lit keeps it.
    eqVersionCallback->setValueAsCompleteGesture (currentVoicing() == voicing ? 0.0f : (float) voicing);

    // The panel refreshes itself directly after the write, in the same order of work as
    // eqVersionCallback.
    refreshVersionButtons();
    applyVoicingColours();
    refreshVersionDependentButtons();
    updateKnobRanges();
    resized();
    repaint();
}

void EQPanel::refreshVersionButtons()
{
    const auto voicing = currentVoicing();

    for (int i = 0; i < (int) voicingButtons.size(); ++i)
        voicingButtons[(size_t) i].setToggleState (i == voicing, juce::dontSendNotification);
}

void EQPanel::setDigitalMode (bool digital)
{
    // A missing flag is skipped; the others are still written.
    for (const auto* id : { ids::digitalF, ids::digitalQ, ids::digitalG })
    {
        if (auto* parameter = findParameter (id))
        {
            // Each flag is written inside its own begin/end gesture, so the host records three
            // separate changes.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (digital ? 1.0f : 0.0f);
            parameter->endChangeGesture();
        }
    }

    refreshModeButtons();
    // showQValues is set here as well as in showQCallback, so the Q texts change at once.
    showQValues = digital;
    refreshQTexts();
}

void EQPanel::refreshModeButtons()
{
    const auto f = isSwitchOn (ids::digitalF, false), q = isSwitchOn (ids::digitalQ, false),
               g = isSwitchOn (ids::digitalG, false);

    // In a mixed state neither button is lit; for example, Freq on with Q off leaves both Analog
    // and Digital dark.
    digitalModeButton.setToggleState (f && q && g, juce::dontSendNotification);
    analogModeButton.setToggleState (! f && ! q && ! g, juce::dontSendNotification);
}

void EQPanel::refreshQTexts()
{
    // Only the two Q knobs format their text from showQValues, so only they are updated.
    for (auto which : { EqKnob::lmfQ, EqKnob::hmfQ })
    {
        getKnob (which).updateText();
        getKnob (which).repaint();
    }

    repaint();
}
} // namespace klv2850
