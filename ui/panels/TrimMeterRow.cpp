// The trim and meter row: its controls, their bindings, the Unity cycle and the meter feed. The layout and the
// knob scales are in TrimMeterRowLayout.cpp.
#include "ui/panels/TrimMeterRow.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "ui/controls/PanelDrawing.h"
#include "ui/controls/knob/DoubleClickDefault.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"
#include "ui/panels/UnityModeCycle.h"

#include <cmath>

namespace klv2850
{
namespace
{
namespace ids = ParameterIds;

const juce::Colour textColour { Palette::lightInk };
constexpr float readoutAlpha = 0.88f;
const juce::Colour buttonColour { Palette::silver }, buttonOnColour { Palette::accent };

/** Share of the remaining distance the RMS readouts move per editor tick. */
constexpr float rmsReadoutSmoothing = 0.917f;
/** The readouts' range in dB; levels outside it (and NaN) are shown at its ends. */
constexpr float readoutFloorDb = -80.0f, readoutCeilingDb = 24.0f;
/** The calibration offset change that refreshes the Unity button, in dB. */
constexpr float refCalFollowStep = 0.05f;

/** A level the smoothing can work with: NaN reads as the floor and infinities as the range's ends, so one bad
    reading cannot stick in the smoothed value. */
float readableLevel (float db) noexcept
{
    return std::isnan (db) ? readoutFloorDb : juce::jlimit (readoutFloorDb, readoutCeilingDb, db);
}

/** The louder of two levels; a NaN counts as silence. */
float louder (float a, float b) noexcept { return juce::jmax (readableLevel (a), readableLevel (b)); }
} // namespace

juce::String formatTrimDb (double db)
{
    if (std::abs (db) < 0.05)
        return "0.0 dB";

    return (db > 0.0 ? "+" : "") + juce::String (db, 1) + " dB";
}

TrimMeterRow::TrimMeterRow (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    auto& state = processor.parameters;

    if (state.getParameter (ids::inputTrim) != nullptr)
        inputTrimAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            state, ids::inputTrim, inputTrimKnob);
    if (state.getParameter (ids::outputTrim) != nullptr)
        outputTrimAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            state, ids::outputTrim, outputTrimKnob);

    setDoubleClickDefault (inputTrimKnob, state, ids::inputTrim);
    setDoubleClickDefault (outputTrimKnob, state, ids::outputTrim);

    inLabel.setText ("IN", juce::dontSendNotification);
    outLabel.setText ("OUT", juce::dontSendNotification);

    for (auto* label : { &inLabel, &outLabel, &inReadout, &outReadout })
    {
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }

    for (auto* readout : { &inReadout, &outReadout })
    {
        readout->setText ("-80.0", juce::dontSendNotification);
        readout->setColour (juce::Label::textColourId, textColour.withAlpha (readoutAlpha));
    }

    inLabel.setColour (juce::Label::textColourId, textColour);
    outLabel.setColour (juce::Label::textColourId, textColour);

    for (auto* knob : { &inputTrimKnob, &outputTrimKnob })
        setUpKnob (*knob);

    addAndMakeVisible (inputMeterView);
    addAndMakeVisible (outputMeterView);

    setUpButton (unityButton);
    setUpButton (unityToClipButton);
    unityButton.setClickingTogglesState (false);
    unityToClipButton.setClickingTogglesState (true);

    if (state.getParameter (ids::unityToClip) != nullptr)
        unityToClipAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            state, ids::unityToClip, unityToClipButton);

    unityButton.onCycle = [this] (int direction) { cycleUnityMode (direction); };
    // Only the user's own click: a preset, undo, automation or restore that switches "unityToClip" on must not
    // overwrite the "unityGain" it brought along.
    unityToClipButton.onUserClick = [this] { runUnityToClipClick(); };

    bindParameters();
    refreshUnityButton();
    startTimerHz (30);
}

TrimMeterRow::~TrimMeterRow()
{
    stopTimer();
    // The bindings go before the controls they drive (member order).
}

void TrimMeterRow::setUpKnob (KnobComponent& knob)
{
    addAndMakeVisible (knob);
    knob.gainKnob = true;
    knob.colourIndex = KnobColour::grey;
    knob.getProperties().set (StyleProperty::externalScale, true);
    knob.setColour (juce::Slider::textBoxTextColourId, textColour);
    knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob.textFromValueFunction = [] (double value) { return formatTrimDb (value); };
    knob.onValueChange = [this, &knob] { repaint (getScaleArea (knob)); };
}

void TrimMeterRow::setUpButton (juce::TextButton& button)
{
    button.getProperties().set (StyleProperty::vintageButton, true);
    button.setColour (juce::TextButton::buttonColourId, buttonColour);
    button.setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
    button.setColour (juce::TextButton::textColourOffId, textColour);
    button.setColour (juce::TextButton::textColourOnId, textColour);
    addAndMakeVisible (button);
}

void TrimMeterRow::bindParameters()
{
    for (const auto* id : { ids::unityGain, ids::refCal })
        if (auto* parameter = processor.parameters.getParameter (id))
            unityCallbacks.push_back (std::make_unique<juce::ParameterAttachment> (
                *parameter, [this] (float) { refreshUnityButton(); }, nullptr));
}

void TrimMeterRow::runUnityToClipClick()
{
    if (! unityToClipButton.getToggleState())
        return; // switching it off leaves unity gain alone

    auto* unityGain = processor.parameters.getParameter (ids::unityGain);

    if (unityGain == nullptr || unityGain->getValue() > 0.5f)
        return;

    // A follow-up of the click, not a move of its own: written without a change gesture.
    unityGain->setValueNotifyingHost (1.0f);
}

void TrimMeterRow::registerHelpTexts (HelpTextMap& map)
{
    registerHelpText (map, inputTrimKnob, "inputTrim");
    registerHelpText (map, outputTrimKnob, "outputTrim");
    registerHelpText (map, unityButton, "unityGain");
    registerHelpText (map, unityToClipButton, "unityToClip");
}

//==============================================================================
void TrimMeterRow::cycleUnityMode (int direction)
{
    auto& state = processor.parameters;
    UnityModeCycle::apply (state, UnityModeCycle::step (UnityModeCycle::fromParameters (state), direction));
    refreshUnityButton();
}

void TrimMeterRow::refreshUnityButton()
{
    auto& state = processor.parameters;
    const bool refCal = UnityModeCycle::isOn (state, ids::refCal);
    const bool unity = UnityModeCycle::isOn (state, ids::unityGain);
    const auto look = UnityModeCycle::getLook (UnityModeCycle::fromSwitches (unity, refCal));

    unityButton.setButtonText (UnityModeCycle::getButtonText (refCal, processor.chain.refCalInDb.load()));
    unityButton.setToggleState (look.toggledOn, juce::dontSendNotification);
    unityButton.setColour (juce::TextButton::buttonOnColourId, look.buttonOnColour);
    unityButton.setColour (juce::TextButton::textColourOnId, look.textOnColour);
    unityButton.repaint();
}

void TrimMeterRow::timerCallback()
{
    const float r = processor.chain.refCalInDb.load();

    if (std::abs (r - shownRefCal) >= refCalFollowStep)
    {
        shownRefCal = r;
        refreshUnityButton();
    }
}

//==============================================================================
void TrimMeterRow::setPeakMode (bool peak)
{
    peakMode = peak;

    for (auto* meter : { &inputMeterView, &outputMeterView })
    {
        meter->peakMode = peak;
        meter->repaint();
    }

    updateMeters();
}

void TrimMeterRow::updateMeters()
{
    const auto& in = processor.chain.meters().inputMeter();
    const auto& out = processor.chain.meters().outputMeter();

    inputMeterView.setRms (in.getRmsDb (0), in.getRmsDb (1));
    outputMeterView.setRms (out.getRmsDb (0), out.getRmsDb (1));
    inputMeterView.setPeak (in.getPeakDb (0), in.getPeakDb (1));
    outputMeterView.setPeak (out.getPeakDb (0), out.getPeakDb (1));

    smoothedInRms += (louder (in.getRmsDb (0), in.getRmsDb (1)) - smoothedInRms) * rmsReadoutSmoothing;
    smoothedOutRms += (louder (out.getRmsDb (0), out.getRmsDb (1)) - smoothedOutRms) * rmsReadoutSmoothing;
}

void TrimMeterRow::updateReadouts()
{
    const auto& in = processor.chain.meters().inputMeter();
    const auto& out = processor.chain.meters().outputMeter();

    const float inLevel = peakMode ? louder (in.getPeakDb (0), in.getPeakDb (1)) : smoothedInRms;
    const float outLevel = peakMode ? louder (out.getPeakDb (0), out.getPeakDb (1)) : smoothedOutRms;

    inReadout.setText (formatMeterDb (inLevel), juce::dontSendNotification);
    outReadout.setText (formatMeterDb (outLevel), juce::dontSendNotification);
}
} // namespace klv2850
