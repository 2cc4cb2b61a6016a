// The equaliser panel's knobs: travel per voicing and range extension, value texts, colours, mute clicks.
#include "ui/panels/EQPanel.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "dsp/eq/Voicing.h"
#include "ui/controls/FrequencyText.h"
#include "ui/look/CustomLookAndFeel.h"

namespace klv2850
{
namespace ids = ParameterIds;

namespace
{
/** The knobs whose value changes repaint together (their scales and texts sit side by side). */
std::vector<EqKnob> knobGroupOf (EqKnob knob)
{
    // The group is the knob's whole column: LF and HF give their frequency and gain, LMF and HMF
    // add their Q. HPF and LPF fall out of the switch to the knob alone. For example, lmfQ gives
    // lmfFrequency, lmfQ and lmfGain.
    switch (eqKnobTable[(size_t) knob].column)
    {
        case EqColumn::lf:
            return { EqKnob::lfFrequency, EqKnob::lfGain };
        case EqColumn::lmf:
            return { EqKnob::lmfFrequency, EqKnob::lmfQ, EqKnob::lmfGain };
        case EqColumn::hmf:
            return { EqKnob::hmfFrequency, EqKnob::hmfQ, EqKnob::hmfGain };
        case EqColumn::hf:
            return { EqKnob::hfFrequency, EqKnob::hfGain };
        case EqColumn::hpf:
        case EqColumn::lpf:
            break;
    }

    return { knob };
}

// Only knobs of these four kinds get a text parser in installValueTextFunctions; Q and gain knobs
// keep the knob's default parsing.
bool isFrequencyKind (ValueTextKind kind)
{
    return kind == ValueTextKind::hpfFrequency || kind == ValueTextKind::lpfFrequency
           || kind == ValueTextKind::stepFrequency || kind == ValueTextKind::continuousFrequency;
}

/** A knob with a mute switch: its flag for a channel, and the parameter the processor re-applies. */
struct MuteTarget
{
    EqKnob knob;
    int band; ///< 0..3 for the gains (bandGainMuted), -1 HPF, -2 LPF
};

// Lists the six knobs that can be muted; setupMuteClicks, toggleMute and refreshMuteStates all
// look a knob up here, so a knob missing from this list has no mute.
constexpr MuteTarget muteTargets[] = {
    { EqKnob::lfGain, 0 }, { EqKnob::lmfGain, 1 },       { EqKnob::hmfGain, 2 },
    { EqKnob::hfGain, 3 }, { EqKnob::hpfFrequency, -1 }, { EqKnob::lpfFrequency, -2 },
};

std::atomic<bool>& muteFlagFor (MuteFlags& flags, int band, int channel)
{
    // The channel is clamped to 0..1, so any other edit channel falls onto one of the two flag
    // sets (5 gives 1, -1 gives 0).
    const auto c = (size_t) juce::jlimit (0, 1, channel);

    if (band == -1)
        return flags.hpfMuted[c];
    if (band == -2)
        return flags.lpfMuted[c];

    // Any band other than -1 or -2 is read as a gain band and mapped through bandIndex together
    // with the channel.
    return flags.bandGainMuted[(size_t) MuteFlags::bandIndex (band, (int) c)];
}
} // namespace

//==============================================================================
void EQPanel::updateKnobRanges()
{
    const auto& voicing = voicingFacts (currentVoicing());
    // Gain knobs run symmetrically over ±gainLimitDb in 0.01 dB steps; a limit of 15 gives
    // -15..+15.
    const auto span = (double) voicing.gainLimitDb;
    // The extended tables apply only when the voicing has wide band ranges and the switch
    // parameter is at or above 0.5.
    const auto extendedLmf = voicing.wideBandRanges && getParameterValue (ids::lmfDiv3) >= 0.5;
    const auto extendedHmf = voicing.wideBandRanges && getParameterValue (ids::hmfX3) >= 0.5;

    // The range is set before the value, and the value is then read again from the edit channel's
    // parameter without notification. This keeps the knob on the parameter's value whatever the
    // new range did to its old position, and sends nothing back to the parameter.
    auto apply = [this] (EqKnob which, juce::NormalisableRange<double> range)
    {
        auto& knob = getKnob (which);
        knob.setNormalisableRange (std::move (range));
        knob.setValue (getParameterValue (idForEditChannel (eqKnobTable[(size_t) which].parameterId)),
                       juce::dontSendNotification);
        knob.updateText();
    };

    apply (EqKnob::lfFrequency, makeSteppedKnobRange (EqKnobTables::lf));
    apply (EqKnob::lmfFrequency,
           makeSteppedKnobRange (extendedLmf ? EqKnobTables::lmfExtended : EqKnobTables::lmfNormal));
    apply (EqKnob::hmfFrequency,
           makeSteppedKnobRange (extendedHmf ? EqKnobTables::hmfExtended : EqKnobTables::hmfNormal));
    apply (EqKnob::hfFrequency, makeSteppedKnobRange (EqKnobTables::hf));

    for (auto gain : { EqKnob::lfGain, EqKnob::lmfGain, EqKnob::hmfGain, EqKnob::hfGain })
        apply (gain, juce::NormalisableRange<double> (-span, span, 0.01));
}

void EQPanel::applyRangeExtension (bool highBand)
{
    const auto* extensionId = highBand ? ids::hmfX3 : ids::lmfDiv3;
    // A missing extension parameter is handled as if the extension were off.
    auto* extension = findParameter (extensionId);

    // Switching the extension off pulls both channels' frequencies back into the normal span.
    if (extension == nullptr || extension->getValue() < 0.5f)
    {
        const auto& range = highBand ? BandRanges::hmf : BandRanges::lmf;
        const auto low = (double) range.lowestHz, high = (double) range.highestHz;

        const char* const lmfIds[] = { ids::lmfFreq, ids::lmfFreqB };
        const char* const hmfIds[] = { ids::hmfFreq, ids::hmfFreqB };

        // Both channels' frequencies are pulled back, not only the channel being edited.
        for (const auto* id : highBand ? hmfIds : lmfIds)
        {
            auto* parameter = findParameter (id);

            if (parameter == nullptr)
                continue;

            const auto hz = getParameterValue (id);
            const auto clamped = juce::jlimit (low, high, hz);

            // Writes only when the value lay outside the normal span. For example, a value above
            // range.highestHz is written back as highestHz, and a value already inside causes no
            // host gesture.
            if (clamped != hz)
            {
                // The write is wrapped in a begin/end gesture so the host sees one change,
                // normalised through the parameter's own convertTo0to1.
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) clamped));
                parameter->endChangeGesture();
            }
        }
    }

    // Runs after the clamp so the knob tables match the new switch state and the knobs show the
    // clamped values.
    updateKnobRanges();
    repaint();
}

void EQPanel::installValueTextFunctions()
{
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = *knobs[i];
        const auto kind = eqKnobTable[i].kind;

        // showQValues is read each time a text is made, so a change to it shows on the next
        // updateText.
        knob.textFromValueFunction = [this, kind] (double v) { return formatValueText (kind, v, showQValues); };

        if (isFrequencyKind (kind))
        {
            // The parser reads the knob's current minimum and maximum, which follow the table
            // swaps in updateKnobRanges.
            auto* k = &knob;
            knob.valueFromTextFunction = [k] (const juce::String& text)
            { return parseFrequencyText (text, k->getMinimum(), k->getMaximum()); };
        }

        knob.updateText();
    }
}

void EQPanel::applyVoicingColours()
{
    const auto colours = voicingColoursFor (currentVoicing());

    // Only the eight band knobs change with the voicing; setupKnobLooks gives the others the
    // neutral colour.
    const std::pair<EqKnob, KnobColour> assignments[] = {
        { EqKnob::lfFrequency, colours.lf },   { EqKnob::lfGain, colours.lf },
        { EqKnob::lmfFrequency, colours.lmf }, { EqKnob::lmfGain, colours.lmf },
        { EqKnob::hmfFrequency, colours.hmf }, { EqKnob::hmfGain, colours.hmf },
        { EqKnob::hfFrequency, colours.hf },   { EqKnob::hfGain, colours.hf },
    };

    for (const auto& [which, colour] : assignments)
    {
        getKnob (which).colourIndex = colour;
        getKnob (which).repaint();
    }
}

void EQPanel::setupKnobLooks()
{
    for (auto which : { EqKnob::hpfFrequency, EqKnob::lpfFrequency, EqKnob::lmfQ, EqKnob::hmfQ })
        getKnob (which).colourIndex = eqNeutralKnobColour;

    applyVoicingColours();

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->onValueChange = [this, which = (EqKnob) i] { repaintKnobGroup (which); };
}

juce::Rectangle<int> EQPanel::getKnobRepaintArea (EqKnob which)
{
    const auto bounds = getKnob (which).getBounds();
    // The area grows by 40% of the knob width on each side and by 60% of the width above and
    // below. A knob 100 px wide gains 40 px left and right and 60 px top and bottom.
    const auto dx = juce::roundToInt (0.4 * bounds.getWidth());
    const auto dy = juce::roundToInt (0.6 * bounds.getWidth());
    return { bounds.getX() - dx, bounds.getY() - dy, juce::jmax (0, bounds.getWidth() + 2 * dx),
             juce::jmax (0, bounds.getHeight() + 2 * dy) };
}

void EQPanel::repaintKnobGroup (EqKnob which)
{
    juce::Rectangle<int> area;

    for (auto member : knobGroupOf (which))
        area = area.isEmpty() ? getKnobRepaintArea (member) : area.getUnion (getKnobRepaintArea (member));

    repaint (area);
}

//==============================================================================
void EQPanel::setupMuteClicks()
{
    for (const auto& target : muteTargets)
        getKnob (target.knob).onSecondaryClick = [this, which = target.knob] { toggleMute (which); };
}

void EQPanel::toggleMute (EqKnob which)
{
    for (const auto& target : muteTargets)
    {
        if (target.knob != which)
            continue;

        // Acts on the flag of the channel being edited.
        auto& flag = muteFlagFor (processor.muteFlags, target.band, editChannel);
        auto wasMuted = flag.load();
        // The compare-exchange loop flips the flag atomically. On failure wasMuted is reloaded
        // with the current value, so the flip always inverts the latest state.
        while (! flag.compare_exchange_weak (wasMuted, ! wasMuted))
        {
        }
        refreshMuteStates();
        // Sends the knob's parameter again for the edit channel so the processor re-applies it
        // under the new mute state.
        processor.resendParameter (idForEditChannel (eqKnobTable[(size_t) which].parameterId));

        if (onMuteToggled)
            onMuteToggled();

        // Stops at the first match; each knob appears in muteTargets at most once.
        return;
    }
}

void EQPanel::refreshMuteStates()
{
    const auto editWhileBypassed = processor.uiSettings.editWhileBypassed.load();

    for (const auto& target : muteTargets)
    {
        auto& knob = getKnob (target.knob);
        const auto muted = muteFlagFor (processor.muteFlags, target.band, editChannel).load();

        // Unmuted gives enabled and not greyed. Muted while editWhileBypassed is on gives enabled
        // but drawn disabled. Muted otherwise gives disabled.
        knob.setEnabled (! muted || editWhileBypassed);
        knob.getProperties().set (StyleProperty::visuallyDisabled, muted && editWhileBypassed);
        knob.repaint();
    }
}
} // namespace klv2850
