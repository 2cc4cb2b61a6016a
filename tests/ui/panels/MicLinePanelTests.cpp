/*
 * Checks the preamplifier panel against a real processor. It covers each knob writing its
 * parameter inside gestures and following host changes, the input lamps rebinding the drive knob,
 * the clip mode switch, the impedance knob's two bindings, typed filter frequencies and the mutes
 * a secondary click toggles. It also covers the auto trim count-down, the clip gain restored after
 * unity to clip, and the help texts. GestureRecorder counts a parameter's changes and gesture
 * begins and checks every change fell inside a gesture. Table rows call restart so each one begins
 * with a fresh processor and panel.
 */
#include "tests/ui/controls/ControlTestSupport.h"

#include "core/parameters/ParameterIds.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/panels/MicLinePanel.h"

#include <gtest/gtest.h>

using controltest::GestureRecorder;
using controltest::runMessages;
using namespace klv2850;
namespace ids = klv2850::ParameterIds;

namespace
{
/** A preamplifier panel bound to a real processor, at the base size with room for the filter knobs. */
struct MicLinePanelTest : ::testing::Test
{
    void SetUp() override
    {
        // The old panel is destroyed before the processor it is bound to is replaced, so it never
        // outlives that processor.
        panel.reset();
        processor = std::make_unique<VantrelProcessor>();
        panel = std::make_unique<MicLinePanel> (*processor);
        // Base width with height 208, tall enough for the filter knobs to be shown and clickable.
        panel->setBounds (0, 0, 1100, 208);
    }

    /** A fresh processor and panel, for the next row of a table. */
    void restart() { SetUp(); }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }

    float plain (const char* id)
    {
        auto& p = parameter (id);
        // Reads the parameter's 0..1 value and converts it to the parameter's own units.
        return p.convertFrom0to1 (p.getValue());
    }

    /** A change from outside the panel: host automation, a preset, undo. */
    void setFromHost (const char* id, float value)
    {
        auto& p = parameter (id);
        // Goes through the parameter, not the panel, so the panel has to notice the change itself.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    /** A user's edit of a knob, as a drag, a typed value or a double-click makes it. */
    static void userMoves (KnobComponent& knob, double value)
    {
        // The scoped drag notification wraps the change in drag start and end, so the panel sees
        // it as one user gesture; sendNotificationSync delivers the change before returning.
        const juce::Slider::ScopedDragNotification drag (knob);
        knob.setValue (value, juce::sendNotificationSync);
    }

    std::unique_ptr<VantrelProcessor> processor;
    std::unique_ptr<MicLinePanel> panel;
};
} // namespace

TEST_F (MicLinePanelTest, EveryKnobMovesItsParameterAndFollowsTheHost)
{
    struct Case
    {
        const char* name;
        // A pointer to a knob member, so one table can address any knob of the panel.
        KnobComponent MicLinePanel::*knob;
        const char* id;
        // Prepares the binding a row needs before the knob is moved; most rows need nothing.
        std::function<void (MicLinePanelTest&)> setUp;
        double moveTo;
        float expected;
        float hostValue;
    };
    const auto none = [] (MicLinePanelTest&) {};
    const Case cases[] = {
        { "drive (mic)", &MicLinePanel::driveKnob, ids::driveMic, none, 40.0, 40.0f, 25.0f },
        { "drive (line)", &MicLinePanel::driveKnob, ids::driveLine,
          [] (MicLinePanelTest& t) { t.setFromHost (ids::input, 1.0f); }, 60.0, 60.0f, 10.0f },
        { "analog expansion", &MicLinePanel::analogExpansionKnob, ids::analogExpansion, none, 30.0, 30.0f, 70.0f },
        { "impedance switch", &MicLinePanel::impedanceKnob, ids::micImpedance, none, 1.0, 1.0f, 0.0f },
        { "impedance morph", &MicLinePanel::impedanceKnob, ids::impMorph,
          [] (MicLinePanelTest& t) { t.panel->setImpedanceMorph (true); }, 35.0, 35.0f, 80.0f },
        { "clip gain", &MicLinePanel::clipGainKnob, ids::clipperDrive, none, 12.5, 12.5f, 3.0f },
        { "clip gain (unity to clip)", &MicLinePanel::clipGainKnob, ids::clipperDrive,
          [] (MicLinePanelTest& t) { t.setFromHost (ids::unityToClip, 1.0f); }, -10.0, -10.0f, -20.0f },
        { "HPF", &MicLinePanel::hpfKnob, ids::hpfStep, none, 105.0, 105.0f, 50.0f },
        { "LPF", &MicLinePanel::lpfKnob, ids::lpfStep, none, 8200.0, 8200.0f, 12000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restart();
        // Runs the row's preparation on the fresh panel made by restart.
        c.setUp (*this);
        auto& knob = (*panel).*c.knob;

        GestureRecorder recorder (parameter (c.id));
        userMoves (knob, c.moveTo);
        EXPECT_NEAR (plain (c.id), c.expected, 1e-3);
        // At least one change must reach the host and every change must lie inside a gesture.
        EXPECT_GE (recorder.changes, 1);
        EXPECT_TRUE (recorder.allChangesInsideGestures());

        setFromHost (c.id, c.hostValue);
        // A host change must show on the knob without any user action.
        EXPECT_NEAR (knob.getValue(), c.hostValue, 1e-3);
    }
}

TEST_F (MicLinePanelTest, InputLampsSwitchInputAndRebindTheDriveKnob)
{
    EXPECT_TRUE (panel->micInButton.getToggleState());
    EXPECT_FALSE (panel->lineInButton.getToggleState());
    // The default input is mic, shown with the mic lamp lit and a red drive knob.
    EXPECT_EQ (panel->driveKnob.colourIndex, KnobColour::red);

    setFromHost (ids::driveLine, 55.0f);
    GestureRecorder recorder (parameter (ids::input));
    // The lit lamp is clicked and still switches, so a click on either lamp toggles the input.
    panel->micInButton.triggerClick(); // either lamp switches to the other input
    // Runs queued messages so changes posted asynchronously by the click take effect.
    runMessages();

    EXPECT_EQ (plain (ids::input), 1.0f);
    // The switch is one host write inside a gesture.
    EXPECT_EQ (recorder.changes, 1);
    EXPECT_TRUE (recorder.allChangesInsideGestures());
    EXPECT_FALSE (panel->micInButton.getToggleState());
    EXPECT_TRUE (panel->lineInButton.getToggleState());
    EXPECT_EQ (panel->getDriveParameterId(), ids::driveLine);
    EXPECT_EQ (panel->driveKnob.colourIndex, KnobColour::grey);
    // The drive knob now shows the line drive set from the host earlier, 55.
    EXPECT_NEAR (panel->driveKnob.getValue(), 55.0, 1e-3);
    // On the line input the impedance knob and its label are disabled.
    EXPECT_FALSE (panel->impedanceKnob.isEnabled());
    EXPECT_FALSE (panel->impedanceLabel.isEnabled());

    // The mic drive is no longer bound: moving the knob leaves it alone.
    userMoves (panel->driveKnob, 20.0);
    // The mic drive keeps its value of 0: only the line drive follows the knob.
    EXPECT_EQ (plain (ids::driveMic), 0.0f);
    EXPECT_NEAR (plain (ids::driveLine), 20.0f, 1e-3);

    panel->lineInButton.triggerClick();
    runMessages();
    EXPECT_EQ (plain (ids::input), 0.0f);
    EXPECT_EQ (panel->driveKnob.colourIndex, KnobColour::red);
    // Back on mic the knob shows the mic drive, still 0.
    EXPECT_EQ (panel->driveKnob.getValue(), 0.0);
    EXPECT_TRUE (panel->impedanceKnob.isEnabled());

    // A host change of the input lights the lamps and rebinds as well.
    setFromHost (ids::input, 1.0f);
    EXPECT_TRUE (panel->lineInButton.getToggleState());
    EXPECT_EQ (panel->getDriveParameterId(), ids::driveLine);
}

TEST_F (MicLinePanelTest, DoubleClickValuesAreTheParameterDefaults)
{
    EXPECT_TRUE (panel->driveKnob.isDoubleClickReturnEnabled());
    EXPECT_EQ (panel->driveKnob.getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (panel->clipGainKnob.getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (panel->hpfKnob.getDoubleClickReturnValue(), 0.0);
    // The LPF returns to 24000, its Off position, while the HPF returns to 0, its own Off.
    EXPECT_EQ (panel->lpfKnob.getDoubleClickReturnValue(), 24000.0);
    EXPECT_TRUE (panel->impedanceKnob.isDoubleClickReturnEnabled());
}

TEST_F (MicLinePanelTest, ClipModeSwitchWritesOnceInOneGesture)
{
    // The clip mode parameter starts at 1, Practical.
    ASSERT_EQ (plain (ids::clipper), 1.0f) << "Practical by default";
    EXPECT_TRUE (panel->practicalButton.getToggleState());

    struct Step
    {
        juce::TextButton MicLinePanel::*button;
        float expected;
        bool practicalLit, accurateLit;
    };
    // Clicking the unlit mode selects it; clicking the lit one turns the clipper off (0).
    const Step steps[] = {
        { &MicLinePanel::accurateButton, 2.0f, false, true },  // the dark mode is selected
        { &MicLinePanel::accurateButton, 0.0f, false, false }, // the lit mode turns the clipper off
        { &MicLinePanel::practicalButton, 1.0f, true, false }, { &MicLinePanel::accurateButton, 2.0f, false, true },
        { &MicLinePanel::practicalButton, 1.0f, true, false },
    };

    for (const auto& step : steps)
    {
        GestureRecorder recorder (parameter (ids::clipper));
        ((*panel).*step.button).triggerClick();
        runMessages();

        EXPECT_EQ (plain (ids::clipper), step.expected);
        // Each click is exactly one write in one gesture, so a mode change never passes through 0
        // on its way.
        EXPECT_EQ (recorder.changes, 1) << "one write, never OFF on the way to " << step.expected;
        EXPECT_EQ (recorder.begins, 1);
        EXPECT_TRUE (recorder.allChangesInsideGestures());
        EXPECT_EQ (panel->practicalButton.getToggleState(), step.practicalLit);
        EXPECT_EQ (panel->accurateButton.getToggleState(), step.accurateLit);
    }

    setFromHost (ids::clipper, 2.0f);
    EXPECT_TRUE (panel->accurateButton.getToggleState());
    EXPECT_FALSE (panel->practicalButton.getToggleState());
}

TEST_F (MicLinePanelTest, ImpedanceEditsReachTheHostInsideAGesture)
{
    for (const auto morph : { false, true })
    {
        SCOPED_TRACE (morph ? "morph" : "switch");
        panel->setImpedanceMorph (morph);
        // The knob's range follows the binding: 0..1 for the switch, 0..100 for the percentage.
        EXPECT_EQ (panel->impedanceKnob.getMaximum(), morph ? 100.0 : 1.0);
        const auto* id = morph ? ids::impMorph : ids::micImpedance;
        GestureRecorder recorder (parameter (id));

        // Without a drag around it, as a typed value or a wheel step of a host without gestures would.
        panel->impedanceKnob.setValue (1.0, juce::sendNotificationSync);

        EXPECT_EQ (plain (id), 1.0f);
        EXPECT_EQ (recorder.changes, 1);
        EXPECT_EQ (recorder.begins, 1);
        EXPECT_TRUE (recorder.allChangesInsideGestures());
    }

    // Switching the binding shows the other parameter's value and text, and writes nothing.
    setFromHost (ids::impMorph, 42.0f);
    GestureRecorder morphRecorder (parameter (ids::impMorph)), switchRecorder (parameter (ids::micImpedance));
    panel->setImpedanceMorph (false);
    EXPECT_EQ (panel->impedanceKnob.getValue(), 1.0);
    EXPECT_EQ (panel->impedanceKnob.getTextFromValue (panel->impedanceKnob.getValue()), "Hi");
    panel->setImpedanceMorph (true);
    EXPECT_NEAR (panel->impedanceKnob.getValue(), 42.0, 1e-3);
    EXPECT_EQ (panel->impedanceKnob.getTextFromValue (panel->impedanceKnob.getValue()), "42%");
    // Changing the binding only displays the other parameter and writes to neither.
    EXPECT_EQ (morphRecorder.changes + switchRecorder.changes, 0);
}

TEST_F (MicLinePanelTest, FilterKnobsParseTypedKiloHertz)
{
    panel->lpfKnob.openValueEditor();
    ASSERT_NE (panel->lpfKnob.getValueEditor(), nullptr);
    // The LPF starts at Off, and its editor opens empty because Off has no digits.
    EXPECT_EQ (panel->lpfKnob.getValueEditor()->getText(), "") << "Off has no digits";
    GestureRecorder recorder (parameter (ids::lpfStep));
    panel->lpfKnob.getValueEditor()->setText ("12.000 kHz");
    panel->lpfKnob.closeValueEditor (true);

    EXPECT_NEAR (plain (ids::lpfStep), 12000.0f, 0.5f);
    EXPECT_TRUE (recorder.allChangesInsideGestures());
    EXPECT_EQ (panel->lpfKnob.getTextFromValue (panel->lpfKnob.getValue()), "12.000 kHz");

    // The editor opens with the digits of that text, which must read back as the same frequency.
    panel->lpfKnob.openValueEditor();
    // The editor shows only the digits, 12.000, and that bare number must read back as 12 kHz, not
    // 12 Hz.
    EXPECT_EQ (panel->lpfKnob.getValueEditor()->getText(), "12.000");
    panel->lpfKnob.closeValueEditor (true);
    EXPECT_NEAR (plain (ids::lpfStep), 12000.0f, 0.5f);

    // Text without a finite number leaves the filter alone, as the parameter's own reader does.
    for (const auto* text : { "nan", "1e999", "-1e999" })
    {
        panel->lpfKnob.openValueEditor();
        panel->lpfKnob.getValueEditor()->setText (text);
        panel->lpfKnob.closeValueEditor (true);
        EXPECT_NEAR (plain (ids::lpfStep), 12000.0f, 0.5f) << text;
    }

    // On the HPF a bare 72 stays in hertz, while on the LPF a bare 16 reads as 16 kHz.
    EXPECT_NEAR (panel->hpfKnob.getValueFromText ("72"), 72.0, 1e-9);
    EXPECT_NEAR (panel->lpfKnob.getValueFromText ("8.2k"), 8200.0, 1e-9);
    EXPECT_NEAR (panel->lpfKnob.getValueFromText ("16"), 16000.0, 1e-9);
    EXPECT_EQ (panel->hpfKnob.getTextFromValue (0.0), "Off");
    EXPECT_EQ (panel->lpfKnob.getTextFromValue (24000.0), "Off");
}

TEST_F (MicLinePanelTest, FilterKnobsFollowTheEditedChannelForMutesOnly)
{
    struct Case
    {
        // wired installs the panel's queries and callback; channel is the edited channel and
        // flagSet the mute flag index expected to change.
        bool wired, linked;
        int channel, flagSet;
    };
    // Unwired, linked, and channel 0 all act on flag set 0; only an unlinked edit of channel 1
    // uses set 1.
    const Case cases[] = { { false, false, 1, 0 },
                           { true, true, 0, 0 },
                           { true, true, 1, 0 },
                           { true, false, 0, 0 },
                           { true, false, 1, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "wired " << c.wired << ", linked " << c.linked << ", channel "
                                         << c.channel);
        restart();
        int toggled = 0;

        if (c.wired)
        {
            panel->queryStereoLinked = [&c] { return c.linked; };
            panel->queryEditChannel = [&c] { return c.channel; };
            panel->onFilterMuteToggled = [&toggled] { ++toggled; };
        }

        panel->refreshFilterMuteStates();
        // After the refresh the panel reports the flag set it will mute.
        EXPECT_EQ (panel->getFilterChannel(), c.flagSet);

        for (const auto filter : { 0, 1 })
        {
            auto& knob = filter == 0 ? panel->hpfKnob : panel->lpfKnob;
            auto& flags = filter == 0 ? processor->muteFlags.hpfMuted : processor->muteFlags.lpfMuted;
            // The secondary click sets only the current channel's flag and disables the knob.
            knob.onSecondaryClick();

            EXPECT_TRUE (flags[(size_t) c.flagSet].load());
            EXPECT_FALSE (flags[(size_t) (1 - c.flagSet)].load());
            EXPECT_FALSE (knob.isEnabled());
        }

        // Each of the two clicks calls the callback once when it is installed.
        EXPECT_EQ (toggled, c.wired ? 2 : 0);

        // The knobs still write the first set, whatever the channel.
        userMoves (panel->hpfKnob, 200.0);
        EXPECT_NEAR (plain (ids::hpfStep), 200.0f, 1e-3);
        EXPECT_EQ (plain (ids::hpfStepB), 0.0f);
    }
}

TEST_F (MicLinePanelTest, FilterMuteReachesTheEqualiser)
{
    // An HPF at 350 Hz cuts 20 Hz by more than 6 dB.
    setFromHost (ids::hpfStep, 350.0f);
    const float frequency = 20.0f;
    float before = 0.0f, after = 0.0f;
    processor->chain.eqEngine.getFilterResponseDb (&before, &frequency, 1, 0);
    // Muting the HPF brings the response at 20 Hz back to 0 dB within 0.01.
    panel->hpfKnob.onSecondaryClick();
    processor->chain.eqEngine.getFilterResponseDb (&after, &frequency, 1, 0);

    EXPECT_LT (before, -6.0f);
    EXPECT_NEAR (after, 0.0f, 0.01f);
}

TEST_F (MicLinePanelTest, StageMutesToggleAndDimUnlessEditWhileBypassed)
{
    struct Case
    {
        KnobComponent MicLinePanel::*knob;
        std::atomic<bool> MuteFlags::*flag;
    };
    const Case cases[] = { { &MicLinePanel::driveKnob, &MuteFlags::driveMuted },
                           { &MicLinePanel::clipGainKnob, &MuteFlags::clipperDriveMuted },
                           { &MicLinePanel::analogExpansionKnob, &MuteFlags::analogExpansionMuted } };

    for (const auto editWhileBypassed : { false, true })
    {
        // With edit while bypassed on, a muted knob stays enabled and gets the visually disabled
        // style; with it off, it is disabled and has no such style.
        processor->uiSettings.editWhileBypassed = editWhileBypassed;

        for (const auto& c : cases)
        {
            auto& knob = (*panel).*c.knob;
            auto& flag = processor->muteFlags.*c.flag;
            SCOPED_TRACE (testing::Message()
                          << knob.getTextFromValue (0) << ", edit while bypassed " << editWhileBypassed);

            knob.onSecondaryClick();
            EXPECT_TRUE (flag.load());
            EXPECT_EQ (knob.isEnabled(), editWhileBypassed);
            EXPECT_EQ (hasStyle (knob, StyleProperty::visuallyDisabled), editWhileBypassed);

            // A second secondary click unmutes even on a disabled knob, and both the enabled state
            // and the style return.
            knob.onSecondaryClick(); // also while disabled
            EXPECT_FALSE (flag.load());
            EXPECT_TRUE (knob.isEnabled());
            EXPECT_FALSE (hasStyle (knob, StyleProperty::visuallyDisabled));
        }
    }
}

TEST_F (MicLinePanelTest, ClipGainMuteIsReappliedAndMonoDisablesAnalogExpansion)
{
    setFromHost (ids::clipperDrive, 12.0f);
    // 12 dB of clip gain gives a linear gain target of 10 ^ (12 / 20) ≈ 3.98.
    EXPECT_NEAR (processor->chain.clipperDriveGainTarget.load(), std::pow (10.0f, 0.6f), 1e-3f);
    panel->clipGainKnob.onSecondaryClick();
    // Muting the clip gain sets the target to unity at once.
    EXPECT_EQ (processor->chain.clipperDriveGainTarget.load(), 1.0f);

    processor->uiSettings.editWhileBypassed = true;
    processor->muteFlags.analogExpansionMuted = true;
    // Mono disables the analog expansion knob and label and drops the visually disabled style,
    // since the disabled state already shows it dim.
    panel->setMono (true);
    EXPECT_FALSE (panel->analogExpansionKnob.isEnabled());
    EXPECT_FALSE (panel->analogExpansionLabel.isEnabled());
    EXPECT_FALSE (hasStyle (panel->analogExpansionKnob, StyleProperty::visuallyDisabled));

    panel->setMono (false);
    EXPECT_TRUE (panel->analogExpansionKnob.isEnabled());
    // Leaving mono brings the muted stage back to enabled with the style, since edit while
    // bypassed is on.
    EXPECT_TRUE (hasStyle (panel->analogExpansionKnob, StyleProperty::visuallyDisabled));
    EXPECT_FALSE (panel->analogExpansionLabel.isEnabled()) << "a muted stage's label stays dim";
}

TEST_F (MicLinePanelTest, AutoTrimButtonsCountDownAndCancel)
{
    auto& in = panel->autoInputButton;
    auto& out = panel->autoOutputButton;

    in.triggerClick();
    runMessages();
    // The input button starts a measurement: state 1 in mode 1.
    ASSERT_EQ (processor->chain.meters().autoTrim().autoTrimState.load(), 1);
    EXPECT_EQ (processor->chain.meters().autoTrim().autoTrimMode.load(), 1);

    struct Case
    {
        int mode, target, count;
        const char* inputText;
        const char* outputText;
    };
    // The texts fit three seconds times the fraction left to count: 72000 of 144000 leaves half,
    // 1.5 s, and 44100 of 132300 leaves two thirds, 2.0 s. A count past the target shows 0.0 s,
    // and a zero target shows the full 3.0 s.
    const Case cases[] = {
        { 1, 144000, 0, "Cal... 3.0s", "Auto Output" },      { 1, 144000, 72000, "Cal... 1.5s", "Auto Output" },
        { 1, 144000, 143999, "Cal... 0.0s", "Auto Output" }, { 1, 144000, 200000, "Cal... 0.0s", "Auto Output" },
        { 1, 0, 500, "Cal... 3.0s", "Auto Output" },         { 2, 132300, 44100, "Auto Input", "Output... 2.0s" },
    };

    for (const auto& c : cases)
    {
        processor->chain.meters().autoTrim().autoTrimMode = c.mode;
        processor->chain.meters().autoTrim().autoTrimTarget = c.target;
        processor->chain.meters().autoTrim().autoTrimCount = c.count;
        panel->updateAutoTrimStatus();

        EXPECT_EQ (in.getButtonText(), c.inputText);
        EXPECT_EQ (out.getButtonText(), c.outputText);
        // Only the button of the running mode stays enabled, so it can be pressed to cancel.
        EXPECT_EQ (in.isEnabled(), c.mode == 1) << "the running button stays pressable";
        EXPECT_EQ (out.isEnabled(), c.mode == 2);
    }

    // Pressing the running button cancels; the texts return at the next tick.
    out.triggerClick();
    // Pressing the running output button cancels the measurement, state 0, though the texts change
    // only at the next status update.
    runMessages();
    EXPECT_EQ (processor->chain.meters().autoTrim().autoTrimState.load(), 0);
    panel->updateAutoTrimStatus();
    EXPECT_EQ (in.getButtonText(), "Auto Input");
    EXPECT_EQ (out.getButtonText(), "Auto Output");
    EXPECT_TRUE (in.isEnabled() && out.isEnabled());

    // A finished measurement is completed by the panel.
    out.triggerClick();
    runMessages();
    EXPECT_EQ (processor->chain.meters().autoTrim().autoTrimMode.load(), 2);
    // State 2 marks a finished measurement; the next status update completes it and returns the
    // state to 0.
    processor->chain.meters().autoTrim().autoTrimState = 2;
    panel->updateAutoTrimStatus();
    EXPECT_EQ (processor->chain.meters().autoTrim().autoTrimState.load(), 0);
    EXPECT_EQ (out.getButtonText(), "Auto Output");
    EXPECT_TRUE (in.isEnabled() && out.isEnabled());
}

TEST_F (MicLinePanelTest, UnityToClipRestoresTheClipGainUnlessTheStateChanged)
{
    for (const auto stateReplaced : { false, true })
    {
        SCOPED_TRACE (stateReplaced ? "state replaced" : "same state");
        restart();
        setFromHost (ids::clipperDrive, 6.0f);
        setFromHost (ids::inputTrim, 3.0f);
        // With unity to clip off the clip gain cannot go below 0 dB.
        EXPECT_EQ (panel->clipGainKnob.getMinimum(), 0.0);

        setFromHost (ids::unityToClip, 1.0f);
        EXPECT_EQ (panel->clipGainKnob.getMinimum(), -36.0);
        // Unity to clip widens the range to -36 dB and sets the clip gain to minus the input trim,
        // -3 dB.
        EXPECT_NEAR (plain (ids::clipperDrive), -3.0f, 1e-3) << "the input trim now sets the clip gain";
        EXPECT_NEAR (panel->clipGainKnob.getValue(), -3.0, 1e-3);

        if (stateReplaced)
            ++processor->stateGeneration;

        GestureRecorder recorder (parameter (ids::clipperDrive));
        setFromHost (ids::unityToClip, 0.0f);
        EXPECT_EQ (panel->clipGainKnob.getMinimum(), 0.0);
        // Turning unity to clip off restores the earlier 6 dB in one gesture write, unless the
        // state generation changed, in which case -3 dB stays and nothing is written.
        EXPECT_NEAR (plain (ids::clipperDrive), stateReplaced ? -3.0f : 6.0f, 1e-3);
        EXPECT_EQ (recorder.changes, stateReplaced ? 0 : 1);
        EXPECT_TRUE (recorder.allChangesInsideGestures());
    }
}

TEST_F (MicLinePanelTest, HelpTextsCoverEveryControl)
{
    HelpTextMap map;
    panel->registerHelpTexts (map);
    // Twelve entries, one for each control listed below.
    EXPECT_EQ (map.size(), 12u);

    for (const auto* control : std::initializer_list<const juce::Component*> {
             &panel->micInButton, &panel->lineInButton, &panel->driveKnob, &panel->clipGainKnob,
             &panel->practicalButton, &panel->accurateButton, &panel->impedanceKnob, &panel->analogExpansionKnob,
             &panel->autoInputButton, &panel->autoOutputButton, &panel->hpfKnob, &panel->lpfKnob })
        EXPECT_NE (findHelpText (map, control), nullptr) << control->getName();
}
