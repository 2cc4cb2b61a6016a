// How the preamplifier panel's controls follow their parameters and write them back. Knobs bound by callback
// are set quietly (without notification) from their parameters, so only the user's own moves write.
#include "ui/panels/MicLinePanel.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "ui/controls/FrequencyText.h"
#include "ui/controls/knob/DoubleClickDefault.h"
#include "ui/panels/MicLineKnobText.h"

#include <cmath>

namespace klv2850
{
namespace ids = ParameterIds;

namespace
{
/** A choice parameter's plain value as its index (halves away from zero). */
int choiceIndex (float plain) { return (int) std::lround (plain); }

/** The clip gain range while unity-to-clip is off (the clipper may only be driven) and while it is on. */
constexpr double clipGainTop = 36.0, clipGainUnityBottom = -36.0, clipGainInterval = 0.01;

/** How far the scale and the value text the panel draws reach beyond a knob, in pixels. */
constexpr int scaleReachX = 44, scaleReachY = 34;
} // namespace

//==============================================================================
juce::RangedAudioParameter* MicLinePanel::findParameter (const juce::String& parameterId) const
{
    // Null when no parameter has that id; every caller below checks for it.
    return parameters.getParameter (parameterId);
}

float MicLinePanel::plainValue (const juce::String& parameterId) const
{
    const auto* parameter = findParameter (parameterId);
    // getValue is normalised to 0..1, and convertFrom0to1 maps it back into the parameter's own
    // range.
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

MicLinePanel::Attachment MicLinePanel::attach (const juce::String& parameterId, std::function<void (float)> callback)
{
    auto* parameter = findParameter (parameterId);

    if (parameter == nullptr)
        return nullptr;

    // No undo manager. The callback receives plain values, and destroying the attachment stops the
    // callbacks.
    return std::make_unique<juce::ParameterAttachment> (*parameter, std::move (callback), nullptr);
}

juce::String MicLinePanel::getDriveParameterId() const
{
    const auto* input = findParameter (ids::input);
    // A missing input parameter counts as the microphone; a normalised value of 0.5 or above
    // selects line.
    return input == nullptr || input->getValue() < 0.5f ? ids::driveMic : ids::driveLine;
}

void MicLinePanel::repaintAround (const juce::Component& knob)
{
    // The bounds are widened by 44 x 34 px, so the scale and value text drawn outside the knob are
    // repainted too.
    repaint (knob.getBounds().expanded (scaleReachX, scaleReachY));
}

void MicLinePanel::setParameterFromKnob (const juce::String& parameterId, double value)
{
    auto* parameter = findParameter (parameterId);

    if (parameter == nullptr)
        return;

    // The begin/set/end bracket makes each write one gesture for the host; convertTo0to1 turns the
    // plain value back into 0..1.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
    parameter->endChangeGesture();
}

void MicLinePanel::syncKnobFromParameter (KnobComponent& knob, const juce::String& parameterId)
{
    {
        // While syncingKnob is set, the knobs' onValueChange handlers return early, so a quiet
        // sync never writes back. The setter restores the flag at the end of the block.
        const juce::ScopedValueSetter<bool> syncing (syncingKnob, true);
        // The range is applied before the value, so the value is not clamped to an older range.
        knob.setRange (0.0, 100.0);
        const auto* parameter = findParameter (parameterId);
        // A missing parameter puts the knob at 0; otherwise the value is clamped to 0..100.
        knob.setValue (parameter != nullptr ? juce::jlimit (0.0, 100.0, (double) plainValue (parameterId)) : 0.0,
                       juce::dontSendNotification);
        knob.updateText();
    }
    repaintAround (knob);
}

//==============================================================================
void MicLinePanel::bindStageKnobs()
{
    // The callback ignores its argument and re-reads the parameter, so every stage knob syncs
    // through syncKnobFromParameter.
    analogExpansionAttachment = attach (ids::analogExpansion, [this] (float)
                                        { syncKnobFromParameter (analogExpansionKnob, ids::analogExpansion); });
    micImpedanceAttachment = attach (ids::micImpedance,
                                     [this] (float v)
                                     {
                                         // Both impedance attachments stay alive. Each one ignores
                                         // changes while the other binding is active.
                                         if (impedanceIsMorph)
                                             return;
                                         // A switch value above 0.5 shows as position 1.
                                         impedanceKnob.setValue (v > 0.5f ? 1.0 : 0.0, juce::dontSendNotification);
                                         repaintAround (impedanceKnob);
                                     });
    impMorphAttachment = attach (ids::impMorph,
                                 [this] (float v)
                                 {
                                     if (! impedanceIsMorph)
                                         return;
                                     impedanceKnob.setValue (v, juce::dontSendNotification);
                                     repaintAround (impedanceKnob);
                                 });
    driveAttachment =
        attach (getDriveParameterId(), [this] (float) { syncKnobFromParameter (driveKnob, getDriveParameterId()); });

    // Pushes the parameters' current values into the knobs once; skips any parameter that is
    // missing.
    for (auto* attachment : { analogExpansionAttachment.get(), micImpedanceAttachment.get(), impMorphAttachment.get(),
                              driveAttachment.get() })
        if (attachment != nullptr)
            attachment->sendInitialUpdate();

    setDoubleClickDefault (analogExpansionKnob, parameters, ids::analogExpansion);
    // impedanceIsMorph is still false here; setImpedanceMorph sets this default again when the
    // binding changes.
    setDoubleClickDefault (impedanceKnob, parameters, impedanceIsMorph ? ids::impMorph : ids::micImpedance);
    setDoubleClickDefault (driveKnob, parameters, getDriveParameterId());

    auto& mutes = processor.muteFlags;
    // The audio thread reads the drive mute itself; the other two stages are re-applied.
    driveKnob.onSecondaryClick = [this, &mutes] { toggleStageMute (mutes.driveMuted, nullptr); };
    // Clip gain and analog expansion are resent after the flip, so the processor applies their new
    // mute state.
    clipGainKnob.onSecondaryClick = [this, &mutes] { toggleStageMute (mutes.clipperDriveMuted, ids::clipperDrive); };
    analogExpansionKnob.onSecondaryClick = [this, &mutes]
    { toggleStageMute (mutes.analogExpansionMuted, ids::analogExpansion); };
    refreshStageMuteStates();

    // The lambdas read impedanceIsMorph at each call, so the texts follow setImpedanceMorph
    // without being reassigned. Unreadable text falls back to the knob's current value.
    impedanceKnob.textFromValueFunction = [this] (double v)
    { return MicLineKnobText::formatImpedance (v, impedanceIsMorph); };
    impedanceKnob.valueFromTextFunction = [this] (const juce::String& text)
    { return MicLineKnobText::parseImpedance (text, impedanceIsMorph, impedanceKnob.getValue()); };
    analogExpansionKnob.textFromValueFunction = MicLineKnobText::formatAmount;
    driveKnob.textFromValueFunction = MicLineKnobText::formatAmount;

    driveKnob.onValueChange = [this]
    {
        // Skips quiet syncs, so only the user's own moves reach the parameter.
        if (syncingKnob)
            return;
        setParameterFromKnob (getDriveParameterId(), juce::jlimit (0.0, 100.0, driveKnob.getValue()));
        repaint();
    };
    impedanceKnob.onValueChange = [this]
    {
        if (syncingKnob)
            return;
        writeImpedanceFromKnob();
        repaint();
    };
    analogExpansionKnob.onValueChange = [this]
    {
        if (syncingKnob)
            return;
        setParameterFromKnob (ids::analogExpansion, juce::jlimit (0.0, 100.0, analogExpansionKnob.getValue()));
        repaint();
    };
}

void MicLinePanel::bindFilterKnobs()
{
    // Ties each filter knob to its label, parameter id, attachment slot and text writer, so one
    // loop binds both filters.
    struct Filter
    {
        KnobComponent& knob;
        juce::Label& label;
        const char* parameterId;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment;
        juce::String (*format) (double);
    };

    // Always the first EQ set, whichever channel the equaliser panel edits; only the mutes follow that channel.
    const Filter filters[] = { { hpfKnob, hpfLabel, ids::hpfStep, hpfAttachment, MicLineKnobText::formatHighPass },
                               { lpfKnob, lpfLabel, ids::lpfStep, lpfAttachment, MicLineKnobText::formatLowPass } };

    for (int index = 0; index < 2; ++index)
    {
        const auto& filter = filters[index];
        auto& knob = filter.knob;
        filter.label.setVisible (true);
        knob.setVisible (true);

        // The SliderAttachment is made only when the parameter exists. It gives the knob the
        // parameter's range and value and writes the user's moves back.
        if (findParameter (filter.parameterId) != nullptr)
            filter.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                parameters, filter.parameterId, knob);

        setDoubleClickDefault (knob, parameters, filter.parameterId);

        // In place of the parameter's own reader, which takes "12.000" from "12.000 kHz" as 12 Hz. Text whose
        // number is not finite ("nan", "1e999") leaves the filter where it is.
        knob.textFromValueFunction = filter.format;
        knob.valueFromTextFunction = [&knob] (const juce::String& text)
        {
            // Parsed values are kept within the knob's own range.
            const auto hz = parseFrequencyText (text, knob.getMinimum(), knob.getMaximum());
            return std::isfinite (hz) ? hz : knob.getValue();
        };
        // Refreshes the shown text with the new writer.
        knob.updateText();

        // Index 0 is the HPF and 1 the LPF, the same order that toggleFilterMute expects.
        knob.onSecondaryClick = [this, index, id = filter.parameterId] { toggleFilterMute (index, id); };
        // The attachment already writes the value, so this handler only repaints the drawn scale.
        knob.onValueChange = [this, &knob] { repaintAround (knob); };
    }

    refreshFilterMuteStates();
}

//==============================================================================
void MicLinePanel::writeImpedanceFromKnob()
{
    // Each edit is one complete gesture, so hosts record it like any other control's.
    if (impedanceIsMorph)
        setParameterFromKnob (ids::impMorph, impedanceKnob.getValue());
    else
        setParameterFromKnob (ids::micImpedance, impedanceKnob.getValue() > 0.5 ? 1.0 : 0.0);
}

void MicLinePanel::setImpedanceMorph (bool variable)
{
    // Set first, so the text lambdas and both impedance callbacks already follow the new binding.
    impedanceIsMorph = variable;
    {
        const juce::ScopedValueSetter<bool> syncing (syncingKnob, true);

        if (variable)
        {
            impedanceKnob.setRange (0.0, 100.0);

            if (findParameter (ids::impMorph) != nullptr)
                impedanceKnob.setValue (plainValue (ids::impMorph), juce::dontSendNotification);
        }
        else
        {
            // The switch range is 0..1 in steps of 1, so the knob has just two positions.
            impedanceKnob.setRange (0.0, 1.0, 1.0);
            const auto* parameter = findParameter (ids::micImpedance);
            // A missing switch parameter shows as "Lo".
            impedanceKnob.setValue (parameter != nullptr && parameter->getValue() > 0.5f ? 1.0 : 0.0,
                                    juce::dontSendNotification);
        }

        // The double-click value follows whichever parameter is now bound.
        setDoubleClickDefault (impedanceKnob, parameters, variable ? ids::impMorph : ids::micImpedance);
        impedanceKnob.updateText();
    }
    repaintAround (impedanceKnob);
}

//==============================================================================
void MicLinePanel::bindClipGain()
{
    clipperDriveAttachment = attach (ids::clipperDrive,
                                     [this] (float v)
                                     {
                                         // The dB value is used as it is, and the quiet set does
                                         // not fire onValueChange.
                                         clipGainKnob.setValue (v, juce::dontSendNotification);
                                         repaintAround (clipGainKnob);
                                     });

    if (clipperDriveAttachment != nullptr)
        clipperDriveAttachment->sendInitialUpdate();

    clipGainKnob.textFromValueFunction = MicLineKnobText::formatClipGain;
    clipGainKnob.onValueChange = [this]
    {
        // Each change is written as one complete gesture; quiet sets from the callback never reach
        // this handler.
        if (clipperDriveAttachment != nullptr)
            clipperDriveAttachment->setValueAsCompleteGesture ((float) clipGainKnob.getValue());
        repaintAround (clipGainKnob);
    };
    // An Alt double-click returns the knob to 0 dB.
    clipGainKnob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
}

void MicLinePanel::bindInput()
{
    inputAttachment = attach (ids::input,
                              [this] (float v)
                              {
                                  // A change in the input parameter updates the lamps and moves
                                  // the drive knob to the matching drive parameter.
                                  showInput (choiceIndex (v));
                                  rebindDriveKnob();
                              });

    if (inputAttachment != nullptr)
        inputAttachment->sendInitialUpdate();

    // Either lamp switches to the other input.
    micInButton.onClick = [this] { selectOtherInput(); };
    lineInButton.onClick = [this] { selectOtherInput(); };
}

void MicLinePanel::showInput (int input)
{
    micInButton.setToggleState (input == 0, juce::dontSendNotification);
    lineInButton.setToggleState (input == 1, juce::dontSendNotification);
}

void MicLinePanel::selectOtherInput()
{
    if (inputAttachment == nullptr)
        return;

    // Flips between choice 0 and 1. It writes the new input, then shows it and rebinds drive at
    // once.
    const auto next = choiceIndex (plainValue (ids::input)) == 0 ? 1 : 0;
    inputAttachment->setValueAsCompleteGesture ((float) next);
    showInput (next);
    rebindDriveKnob();
}

void MicLinePanel::rebindDriveKnob()
{
    const auto id = getDriveParameterId();
    const auto mic = id == ids::driveMic;

    driveKnob.colourIndex = mic ? KnobColour::red : KnobColour::grey;
    driveKnob.repaint();
    impedanceKnob.setEnabled (mic);
    impedanceLabel.setEnabled (mic);

    // The old attachment is reset first, so it stops listening before the new one attaches.
    driveAttachment.reset();
    driveAttachment = attach (id, [this] (float) { syncKnobFromParameter (driveKnob, getDriveParameterId()); });

    if (driveAttachment != nullptr)
        driveAttachment->sendInitialUpdate();

    setDoubleClickDefault (driveKnob, parameters, id);
    {
        const juce::ScopedValueSetter<bool> syncing (syncingKnob, true);
        driveKnob.setRange (0.0, 100.0);
        analogExpansionKnob.setRange (0.0, 100.0);
    }
    // Re-reads the impedance value and range for the current binding, with the impedance knob's
    // enabled state already set above.
    setImpedanceMorph (impedanceIsMorph);
    syncKnobFromParameter (driveKnob, id);
    syncKnobFromParameter (analogExpansionKnob, ids::analogExpansion);
    repaint();
}

//==============================================================================
void MicLinePanel::bindClipMode()
{
    clipperAttachment = attach (ids::clipper,
                                [this] (float v)
                                {
                                    // Mode 0 (off) lights neither button, mode 1 lights Practical
                                    // and mode 2 lights Accurate.
                                    const auto mode = choiceIndex (v);
                                    practicalButton.setToggleState (mode == 1, juce::dontSendNotification);
                                    accurateButton.setToggleState (mode == 2, juce::dontSendNotification);
                                });

    if (clipperAttachment != nullptr)
        clipperAttachment->sendInitialUpdate();

    practicalButton.onClick = [this] { clickClipMode (1); };
    accurateButton.onClick = [this] { clickClipMode (2); };
}

void MicLinePanel::clickClipMode (int mode)
{
    if (clipperAttachment == nullptr)
        return;

    // The lit mode turns the clipper off; the other mode is selected in one write.
    const auto current = choiceIndex (plainValue (ids::clipper));
    // For example, with Practical lit (1), clicking Practical writes 0 (off), while clicking
    // Accurate writes 2.
    clipperAttachment->setValueAsCompleteGesture (current == mode ? 0.0f : (float) mode);
}

void MicLinePanel::bindUnityToClip()
{
    unityToClipAttachment = attach (ids::unityToClip, [this] (float v) { followUnityToClip (v); });

    if (unityToClipAttachment != nullptr)
        unityToClipAttachment->sendInitialUpdate();
}

void MicLinePanel::followUnityToClip (float value)
{
    if (value > 0.5f)
    {
        // While on, the input trim sets the clip gain, which may then also cut.
        rememberedClipperDrive = clipGainKnob.getValue();
        hasRememberedClipperDrive = true;
        rememberedGeneration = processor.stateGeneration.load();
        // Widens the range down to -36 dB.
        clipGainKnob.setRange (clipGainUnityBottom, clipGainTop, clipGainInterval);
    }
    else
    {
        // Off narrows the range back to 0..36 dB.
        clipGainKnob.setRange (0.0, clipGainTop, clipGainInterval);

        if (hasRememberedClipperDrive)
        {
            hasRememberedClipperDrive = false;

            // A preset, restore or A/B switch in between set the clip gain itself; leave that alone.
            if (processor.stateGeneration.load() == rememberedGeneration && clipperDriveAttachment != nullptr)
                clipperDriveAttachment->setValueAsCompleteGesture (
                    (float) juce::jlimit (0.0, clipGainTop, rememberedClipperDrive));
        }
    }

    // Repaints in both cases, since the range, and so the drawn scale, changed.
    repaintAround (clipGainKnob);
}
} // namespace klv2850
