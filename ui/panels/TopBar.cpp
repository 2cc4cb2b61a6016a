// The top bar's controls, their bindings to the parameters and their actions.
#include "ui/panels/TopBar.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "dsp/chain/ChainMath.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
namespace ids = ParameterIds;

const juce::Colour buttonColour (Palette::silver);
const juce::Colour buttonOnColour (Palette::accent);
const juce::Colour buttonTextColour (Palette::lightInk);
const juce::Colour presetBoxBackground (Palette::navy);
const juce::Colour presetBoxOutline (Palette::presetBoxOutline);
const juce::Colour toggleTextColour (Palette::lightInk);
const juce::Colour cyan (Palette::cyan), orange (Palette::orange), pink (Palette::accent);
// Indexed by the oversampling choice 0 to 2, as clamped in updateOversampleText.
const juce::Colour oversampleColours[] = { juce::Colour (Palette::slateBlue), juce::Colour (Palette::accent),
                                           juce::Colour (Palette::signalRed) };
constexpr float baseFontHeight = 14.0f;

/** The band parameters copied between the EQ channels, {channel 0, channel 1}. The LMF and HMF range switches
    are not part of a channel's sound settings and stay. */
constexpr const char* eqChannelPairs[][2] = {
    { ids::hpfStep, ids::hpfStepB }, { ids::lpfStep, ids::lpfStepB },         { ids::lfStep, ids::lfStepB },
    { ids::lfGain, ids::lfGainB },   { ids::lmfFreq, ids::lmfFreqB },         { ids::lmfQ, ids::lmfQB },
    { ids::lmfGain, ids::lmfGainB }, { ids::hmfFreq, ids::hmfFreqB },         { ids::hmfQ, ids::hmfQB },
    { ids::hmfGain, ids::hmfGainB }, { ids::hfStep, ids::hfStepB },           { ids::hfGain, ids::hfGainB },
    { ids::eqOn, ids::eqOnB },       { ids::lfShelfBell, ids::lfShelfBellB }, { ids::hfShelfBell, ids::hfShelfBellB },
};

// Only the first two label slots are used; the others are cleared.
void setUpToggle (SlideToggle& toggle, const char* first, const char* second)
{
    toggle.segmentCount = 2;
    toggle.labels = { first, second, {}, {} };
}

void colourToggle (SlideToggle& toggle, juce::Colour c0, juce::Colour c1, juce::Colour c2)
{
    toggle.segmentColours[0] = c0;
    toggle.segmentColours[1] = c1;
    toggle.segmentColours[2] = c2;
    toggle.textColour = toggleTextColour;
}
} // namespace

// The bindings come after the toggles are set up, since each attachment's initial update sets a
// toggle's index and the copy button's text straight away.
TopBar::TopBar (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    setUpButtons();
    setUpPresetBox();
    setUpToggles();
    bindSwitches();
    bindAbComparison();
    bindOversampling();
}

TopBar::~TopBar() = default;

//==============================================================================
void TopBar::setUpButtons()
{
    // The cast gives every element the one pointer type the initializer list needs.
    for (auto* button :
         { &bypassButton, &polarityButton, &undoButton, &redoButton, &saveButton, &loadButton,
           static_cast<juce::TextButton*> (&copyAbButton), static_cast<juce::TextButton*> (&copyChannelButton),
           static_cast<juce::TextButton*> (&oversampleButton), &helpButton, &settingsButton })
    {
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        button->setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
        button->setColour (juce::TextButton::textColourOffId, buttonTextColour);
        button->setColour (juce::TextButton::textColourOnId, buttonTextColour);
    }

    // Only these three latch; the others act once per click.
    for (auto* button : { &bypassButton, &polarityButton, &helpButton })
        button->setClickingTogglesState (true);

    helpButton.onClick = [this]
    {
        if (onHelpToggled)
            onHelpToggled (helpButton.getToggleState());
    };

    // These faces are drawn by paintOverChildren; screen readers get a title in place of the text.
    const std::pair<juce::TextButton*, const char*> faces[] = {
        { &bypassButton, "Bypass" }, { &polarityButton, "Polarity" }, { &undoButton, "Undo" },
        { &redoButton, "Redo" },     { &saveButton, "Save Preset" },  { &loadButton, "Load Preset" },
        { &helpButton, "Help" },     { &settingsButton, "Settings" },
    };
    for (const auto& [button, title] : faces)
    {
        // Text is cleared so the standard text drawing shows nothing.
        button->setButtonText ({});
        button->setTitle (title);
    }

    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };

    copyAbButton.getProperties().set (StyleProperty::fontHeightOverride, baseFontHeight);
    oversampleButton.getProperties().set (StyleProperty::fontHeightOverride, baseFontHeight);

    for (auto* c : std::initializer_list<juce::Component*> {
             &bypassButton, &polarityButton, &undoButton, &redoButton, &presetBox, &saveButton, &loadButton, &abToggle,
             &copyAbButton, &meterModeToggle, &stereoModeToggle, &modeToggle, &copyChannelButton, &oversampleButton,
             &helpButton, &settingsButton })
        addAndMakeVisible (c);
}

void TopBar::setUpPresetBox()
{
    presetBox.setColour (juce::ComboBox::backgroundColourId, presetBoxBackground);
    presetBox.setColour (juce::ComboBox::outlineColourId, presetBoxOutline);
    presetBox.getProperties().set (StyleProperty::fontHeightOverride, baseFontHeight);

    // The list is filled before onChange is set, so filling it cannot reach selectPreset through
    // the handler.
    rebuildPresetList();

    presetBox.onChange = [this] { selectPreset (presetBox.getSelectedId()); };
    // The editor shows the bar's own menu in place of the box's popup.
    presetBox.onPress = [this]
    {
        if (onPresetMenuRequested != nullptr)
            onPresetMenuRequested();
    };

    saveButton.onClick = [this] { processor.chooseAndSavePreset(); };
    loadButton.onClick = [this] { processor.chooseAndLoadPreset(); };
}

void TopBar::setUpToggles()
{
    setUpToggle (abToggle, "A", "B");
    setUpToggle (meterModeToggle, "Peak", "RMS");
    setUpToggle (stereoModeToggle, "L/R", "M/S");
    setUpToggle (modeToggle, "Standard", "Hybrid");

    colourToggle (meterModeToggle, cyan, orange, orange);
    colourToggle (modeToggle, cyan, pink, pink);
    colourToggle (stereoModeToggle, cyan, pink, pink);
    // Starts on RMS (index 1); setPeakMode uses the same mapping, 0 for peak.
    meterModeToggle.setIndex (1, false);

    applyToggleFonts (baseFontHeight);

    meterModeToggle.onToggle = [this]
    {
        // The handler flips the index and reports peak mode when leaving RMS: old index 1 gives
        // true.
        const auto old = meterModeToggle.getIndex();
        meterModeToggle.setIndex (old == 0 ? 1 : 0, true);

        if (onPeakModeChanged != nullptr)
            onPeakModeChanged (old != 0);
    };

    settingsButton.onClick = [this]
    {
        if (onSettingsClicked != nullptr)
            onSettingsClicked();
    };
}

// Returns null when the parameter does not exist, and the callers then leave the matching
// control's handler unset; sendInitialUpdate runs onChange with the current value at once.
std::unique_ptr<juce::ParameterAttachment> TopBar::attach (const char* parameterId,
                                                           std::function<void (float)> onChange)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return nullptr;

    auto attachment = std::make_unique<juce::ParameterAttachment> (*parameter, std::move (onChange));
    attachment->sendInitialUpdate();
    return attachment;
}

void TopBar::bindSwitches()
{
    stereoModeAttachment = attach (ids::msStereoMode,
                                   [this] (float v)
                                   {
                                       stereoModeToggle.setIndex (v > 0.5f ? 1 : 0, false);
                                       updateCopyButtonText();
                                   });
    // The handler dereferences the attachment, so it is only installed when one exists.
    if (stereoModeAttachment != nullptr)
        stereoModeToggle.onToggle = [this]
        {
            const auto next = stereoModeToggle.getIndex() == 0 ? 1 : 0;
            stereoModeToggle.setIndex (next, true);
            stereoModeAttachment->setValueAsCompleteGesture ((float) next);
            updateCopyButtonText();
        };

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    // ButtonAttachment is only made for parameters that exist.
    if (processor.parameters.getParameter (ids::bypass) != nullptr)
        bypassAttachment = std::make_unique<ButtonAttachment> (processor.parameters, ids::bypass, bypassButton);
    if (processor.parameters.getParameter (ids::polarity) != nullptr)
        polarityAttachment = std::make_unique<ButtonAttachment> (processor.parameters, ids::polarity, polarityButton);

    modeAttachment = attach (ids::mode, [this] (float v) { modeToggle.setIndex (nearestChoice (v, 0, 1), false); });
    if (modeAttachment != nullptr)
        modeToggle.onSegmentClicked = [this] (int segment)
        {
            modeToggle.setIndex (segment, true);
            modeAttachment->setValueAsCompleteGesture ((float) modeToggle.getIndex());
        };

    // Copying between channels is disabled while the stereo link parameter is on.
    stereoLinkAttachment = attach (ids::stereoLink, [this] (float v) { copyChannelButton.setEnabled (v < 0.5f); });

    // Run after the stereo mode binding so the first label matches its value.
    updateCopyButtonText();
    copyChannelButton.onClick = [this] { copyEqChannel(); };
}

void TopBar::bindAbComparison()
{
    abToggle.onToggle = [this] { pressAbToggle(); };
    // Shows the processor's slot before the parameter's initial update, which then shows the slot
    // the parameter names.
    showAbSlot (processor.activeAbSlot ? 1 : 0);
    presetAbAttachment = attach (ids::presetAB, [this] (float v) { followPresetAb (v); });

    copyAbButton.onClick = [this]
    {
        // Copies the active slot over the other one: with B active, B goes to A.
        if (processor.activeAbSlot)
            processor.copyAbSlotBToA();
        else
            processor.copyAbSlotAToB();
    };
}

void TopBar::bindOversampling()
{
    // Clicks move the choice through onCycle, not the button's toggle state.
    oversampleButton.setClickingTogglesState (false);
    oversampleAttachment =
        attach (ids::oversample, [this] (float v) { updateOversampleText (nearestChoice (v, 0, 2)); });
    if (oversampleAttachment != nullptr)
        oversampleButton.onCycle = [this] (int direction) { cycleOversampling (direction); };
}

//==============================================================================
void TopBar::pressAbToggle()
{
    // Pressing always moves to the slot that is not active.
    const bool toB = ! processor.activeAbSlot;
    auto* presetAB = processor.parameters.getParameter (ids::presetAB);

    // The switch itself writes the slot parameter, so the gesture encloses it too.
    if (presetAB != nullptr)
        presetAB->beginChangeGesture();

    // The switch, the display and the parameter write all fall inside one gesture.
    processor.switchAbSlot (toB);
    showAbSlot (toB ? 1 : 0);

    if (presetAB != nullptr)
    {
        presetAB->setValueNotifyingHost (toB ? 1.0f : 0.0f);
        presetAB->endChangeGesture();
    }
}

void TopBar::followPresetAb (float value)
{
    // The bar shows the slot the parameter names. The processor switches to it itself, from its deferred update
    // (never inside the parameter's notification, where this runs), and sets the parameter again when it has.
    showAbSlot (value > 0.5f ? 1 : 0);
}

void TopBar::cycleOversampling (int direction)
{
    auto* parameter = processor.parameters.getParameter (ids::oversample);
    if (parameter == nullptr)
        return;

    // Wraps in both directions: current 0 with direction -1 gives ((-1 % 3) + 3) % 3 = 2; current
    // 2 with +1 gives 0.
    const auto current = nearestChoice (parameter->convertFrom0to1 (parameter->getValue()), 0, 2);
    const auto next = ((current + direction) % 3 + 3) % 3;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) next));
    parameter->endChangeGesture();
    // The text is set here as well as through the attachment's callback.
    updateOversampleText (next);
}

void TopBar::updateOversampleText (int choice)
{
    const auto c = juce::jlimit (0, 2, choice);
    // Choice 0 shows 1x, 1 shows 2x and 2 shows 4x.
    oversampleButton.setButtonText (juce::String (c == 1 ? 2 : c == 2 ? 4 : 1) + "x");
    oversampleButton.setColour (juce::TextButton::buttonColourId, oversampleColours[c]);
    oversampleButton.setColour (juce::TextButton::textColourOffId, buttonTextColour);
}

//==============================================================================
void TopBar::setEditChannel (int channel)
{
    editChannel = juce::jlimit (0, 1, channel);
    updateCopyButtonText();
}

void TopBar::updateCopyButtonText()
{
    // Without the parameter, the left and right labels are used.
    const auto* ms = processor.parameters.getRawParameterValue (ids::msStereoMode);
    const bool midSide = ms != nullptr && ms->load() > 0.5f;

    // In left/right mode the label reads source>destination: channel 0 copies to channel 1
    // ("L>R"), channel 1 to channel 0 ("R>L").
    if (midSide)
        copyChannelButton.setButtonText (editChannel == 1 ? "M>S" : "S>M");
    else
        copyChannelButton.setButtonText (editChannel == 1 ? "R>L" : "L>R");
}

void TopBar::copyEqChannel()
{
    // The whole copy starts a new undo transaction.
    processor.undoManager.beginNewTransaction();

    for (const auto& pair : eqChannelPairs)
    {
        // The channel being edited is always the source and the other channel the destination.
        auto* source = processor.parameters.getParameter (pair[editChannel == 0 ? 0 : 1]);
        auto* destination = processor.parameters.getParameter (pair[editChannel == 0 ? 1 : 0]);

        if (source == nullptr || destination == nullptr)
            continue;

        // Each write is a gesture of its own, so hosts recording automation take it like a control move.
        destination->beginChangeGesture();
        // The normalised value is copied, which gives the same setting only where both parameters
        // of a pair share a range.
        destination->setValueNotifyingHost (source->getValue());
        destination->endChangeGesture();
    }
}

// In mono, switching between left/right and mid/side is disabled.
void TopBar::setMono (bool mono) { stereoModeToggle.setEnabled (! mono); }

// Without a notification, onClick does not run, so onHelpToggled is not called back.
void TopBar::setHelpActive (bool on) { helpButton.setToggleState (on, juce::dontSendNotification); }

void TopBar::setPeakMode (bool peak) { meterModeToggle.setIndex (peak ? 0 : 1, false); }

// Each entry links a control to its help id in the map.
void TopBar::registerHelpTexts (HelpTextMap& map)
{
    const std::pair<const juce::Component*, const char*> entries[] = {
        { &bypassButton, "bypass" },         { &polarityButton, "polarity" }, { &modeToggle, "mode" },
        { &oversampleButton, "oversample" }, { &helpButton, "helpToggle" },   { &stereoModeToggle, "msStereoMode" },
        { &copyChannelButton, "copyLR" },    { &abToggle, "presetAB" },       { &presetBox, "preset" },
        { &saveButton, "presetSave" },       { &loadButton, "presetLoad" },   { &copyAbButton, "copyAB" },
        { &meterModeToggle, "meterMode" },   { &undoButton, "undo" },         { &redoButton, "redo" },
        { &settingsButton, "settings" },
    };

    for (const auto& [control, helpId] : entries)
        registerHelpText (map, *control, helpId);
}
} // namespace klv2850
