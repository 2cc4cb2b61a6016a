// The equaliser panel bound to a real processor: the edited channel with its Stereo Link, M/S and mono rules,
// and the bindings of every control to the set of the edited channel.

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
/** The parameter ID of a first-set ID for a channel. */
juce::String withSuffix (const char* id, int channel) { return channel == 1 ? juce::String (id) + "B" : id; }
} // namespace

//==============================================================================
TEST (EQPanel, StereoLinkAndMidSideRulesForTheEditedChannel)
{
    PanelFixture f;
    // The LF gain knob shows which set is bound: +3 dB on the plain set, -7 dB on the "B" set.
    f.set (ids::lfGain, 3.0f);
    f.set (ids::lfGainB, -7.0f);
    // The panel is opened only after both gains are set, so the binding it makes on opening
    // already reads them.
    auto& panel = f.open();

    // Collects each channel the panel announces through onEditChannelChanged; it is cleared before
    // every action so only that step's reports are checked.
    std::vector<int> reported;
    panel.onEditChannelChanged = [&] (int channel) { reported.push_back (channel); };
    auto& first = panel.getChannelButton (0);
    auto& second = panel.getChannelButton (1);

    // Each row holds an action and what must hold after it: the edited channel, whether both
    // channel buttons are enabled, which one is lit, and the first button's label. The rows run in
    // order, each starting from the state the previous one left. In M/S the first button (M) edits
    // channel 1 and the second (S) channel 0, while in L/R the first (L) edits channel 0. So "link
    // off: M" expects channel 1, and "click S" expects channel 0.
    const struct
    {
        const char* what;
        std::function<void()> action;
        int channel;
        bool enabled, firstOn, secondOn;
        const char* firstText;
    } steps[] = {
        { "a new editor, linked, M/S", [] {}, 0, false, false, false, "M" },
        { "link off: M", [&] { f.set (ids::stereoLink, 0.0f); }, 1, true, true, false, "M" },
        { "click S", [&] { click (second); }, 0, true, false, true, "M" },
        { "link on", [&] { f.set (ids::stereoLink, 1.0f); }, 0, false, false, false, "M" },
        { "link off: back to S", [&] { f.set (ids::stereoLink, 0.0f); }, 0, true, false, true, "M" },
        { "L/R: starts on L", [&] { f.set (ids::msStereoMode, 0.0f); }, 0, true, true, false, "L" },
        { "click R", [&] { click (second); }, 1, true, false, true, "L" },
        { "M/S: back to S", [&] { f.set (ids::msStereoMode, 1.0f); }, 0, true, false, true, "M" },
        { "L/R: back to R", [&] { f.set (ids::msStereoMode, 0.0f); }, 1, true, false, true, "L" },
        { "link on in L/R", [&] { click (panel.getStereoLinkSwitch()); }, 0, false, false, false, "L" },
        { "M/S while linked", [&] { f.set (ids::msStereoMode, 1.0f); }, 0, false, false, false, "M" },
        { "link off: the M/S choice", [&] { click (panel.getStereoLinkSwitch()); }, 0, true, false, true, "M" },
        { "click M", [&] { click (first); }, 1, true, true, false, "M" },
    };

    // The steps also check that the choice is kept per mode and across linking. After R was picked
    // in L/R, a return to M/S lands on S, and going back to L/R lands on R again. Unlinking
    // restores the button that was lit before the link went on.
    for (const auto& step : steps)
    {
        reported.clear();
        step.action();
        // The trace is added after the action, but it still names the step for every expectation
        // below it.
        SCOPED_TRACE (step.what);

        EXPECT_EQ (panel.editChannel, step.channel);
        EXPECT_EQ (first.isEnabled(), step.enabled);
        EXPECT_EQ (second.isEnabled(), step.enabled);
        EXPECT_EQ (first.getToggleState(), step.firstOn);
        EXPECT_EQ (second.getToggleState(), step.secondOn);
        EXPECT_EQ (first.getButtonText(), juce::String (step.firstText));
        // The knob's value shows which set is bound: channel 1 must read the "B" gain of -7 dB,
        // and channel 0 the plain gain of +3 dB.
        EXPECT_EQ (panel.getKnob (EqKnob::lfGain).getValue(), step.channel == 1 ? -7.0 : 3.0);

        // A step that leaves the channel where it was may report nothing. When the panel does
        // report, its last report must be the expected channel.
        if (! reported.empty())
        {
            EXPECT_EQ (reported.back(), step.channel);
        }
    }

    // The last rows toggled the link through the switch itself, so the parameter must end off.
    // This shows that the clicks wrote to the processor.
    EXPECT_EQ (f.get (ids::stereoLink), 0.0f);
}

TEST (EQPanel, NewEditorStartsOnLInLeftRightAndOnMInMidSide)
{
    // Each mode gets its own fixture and panel, so the check is of the first choice a new editor
    // makes, not one it remembered.
    for (const bool ms : { false, true })
    {
        PanelFixture f;
        f.set (ids::stereoLink, 0.0f);
        f.set (ids::msStereoMode, ms ? 1.0f : 0.0f);
        auto& panel = f.open();

        // With ms true the panel edits channel 1 while button 0 (M) is lit; with ms false it edits
        // channel 0 with L lit.
        EXPECT_EQ (panel.editChannel, ms ? 1 : 0) << ms;
        EXPECT_TRUE (panel.getChannelButton (0).getToggleState()) << ms;
        EXPECT_FALSE (panel.getChannelButton (1).getToggleState()) << ms;
        EXPECT_EQ (panel.getChannelButton (1).getButtonText(), juce::String (ms ? "S" : "R"));
    }
}

TEST (EQPanel, ChannelButtonsAreEnabledOnlyOnStereoInputWithTheLinkOff)
{
    PanelFixture f;
    auto& panel = f.open();
    auto& link = panel.getStereoLinkSwitch();
    // This is true only when both buttons are enabled. The checks at 111, 118 and 123 are stronger
    // and require that neither is.
    auto channelsEnabled = [&]
    { return panel.getChannelButton (0).isEnabled() && panel.getChannelButton (1).isEnabled(); };

    // The editor reports stereo input when it opens: a linked strip keeps its channel buttons off.
    panel.setMono (false);
    EXPECT_TRUE (link.isEnabled());
    EXPECT_FALSE (channelsEnabled());
    EXPECT_FALSE (panel.getChannelButton (0).isEnabled() || panel.getChannelButton (1).isEnabled());

    // Unlinking from the host side, as automation would, is enough to enable both buttons on a
    // stereo strip.
    f.set (ids::stereoLink, 0.0f);
    EXPECT_TRUE (channelsEnabled());

    // Mono input disables the link switch and keeps both channel buttons off, whatever the link
    // parameter says.
    panel.setMono (true);
    EXPECT_FALSE (link.isEnabled());
    EXPECT_FALSE (panel.getChannelButton (0).isEnabled() || panel.getChannelButton (1).isEnabled());

    // Automation moving the link on a mono strip leaves the channel buttons off.
    f.set (ids::stereoLink, 1.0f);
    // The link ends off, which on stereo input would enable the buttons; here mono input still
    // wins.
    f.set (ids::stereoLink, 0.0f);
    EXPECT_FALSE (panel.getChannelButton (0).isEnabled() || panel.getChannelButton (1).isEnabled());

    // Back on stereo with the link left off, the link switch and both channel buttons return
    // together.
    panel.setMono (false);
    EXPECT_TRUE (link.isEnabled());
    EXPECT_TRUE (channelsEnabled());
}

//==============================================================================
TEST (EQPanel, EveryControlMovesItsParameterOfTheEditedChannelAndFollowsTheHost)
{
    PanelFixture f;
    // With the link off and in L/R, channel 0 edits the plain parameters and channel 1 edits the
    // "B" ones, which is what withSuffix assumes.
    f.set (ids::stereoLink, 0.0f);
    f.set (ids::msStereoMode, 0.0f);
    auto& panel = f.open();

    // Values inside both the parameter's range and the knob's travel (Pink, extensions off).
    const struct
    {
        EqKnob knob;
        float fromHost, fromKnob;
    } knobs[] = {
        { EqKnob::hpfFrequency, 105.0f, 20.0f },
        { EqKnob::lfFrequency, 100.0f, 300.0f },
        { EqKnob::lfGain, 5.0f, -12.5f },
        { EqKnob::lmfFrequency, 800.0f, 1500.0f },
        { EqKnob::lmfQ, 1.5f, 2.25f },
        { EqKnob::lmfGain, -4.0f, 21.0f },
        { EqKnob::hmfFrequency, 1500.0f, 4500.0f },
        { EqKnob::hmfQ, 2.0f, 0.5f },
        { EqKnob::hmfGain, 6.0f, -1.0f },
        { EqKnob::hfFrequency, 5000.0f, 14000.0f },
        { EqKnob::hfGain, -3.0f, 9.5f },
        { EqKnob::lpfFrequency, 8200.0f, 16000.0f },
    };

    for (const int channel : { 0, 1 })
    {
        panel.setEditChannel (channel);
        // ASSERT stops the test here, since every check below would read the wrong set if the
        // channel were not taken.
        ASSERT_EQ (panel.editChannel, channel);

        for (const auto& k : knobs)
        {
            // The knob table holds the first-set ID, and withSuffix derives both sets from it. For
            // example, lfGain on channel 1 gives id "lfGainB" and otherId "lfGain".
            const auto* firstSetId = eqKnobTable[(size_t) k.knob].parameterId;
            const auto id = withSuffix (firstSetId, channel), otherId = withSuffix (firstSetId, 1 - channel);
            // The other channel's value is kept so the check at 176 can prove that neither
            // direction of the binding touches it.
            const auto otherBefore = f.get (otherId);
            auto& knob = panel.getKnob (k.knob);
            SCOPED_TRACE (id);

            // Host to knob: a value written as automation would write it must move the knob.
            f.set (id, k.fromHost);
            EXPECT_NEAR (knob.getValue(), k.fromHost, 1e-3);

            // Knob to host: the synchronous notification makes the parameter write happen before
            // the next check reads it.
            knob.setValue (k.fromKnob, juce::sendNotificationSync);
            EXPECT_NEAR (f.get (id), k.fromKnob, 1e-3);
            EXPECT_EQ (f.get (otherId), otherBefore);
        }

        const std::pair<juce::Button*, const char*> switches[] = {
            { &panel.getEqInSwitch(), ids::eqOn },
            { &panel.getShelfBellSwitch (false), ids::lfShelfBell },
            { &panel.getShelfBellSwitch (true), ids::hfShelfBell },
        };

        for (const auto& [button, firstSetId] : switches)
        {
            const auto id = withSuffix (firstSetId, channel), otherId = withSuffix (firstSetId, 1 - channel);
            const auto otherBefore = f.get (otherId);
            SCOPED_TRACE (id);

            // Boolean parameters are read as on above 0.5.
            const auto wasOn = f.get (id) > 0.5f;
            click (*button);
            EXPECT_EQ (f.get (id) > 0.5f, ! wasOn);
            // The host restores the old state. This checks that the button follows the parameter,
            // and it leaves the channel 1 pass starting from the same state.
            f.set (id, wasOn ? 1.0f : 0.0f);
            EXPECT_EQ (button->getToggleState(), wasOn);
            EXPECT_EQ (f.get (otherId), otherBefore);
        }
    }

    // The switches without a second set.
    const std::pair<juce::Button*, const char*> shared[] = {
        { &panel.getModeButton (EQPanel::ModeButton::digitalFreq), ids::digitalF },
        { &panel.getModeButton (EQPanel::ModeButton::digitalQ), ids::digitalQ },
        { &panel.getModeButton (EQPanel::ModeButton::digitalGain), ids::digitalG },
        { &panel.getRangeSwitch (false), ids::lmfDiv3 },
        { &panel.getRangeSwitch (true), ids::hmfX3 },
    };

    // These parameters have one set only, so the loop runs once rather than per channel. Each one
    // is expected to start off, since a single click must turn it on.
    for (const auto& [button, id] : shared)
    {
        SCOPED_TRACE (id);
        click (*button);
        EXPECT_GT (f.get (id), 0.5f);
        // Turning the parameter off from the host must clear the button's toggle state.
        f.set (id, 0.0f);
        EXPECT_FALSE (button->getToggleState());
    }
}

TEST (EQPanel, KnobsTalkHertzAndDecibelsOnBothChannels)
{
    PanelFixture f;
    // A linked panel stays on channel 0 (see the first test), so the link is turned off for
    // channel 1 to be bound below.
    f.set (ids::stereoLink, 0.0f);
    auto& panel = f.open();

    for (const int channel : { 0, 1 })
    {
        panel.setEditChannel (channel);
        SCOPED_TRACE (channel);

        // The knobs keep the panel's texts after every rebinding.
        EXPECT_EQ (panel.getKnob (EqKnob::hpfFrequency).getTextFromValue (0.0), "Off");
        // The top of the LPF travel reads "Off", just as 0 does on the HPF.
        EXPECT_EQ (panel.getKnob (EqKnob::lpfFrequency).getTextFromValue (24000.0), "Off");
        EXPECT_EQ (panel.getKnob (EqKnob::hfFrequency).getTextFromValue (8000.0), "8.000 kHz");
        // -0.004 rounds to zero and is shown as "0.00 dB", with no minus sign.
        EXPECT_EQ (panel.getKnob (EqKnob::lfGain).getTextFromValue (-0.004), "0.00 dB");
        // Q knobs show no text while Digital Q is off, as it is by default.
        EXPECT_EQ (panel.getKnob (EqKnob::lmfQ).getTextFromValue (0.71), "");

        // Typed values: a bare number below a kilohertz knob means kilohertz.
        EXPECT_EQ (panel.getKnob (EqKnob::hfFrequency).getValueFromText ("2.5k"), 2500.0);
        // On a kilohertz knob the bare number 2.5 is read as 2.5 kHz, so it gives 2500 Hz, the
        // same as "2.5k".
        EXPECT_EQ (panel.getKnob (EqKnob::hfFrequency).getValueFromText ("2.5"), 2500.0);
        // The LF knob is not a kilohertz knob, so a bare 50 stays 50 Hz.
        EXPECT_EQ (panel.getKnob (EqKnob::lfFrequency).getValueFromText ("50"), 50.0);
        EXPECT_EQ (panel.getKnob (EqKnob::lpfFrequency).getValueFromText ("12.000 kHz"), 12000.0);
        // The LMF knob counts as a kilohertz knob, so a bare 1.2 gives 1200 Hz.
        EXPECT_EQ (panel.getKnob (EqKnob::lmfFrequency).getValueFromText ("1.2"), 1200.0);
        EXPECT_EQ (panel.getKnob (EqKnob::lfGain).getValueFromText ("12 dB"), 12.0);
    }

    // Double-click returns to the parameter's default, alt-click too.
    auto& hf = panel.getKnob (EqKnob::hfFrequency);
    EXPECT_TRUE (hf.isDoubleClickReturnEnabled());
    // 8000 Hz is the HF frequency parameter's default, the same value the test at 233 shows as
    // "8.000 kHz".
    EXPECT_EQ (hf.getDoubleClickReturnValue(), 8000.0);
}
