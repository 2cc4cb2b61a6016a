// The equaliser panel bound to a real processor: voicings, range switches, digital mode, mute clicks, layout
// and help texts.

#include "tests/ui/controls/ControlTestSupport.h"
#include "tests/ui/panels/EQPanelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace klv2850;
namespace ids = ParameterIds;
using eqpaneltest::click;
using eqpaneltest::PanelFixture;

namespace
{
/** The value text the panel draws under a knob. */
juce::String shownText (juce::Slider& knob) { return knob.getTextFromValue (knob.getValue()); }

/** The level of a channel's equaliser at one frequency, as the processor designed it. */
float responseDb (VantrelProcessor& processor, float hz, int channel)
{
    float db = 0.0f;
    // The engine fills an array of levels for an array of frequencies. One point is asked for
    // here, so the addresses of the single values stand in for arrays of length 1.
    processor.chain.eqEngine.getResponseDb (&db, &hz, 1, channel);
    return db;
}
} // namespace

//==============================================================================
TEST (EQPanel, VoicingsSetKnobTravelGainSpansColoursAndSwitches)
{
    PanelFixture f;
    // +20 dB lies beyond the narrower gain spans of the other voicings, so the loop can show that
    // the knob clamps while the parameter keeps its value.
    f.set (ids::lfGain, 20.0f);
    // Both range extensions are switched on, so Pink's widened mid knobs can be checked at 528.
    f.set (ids::lmfDiv3, 1.0f);
    f.set (ids::hmfX3, 1.0f);
    auto& panel = f.open();

    const struct
    {
        int voicing;
        double span;
        KnobColour lf, lmf, hmf, hf;
    } voicings[] = {
        { 0, 22.0, KnobColour::black, KnobColour::blue, KnobColour::green, KnobColour::pink },
        { 1, 15.0, KnobColour::brown, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
        { 2, 15.0, KnobColour::orange, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
        { 3, 18.0, KnobColour::black, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
    };

    for (const auto& v : voicings)
    {
        // The voicing is changed from the host side, and the panel must restyle itself from that
        // notification alone.
        f.set (ids::eqVersion, (float) v.voicing);
        SCOPED_TRACE (v.voicing);
        const auto pink = v.voicing == 0;

        // Exactly one voicing button is lit: the one matching the parameter.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (panel.getVoicingButton (i).getToggleState(), i == v.voicing);

        // The filter and Q knobs stay grey in every voicing. Only the four band colours change.
        const std::pair<EqKnob, KnobColour> colours[] = {
            { EqKnob::lfFrequency, v.lf },
            { EqKnob::lfGain, v.lf },
            { EqKnob::lmfFrequency, v.lmf },
            { EqKnob::lmfGain, v.lmf },
            { EqKnob::hmfFrequency, v.hmf },
            { EqKnob::hmfGain, v.hmf },
            { EqKnob::hfFrequency, v.hf },
            { EqKnob::hfGain, v.hf },
            { EqKnob::hpfFrequency, KnobColour::grey },
            { EqKnob::lpfFrequency, KnobColour::grey },
            { EqKnob::lmfQ, KnobColour::grey },
            { EqKnob::hmfQ, KnobColour::grey },
        };
        for (const auto& [knob, colour] : colours)
            EXPECT_EQ (panel.getKnob (knob).colourIndex, colour) << (int) knob;

        // Every gain knob spans symmetrically around 0 dB, using the voicing's span (22, 15, 15 or
        // 18 dB).
        for (auto gain : { EqKnob::lfGain, EqKnob::lmfGain, EqKnob::hmfGain, EqKnob::hfGain })
        {
            EXPECT_EQ (panel.getKnob (gain).getMinimum(), -v.span);
            EXPECT_EQ (panel.getKnob (gain).getMaximum(), v.span);
        }

        // A stored +20 dB stays in the parameter while a narrower knob stands at its end.
        EXPECT_EQ (f.get (ids::lfGain), 20.0f);
        // The knob stops at its end without writing back. In Brown, jmin(20, 15) = 15, so the knob
        // shows 15 while the parameter still holds 20.
        EXPECT_EQ (panel.getKnob (EqKnob::lfGain).getValue(), juce::jmin (20.0, v.span));
        // The drawn text comes from the knob's value: Pink shows "+20.00 dB", and Brown shows
        // "+15.00 dB".
        EXPECT_EQ (shownText (panel.getKnob (EqKnob::lfGain)),
                   pink ? "+20.00 dB" : "+" + juce::String (v.span, 2) + " dB");

        // The range extensions widen the mid knobs in Pink only.
        EXPECT_EQ (panel.getKnob (EqKnob::lmfFrequency).getMinimum(), pink ? 50.0 : 200.0);
        EXPECT_EQ (panel.getKnob (EqKnob::hmfFrequency).getMaximum(), pink ? 18000.0 : 7000.0);

        // The shelf/bell switches and the range switches swap: Pink shows only the range switches,
        // and every other voicing shows only the shelf/bell switches.
        EXPECT_EQ (panel.getShelfBellSwitch (false).isVisible(), ! pink);
        EXPECT_EQ (panel.getShelfBellSwitch (true).isVisible(), ! pink);
        EXPECT_EQ (panel.getRangeSwitch (false).isVisible(), pink);
        EXPECT_EQ (panel.getRangeSwitch (true).isVisible(), pink);
    }

    // Knob travel: the stepped LF knob and, in Pink with ÷3, a continuous LMF knob from 50 Hz to 2.5 kHz.
    f.set (ids::eqVersion, 0.0f);
    auto& lf = panel.getKnob (EqKnob::lfFrequency);
    // The seven detents of the LF knob sit evenly along its travel: detent i at the proportion
    // i/6.
    const double lfSteps[] = { 30, 50, 100, 200, 300, 400, 450 };
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (lf.proportionOfLengthToValue (i / 6.0), lfSteps[i], 1e-9);
    // A position halfway between the 100 Hz and 200 Hz detents writes 141 Hz to the LF step
    // parameter, not the linear midpoint of 150 Hz.
    lf.setValue (lf.proportionOfLengthToValue (2.5 / 6.0), juce::sendNotificationSync);
    EXPECT_EQ (f.get (ids::lfStep), 141.0f);
    // The middle of the LMF travel is the geometric mean of its ends: sqrt(50 × 2500) ≈ 353.6 Hz.
    // So the knob is logarithmic in hertz across its span.
    EXPECT_EQ (panel.getKnob (EqKnob::lmfFrequency).proportionOfLengthToValue (0.5), std::sqrt (50.0 * 2500.0));
}

TEST (EQPanel, VoicingButtonsSelectAndTheLitOneReturnsToPink)
{
    PanelFixture f;
    auto& panel = f.open();
    // The recorder counts gesture begins and changes on the voicing parameter, so each click can
    // be checked for exactly one wrapped change.
    controltest::GestureRecorder recorder (f.parameter (ids::eqVersion));

    const struct
    {
        int clicked, after;
    } clicks[] = { { 0, 0 }, { 1, 1 }, { 1, 0 }, { 3, 3 }, { 2, 2 }, { 2, 0 }, { 0, 0 } };

    for (const auto& c : clicks)
    {
        recorder.clear();
        const auto before = (int) f.get (ids::eqVersion);
        click (panel.getVoicingButton (c.clicked));

        EXPECT_EQ ((int) f.get (ids::eqVersion), c.after) << "clicked " << c.clicked;
        // A gesture is begun only when the voicing actually changes. For example, {0, 0} after
        // Pink must record no begin.
        EXPECT_EQ (recorder.begins, before == c.after ? 0 : 1);
        EXPECT_TRUE (recorder.allChangesInsideGestures());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (panel.getVoicingButton (i).getToggleState(), i == c.after);
    }
}

//==============================================================================
TEST (EQPanel, SwitchingARangeExtensionOffClampsBothChannelsEachInItsOwnGesture)
{
    PanelFixture f;
    // Stored outside the normal spans with the extensions off: opening the editor rewrites nothing.
    f.set (ids::lmfFreq, 120.0f);
    f.set (ids::hmfFreq, 12000.0f);
    auto& panel = f.open();
    // Opening the editor must leave such stored values alone, even though its knobs cannot reach
    // them.
    EXPECT_EQ (f.get (ids::lmfFreq), 120.0f);
    EXPECT_EQ (f.get (ids::hmfFreq), 12000.0f);

    // Both channels' LMF frequencies are recorded, since switching the extension off must clamp
    // each one in its own gesture.
    controltest::GestureRecorder lmfA (f.parameter (ids::lmfFreq)), lmfB (f.parameter (ids::lmfFreqB));

    // Switching on changes no frequency.
    click (panel.getRangeSwitch (false));
    EXPECT_GT (f.get (ids::lmfDiv3), 0.5f);
    // Channel 1 is also set outside the narrow span, allowed now that ÷3 is on, so both channels
    // need clamping.
    f.set (ids::lmfFreqB, 120.0f);
    // The recorders are cleared so that only the switch-off at 593 is counted.
    lmfA.clear();
    lmfB.clear();

    click (panel.getRangeSwitch (false));
    EXPECT_EQ (f.get (ids::lmfDiv3), 0.0f);
    // Both channels go to 200 Hz, the lower end of the normal LMF span.
    EXPECT_EQ (f.get (ids::lmfFreq), 200.0f);
    EXPECT_EQ (f.get (ids::lmfFreqB), 200.0f);
    for (auto* recorder : { &lmfA, &lmfB })
    {
        EXPECT_EQ (recorder->begins, 1);
        EXPECT_EQ (recorder->changes, 1);
        EXPECT_TRUE (recorder->allChangesInsideGestures());
    }

    // From automation too, in any voicing; a frequency inside the span is left alone.
    f.set (ids::eqVersion, 1.0f);
    f.set (ids::hmfX3, 1.0f);
    f.set (ids::hmfFreqB, 5000.0f);
    controltest::GestureRecorder hmfB (f.parameter (ids::hmfFreqB));
    // Turning the extension off through automation clamps the plain HMF from 12 kHz to 7 kHz.
    // Channel 1's 5 kHz is already inside the span, so it gets no change at all.
    f.set (ids::hmfX3, 0.0f);
    EXPECT_EQ (f.get (ids::hmfFreq), 7000.0f);
    EXPECT_EQ (f.get (ids::hmfFreqB), 5000.0f);
    EXPECT_EQ (hmfB.changes, 0);

    f.set (ids::hmfX3, 1.0f);
    // 600 Hz is below the HMF span the test checked; switching the extension off still leaves it
    // unchanged.
    f.set (ids::hmfFreq, 600.0f);
    f.set (ids::hmfX3, 0.0f);
    EXPECT_EQ (f.get (ids::hmfFreq), 600.0f);
}

TEST (EQPanel, AnalogAndDigitalModeButtons)
{
    PanelFixture f;
    auto& panel = f.open();
    auto& analog = panel.getModeButton (EQPanel::ModeButton::analog);
    auto& digital = panel.getModeButton (EQPanel::ModeButton::digital);
    auto& q = panel.getKnob (EqKnob::lmfQ);

    EXPECT_TRUE (analog.getToggleState());
    EXPECT_FALSE (digital.getToggleState());
    // With Digital Q off, which is the default, the Q knob shows no value text.
    EXPECT_EQ (shownText (q), "");

    controltest::GestureRecorder f1 (f.parameter (ids::digitalF)), q1 (f.parameter (ids::digitalQ)),
        g1 (f.parameter (ids::digitalG));
    // The Digital button sets all three digital parameters, each one wrapped in its own gesture.
    click (digital);
    for (auto* recorder : { &f1, &q1, &g1 })
    {
        EXPECT_EQ (recorder->begins, 1);
        EXPECT_TRUE (recorder->allChangesInsideGestures());
    }
    EXPECT_TRUE (digital.getToggleState());
    EXPECT_FALSE (analog.getToggleState());
    // Once Digital Q is on, both mid Q knobs show their value, 0.71.
    EXPECT_EQ (shownText (q), "0.71");
    EXPECT_EQ (shownText (panel.getKnob (EqKnob::hmfQ)), "0.71");

    // Mixed settings light neither; the Q texts follow Digital Q from any source.
    f.set (ids::digitalG, 0.0f);
    EXPECT_FALSE (digital.getToggleState());
    EXPECT_FALSE (analog.getToggleState());
    // The Q texts follow the parameter even when automation changes it, not only when the panel's
    // buttons do.
    f.set (ids::digitalQ, 0.0f);
    EXPECT_EQ (shownText (q), "");

    click (analog);
    // The Analog button clears all three digital parameters; their sum is 0 only when each one is
    // 0.
    EXPECT_EQ (f.get (ids::digitalF) + f.get (ids::digitalQ) + f.get (ids::digitalG), 0.0f);
    EXPECT_TRUE (analog.getToggleState());

    // Turning on Digital Q alone makes the mode mixed, so Analog goes dark while the Q values
    // appear.
    click (panel.getModeButton (EQPanel::ModeButton::digitalQ));
    EXPECT_GT (f.get (ids::digitalQ), 0.5f);
    EXPECT_TRUE (panel.areQValuesShown());
    EXPECT_FALSE (analog.getToggleState());
}

TEST (EQPanel, QValuesStartFromTheStoredDigitalQ)
{
    PanelFixture f;
    // Digital Q is stored before the panel exists, so the Q texts must come from the first read at
    // construction.
    f.set (ids::digitalQ, 1.0f);
    auto& panel = f.open();
    EXPECT_TRUE (panel.areQValuesShown());
    EXPECT_EQ (shownText (panel.getKnob (EqKnob::hmfQ)), "0.71");
}

//==============================================================================
TEST (EQPanel, SecondaryClicksToggleTheMuteOfTheEditedChannelOnly)
{
    PanelFixture f;
    // Unlinked and in L/R, so channel c is exactly the flag index used in the table below.
    f.set (ids::stereoLink, 0.0f);
    f.set (ids::msStereoMode, 0.0f);
    auto& panel = f.open();
    auto& mutes = f.processor.muteFlags;

    // Each row maps a knob to its mute flag for a channel. Band gains use 2 × band + channel (LF
    // 0/1, LMF 2/3, HMF 4/5, HF 6/7), and the filters have one flag per channel.
    const struct
    {
        EqKnob knob;
        std::function<std::atomic<bool>&(int channel)> flag;
    } targets[] = {
        { EqKnob::lfGain, [&] (int c) -> std::atomic<bool>& { return mutes.bandGainMuted[(size_t) (0 + c)]; } },
        { EqKnob::lmfGain, [&] (int c) -> std::atomic<bool>& { return mutes.bandGainMuted[(size_t) (2 + c)]; } },
        { EqKnob::hmfGain, [&] (int c) -> std::atomic<bool>& { return mutes.bandGainMuted[(size_t) (4 + c)]; } },
        { EqKnob::hfGain, [&] (int c) -> std::atomic<bool>& { return mutes.bandGainMuted[(size_t) (6 + c)]; } },
        { EqKnob::hpfFrequency, [&] (int c) -> std::atomic<bool>& { return mutes.hpfMuted[(size_t) c]; } },
        { EqKnob::lpfFrequency, [&] (int c) -> std::atomic<bool>& { return mutes.lpfMuted[(size_t) c]; } },
    };

    // Counts every mute flag in the processor, for both channels. A count of 1 after a click
    // proves that only the intended flag changed.
    auto countMuted = [&]
    {
        int n = 0;
        for (auto& flag : mutes.bandGainMuted)
            n += flag.load() ? 1 : 0;
        for (int c = 0; c < 2; ++c)
            n += (mutes.hpfMuted[(size_t) c].load() ? 1 : 0) + (mutes.lpfMuted[(size_t) c].load() ? 1 : 0);
        return n;
    };

    int toggles = 0;
    panel.onMuteToggled = [&] { ++toggles; };

    for (const int channel : { 0, 1 })
    {
        panel.setEditChannel (channel);

        for (const auto& t : targets)
        {
            auto& knob = panel.getKnob (t.knob);
            SCOPED_TRACE (juce::String (eqKnobTable[(size_t) t.knob].parameterId) + " channel "
                          + juce::String (channel));

            // The knob's secondary-click handler is called directly, without a mouse event.
            knob.onSecondaryClick();
            EXPECT_TRUE (t.flag (channel).load());
            EXPECT_FALSE (t.flag (1 - channel).load());
            EXPECT_EQ (countMuted(), 1);
            // A muted knob is disabled when Edit While Bypassed is off, as it is by default here.
            EXPECT_FALSE (knob.isEnabled());

            knob.onSecondaryClick();
            EXPECT_FALSE (t.flag (channel).load());
            EXPECT_EQ (countMuted(), 0);
            EXPECT_TRUE (knob.isEnabled());
        }
    }
    // 24 = 2 channels × 6 knobs × 2 clicks, so the panel reports every toggle once.
    EXPECT_EQ (toggles, 24);

    // Frequency, Q knobs have no mute.
    for (auto knob : { EqKnob::lfFrequency, EqKnob::lmfFrequency, EqKnob::lmfQ, EqKnob::hmfFrequency, EqKnob::hmfQ,
                       EqKnob::hfFrequency })
        EXPECT_FALSE (panel.getKnob (knob).onSecondaryClick) << (int) knob;
}

TEST (EQPanel, RightClickOnTheHpfOfChannelOneMutesAndReappliesThatFilterOnly)
{
    PanelFixture f;
    f.set (ids::stereoLink, 0.0f);
    f.set (ids::msStereoMode, 0.0f);
    // Both channels' HPFs are set to 200 Hz, so both cut deeply at 20 Hz before anything is muted.
    f.set (ids::hpfStep, 200.0f);
    f.set (ids::hpfStepB, 200.0f);
    auto& panel = f.open();
    panel.setEditChannel (1);

    // The cut must be there first; otherwise the flat response at 753 would prove nothing.
    ASSERT_LT (responseDb (f.processor, 20.0f, 1), -20.0f);
    // The panel is placed on the desktop at its full base size, so the click below goes through
    // real mouse handling.
    controltest::DesktopHost desktop (panel, { 0, 0, 1100, 410 }, { 1100, 410 });
    const auto centre = panel.getKnob (EqKnob::hpfFrequency).getBounds().getCentre().toFloat();

    desktop.click (centre, {}, true);
    EXPECT_TRUE (f.processor.muteFlags.hpfMuted[1].load());
    EXPECT_FALSE (f.processor.muteFlags.hpfMuted[0].load());
    // Muting only bypasses channel 1's HPF in the engine. Channel 0 still cuts, and the stored
    // step stays at 200 Hz.
    EXPECT_NEAR (responseDb (f.processor, 20.0f, 1), 0.0f, 0.1f);
    EXPECT_LT (responseDb (f.processor, 20.0f, 0), -20.0f);
    EXPECT_EQ (f.get (ids::hpfStepB), 200.0f);

    // A ctrl-click on the same spot is taken as a secondary click too, and it unmutes and
    // reapplies the filter.
    desktop.click (centre, juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (f.processor.muteFlags.hpfMuted[1].load());
    EXPECT_LT (responseDb (f.processor, 20.0f, 1), -20.0f);
}

TEST (EQPanel, MutedKnobIsDisabledOrDimmedWhenEditWhileBypassed)
{
    PanelFixture f;
    f.set (ids::stereoLink, 0.0f);
    f.set (ids::msStereoMode, 0.0f);
    auto& panel = f.open();
    auto& gain = panel.getKnob (EqKnob::lfGain);
    auto dimmed = [&] { return hasStyle (gain, StyleProperty::visuallyDisabled); };

    // This mutes channel 0's LF gain. With Edit While Bypassed off, the knob is disabled, not
    // dimmed.
    gain.onSecondaryClick();
    EXPECT_FALSE (gain.isEnabled());
    EXPECT_FALSE (dimmed());

    // The setting takes effect only when the panel refreshes its mute states; changing the field
    // alone does not restyle the knob.
    f.processor.uiSettings.editWhileBypassed = true;
    panel.refreshMuteStates();
    EXPECT_TRUE (gain.isEnabled());
    EXPECT_TRUE (dimmed());

    // The other channel is not muted; coming back shows the mute again.
    panel.setEditChannel (1);
    // Channel 1's LF gain is not muted, so the same knob shows undimmed once it is bound to that
    // set.
    EXPECT_TRUE (gain.isEnabled());
    EXPECT_FALSE (dimmed());
    panel.setEditChannel (0);
    EXPECT_TRUE (dimmed());

    // Unmuting while Edit While Bypassed is on removes the dimming, and the knob stays enabled.
    gain.onSecondaryClick();
    EXPECT_TRUE (gain.isEnabled());
    EXPECT_FALSE (dimmed());
}

//==============================================================================
TEST (EQPanel, FullAndCompactLayoutsAtTheBaseWidth)
{
    PanelFixture f;
    auto& panel = f.open (1100, false);

    // The panel is at its base size of 1100 × 410 in the full layout.
    EXPECT_EQ (panel.getKnob (EqKnob::hpfFrequency).getBounds(), juce::Rectangle<int> (25, 42, 146, 118));
    EXPECT_EQ (panel.getKnob (EqKnob::lfGain).getBounds(), juce::Rectangle<int> (205, 282, 146, 118));
    EXPECT_EQ (panel.getKnob (EqKnob::hmfQ).getBounds(), juce::Rectangle<int> (594, 187, 88, 68));
    EXPECT_EQ (panel.getColumnTitle (EqColumn::lpf).getBounds(), juce::Rectangle<int> (910, 8, 176, 24));
    EXPECT_EQ (panel.getRangeSwitch (false).getBounds(), juce::Rectangle<int> (257, 208, 42, 26));
    EXPECT_EQ (panel.getShelfBellSwitch (true).getBounds(), juce::Rectangle<int> (797, 208, 42, 26));
    EXPECT_EQ (panel.getEqInSwitch().getBounds(), juce::Rectangle<int> (43, 202, 110, 38));
    EXPECT_EQ (panel.getStereoLinkSwitch().getBounds(), juce::Rectangle<int> (943, 202, 110, 38));
    EXPECT_EQ (panel.getModeButton (EQPanel::ModeButton::analog).getBounds(), juce::Rectangle<int> (43, 236, 110, 28));
    EXPECT_EQ (panel.getModeButton (EQPanel::ModeButton::digitalGain).getBounds(),
               juce::Rectangle<int> (43, 364, 110, 28));
    EXPECT_EQ (panel.getChannelButton (0).getBounds(), juce::Rectangle<int> (943, 236, 53, 28));
    EXPECT_EQ (panel.getChannelButton (1).getBounds(), juce::Rectangle<int> (1000, 236, 53, 28));
    EXPECT_EQ (panel.getVoicingButton (0).getBounds(), juce::Rectangle<int> (943, 268, 110, 28));
    EXPECT_EQ (panel.getVoicingButton (3).getBounds(), juce::Rectangle<int> (943, 364, 110, 28));
    // The "EQ Mode" label gets an empty area in the full layout and appears only in the compact
    // one.
    EXPECT_TRUE (panel.getEqModeLabel().getBounds().isEmpty());
    EXPECT_TRUE (panel.getModeButton (EQPanel::ModeButton::digitalQ).isVisible());
    EXPECT_EQ (panel.getRangeSwitch (false).getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xc3\xb7"
                                                                                                   "1")));
    EXPECT_TRUE (hasStyle (panel.getRangeSwitch (false), StyleProperty::zirPngButton));
    // The switch's label font height is 0 in the full layout and 12 in the compact one (see 837).
    EXPECT_EQ (panel.getEqInSwitch().labelFontHeight, 0.0f);

    f.setSize (1100, true);
    // The compact layout gives knobs and column titles empty bounds and keeps only the switch
    // rows.
    EXPECT_TRUE (panel.getKnob (EqKnob::hpfFrequency).getBounds().isEmpty());
    EXPECT_TRUE (panel.getColumnTitle (EqColumn::lf).getBounds().isEmpty());
    EXPECT_EQ (panel.getEqInSwitch().getBounds(), juce::Rectangle<int> (137, 3, 96, 38));
    EXPECT_EQ (panel.getStereoLinkSwitch().getBounds(), juce::Rectangle<int> (137, 35, 96, 38));
    EXPECT_EQ (panel.getRangeSwitch (false).getBounds(), juce::Rectangle<int> (360, 8, 112, 28));
    EXPECT_EQ (panel.getRangeSwitch (true).getBounds(), juce::Rectangle<int> (476, 8, 112, 28));
    EXPECT_EQ (panel.getModeButton (EQPanel::ModeButton::analog).getBounds(), juce::Rectangle<int> (592, 8, 112, 28));
    EXPECT_EQ (panel.getModeButton (EQPanel::ModeButton::digital).getBounds(), juce::Rectangle<int> (708, 8, 112, 28));
    EXPECT_EQ (panel.getVoicingButton (3).getBounds(), juce::Rectangle<int> (708, 40, 112, 28));
    EXPECT_EQ (panel.getChannelButton (0).getBounds(), juce::Rectangle<int> (240, 40, 54, 28));
    EXPECT_EQ (panel.getChannelButton (1).getBounds(), juce::Rectangle<int> (298, 40, 54, 28));
    EXPECT_EQ (panel.getEqModeLabel().getBounds(), juce::Rectangle<int> (248, 72, 96, 16));
    EXPECT_FALSE (panel.getModeButton (EQPanel::ModeButton::digitalQ).isVisible());
    // In the compact layout the range switch carries its own text, and ×3 is off here, so it reads
    // "HMF Freq x1".
    EXPECT_EQ (panel.getRangeSwitch (true).getButtonText(), "HMF Freq x1");
    EXPECT_TRUE (hasStyle (panel.getRangeSwitch (true), StyleProperty::vintageButton));
    EXPECT_FALSE (hasStyle (panel.getRangeSwitch (true), StyleProperty::zirPngButton));
    EXPECT_EQ (panel.getEqInSwitch().labelFontHeight, 12.0f);

    // The "EQ Mode" label is drawn in the font the layout gives it (at most 18 px), not the look and feel's label
    // font (up to 20 px).
    for (const auto& [width, height] :
         { std::pair { 825, 9.0f }, std::pair { 1100, 12.0f }, std::pair { 2200, 18.0f } })
    {
        // The label font scales with width from 12 px at 1100: 825 gives 12 × 0.75 = 9. At 2200 it
        // would give 24, so the 18 px cap shows.
        f.setSize (width, true);
        EXPECT_FLOAT_EQ (f.lookAndFeel.getLabelFont (panel.getEqModeLabel()).getHeight(), height) << width;
    }

    f.setSize (1100, true);

    // Switch texts follow their own state in either layout.
    f.set (ids::eqVersion, 2.0f);
    f.set (ids::lfShelfBell, 1.0f);
    // The compact text names the band ("LF Bell"), while the full layout shows only the state
    // ("Bell").
    EXPECT_EQ (panel.getShelfBellSwitch (false).getButtonText(), "LF Bell");
    f.setSize (1100, false);
    EXPECT_EQ (panel.getShelfBellSwitch (false).getButtonText(), "Bell");
    // The HF switch keeps its starting state in this test, so it still reads "Shelf".
    EXPECT_EQ (panel.getShelfBellSwitch (true).getButtonText(), "Shelf");
    EXPECT_TRUE (panel.getModeButton (EQPanel::ModeButton::digitalQ).isVisible());
}

// The lowest and highest scale dots sit at the knob's rim: they are drawn over the knob, so the lit one shows at
// either end of the travel.
TEST (EQPanel, TheLitScaleDotShowsAtBothEndsOfTheTravel)
{
    PanelFixture f;
    auto& panel = f.open (1100, false);
    auto& knob = panel.getKnob (EqKnob::lfGain); // black in Pink, so a white dot shows against it

    // Where the panel centres the dot ring: the knob's area raised by 0.055 of its smaller side; radius 45.
    const auto area = knob.getBounds().toFloat().reduced (2.0f);
    const auto centre = area.getCentre().translated (0.0f, -0.055f * juce::jmin (area.getWidth(), area.getHeight()));
    // The angle is in radians, and subtracting halfPi makes 0 point straight up on screen, since
    // sin(-π/2) = -1.
    const auto dotAt = [&] (float angle)
    {
        const auto a = angle - juce::MathConstants<float>::halfPi;
        return (centre + juce::Point<float> (std::cos (a), std::sin (a)) * 45.0f).roundToInt();
    };

    const struct
    {
        float gain, angle;
    } ends[] = { { -22.0f, 3.926991f }, { 22.0f, 8.639380f } };

    for (const auto& end : ends)
    {
        SCOPED_TRACE (end.gain);
        // The gain is set from the host, and the knob follows it to the end of its travel before
        // the render.
        f.set (ids::lfGain, end.gain);
        const auto dot = dotAt (end.angle);
        const auto pixel = f.render().getPixelAt (dot.x, dot.y);
        // A brightness above 0.9 means the white lit dot, not the black knob beneath it, is at
        // that pixel.
        EXPECT_GT (pixel.getBrightness(), 0.9f) << "the lit dot is hidden at " << dot.toString();
    }
}

TEST (EQPanel, EveryControlHasItsHelpText)
{
    PanelFixture f;
    auto& panel = f.open();
    HelpTextMap map;
    panel.registerHelpTexts (map);

    const auto& table = getHelpTexts();
    // An ASSERT inside the lambda only returns from the lambda. The test then goes on with the
    // next control.
    auto expectHelp = [&] (const juce::Component& control, const char* id)
    {
        const auto* text = findHelpText (map, &control);
        ASSERT_NE (text, nullptr) << id;
        EXPECT_EQ (*text, *table.find (id)) << id;
    };

    // Each knob's help text is looked up under its first-set parameter ID.
    for (size_t i = 0; i < eqKnobTable.size(); ++i)
        expectHelp (panel.getKnob ((EqKnob) i), eqKnobTable[i].parameterId);

    expectHelp (panel.getEqInSwitch(), "eqOn");
    expectHelp (panel.getStereoLinkSwitch(), "stereoLink");
    expectHelp (panel.getChannelButton (0), "eqChannel");
    expectHelp (panel.getChannelButton (1), "eqChannel");
    expectHelp (panel.getRangeSwitch (false), "lmfDiv3");
    expectHelp (panel.getRangeSwitch (true), "hmfX3");
    expectHelp (panel.getShelfBellSwitch (false), "shelfBell");
    expectHelp (panel.getShelfBellSwitch (true), "shelfBell");
    for (int i = 0; i < 4; ++i)
        expectHelp (panel.getVoicingButton (i), "eqVersion");
    expectHelp (panel.getModeButton (EQPanel::ModeButton::analog), "analogMode");
    // The Digital button shares the help text of the Digital Freq button.
    expectHelp (panel.getModeButton (EQPanel::ModeButton::digital), "digitalF");
    expectHelp (panel.getModeButton (EQPanel::ModeButton::digitalFreq), "digitalF");
    expectHelp (panel.getModeButton (EQPanel::ModeButton::digitalQ), "digitalQ");
    expectHelp (panel.getModeButton (EQPanel::ModeButton::digitalGain), "digitalG");
    // 29 = 12 knobs + EQ In + Stereo Link + 2 channel buttons + 2 range switches + 2 shelf/bell
    // switches + 4 voicing buttons + 5 mode buttons. So the map holds no entries beyond these.
    EXPECT_EQ (map.size(), 29u);
}
