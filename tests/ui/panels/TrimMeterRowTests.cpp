/*
 * Tests a trim and meter row built on a real processor: its layout at the base size, the Unity
 * button's cycle through three switch parameters and its colours and text, the Unity > Clip
 * coupling, meter smoothing and readout text, the trim knob bindings, help texts and painting. The
 * fixture drives everything through the processor's parameters and meter state, as a host or the
 * audio thread would, and then reads the row back. Some tests call the row's update methods and
 * timer callback directly, while others run the message loop so the row's own listeners and timer
 * can act.
 */
#include "tests/support/MessageLoop.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "tests/ui/panels/PanelPictures.h"

#include "ui/controls/PanelDrawing.h"
#include "ui/panels/TrimMeterRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using controltest::GestureRecorder;
using klv2850::TrimMeterRow;

namespace
{
/** The row on a real processor, at the editor's base size. */
struct TrimRowFixture : ::testing::Test
{
    // Sizing to 1100 by 80 in the constructor gives every test the base-size layout; the painting
    // test resizes the row itself through its frame.
    TrimRowFixture() { row.setSize (1100, 80); }

    // A switch counts as on when its normalised value is above one half, so 1.0 reads as on and
    // 0.0 as off.
    bool on (const char* id) { return fixture.parameter (id).getValue() > 0.5f; }

    /** Sets a switch as the host would (automation, on the message thread). */
    void setSwitch (const char* id, bool value)
    {
        // The write is wrapped in its own gesture, so it looks like host automation and leaves no
        // unfinished gesture behind.
        auto& p = fixture.parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (value ? 1.0f : 0.0f);
        p.endChangeGesture();
    }

    /** Puts levels into a meter as the audio thread does, given as the readings in dB they make. */
    static void setLevels (klv2850::LevelMeterState& meter, float rmsLeft, float rmsRight, float peakLeft,
                           float peakRight)
    {
        // The readings are given in dB and turned into the raw values the meter holds.
        const float rms[2] = { rmsLeft, rmsRight }, peak[2] = { peakLeft, peakRight };

        for (size_t c = 0; c < 2; ++c)
        {
            // Mean square is stored so that a reading of 10·log10(2·meanSquare) gives back the dB
            // asked for; for example, -20 dB stores 0.01 / 2 = 0.005.
            meter.shownMeanSquare[c] = std::pow (10.0, rms[c] / 10.0) / 2.0;
            // Peaks are linear amplitudes; for example, -6 dB stores about 0.501.
            meter.shownPeak[c] = std::pow (10.0f, peak[c] / 20.0f);
        }
    }

    // Member order matters: the fixture is built first, the processor reference points into it,
    // and the row is constructed last from that processor.
    controltest::ProcessorFixture fixture;
    klv2850::VantrelProcessor& processor = fixture.processor;
    TrimMeterRow row { processor };
};

float inf() { return std::numeric_limits<float>::infinity(); }
float nan() { return std::numeric_limits<float>::quiet_NaN(); }
} // namespace

TEST_F (TrimRowFixture, LayoutAtTheBaseSize)
{
    EXPECT_EQ (row.inputTrimKnob.getBounds(), juce::Rectangle<int> (22, 5, 68, 68));
    EXPECT_EQ (row.outputTrimKnob.getBounds(), juce::Rectangle<int> (1010, 5, 68, 68));
    EXPECT_EQ (row.inLabel.getBounds(), juce::Rectangle<int> (98, 20, 36, 18));
    EXPECT_EQ (row.outLabel.getBounds(), juce::Rectangle<int> (966, 20, 36, 18));
    EXPECT_EQ (row.inReadout.getBounds(), juce::Rectangle<int> (90, 40, 52, 16));
    EXPECT_EQ (row.outReadout.getBounds(), juce::Rectangle<int> (958, 40, 52, 16));

    const auto unity = row.unityButton.getBounds();
    const auto clip = row.unityToClipButton.getBounds();
    EXPECT_EQ (unity.getY(), 9);
    EXPECT_EQ (clip.getY(), 43);
    EXPECT_EQ (unity.getHeight(), 28);
    // The clip button has the Unity button's x, width and height and sits only lower, at y 43
    // instead of 9.
    EXPECT_EQ (clip.withY (9), unity);
    // The Unity button is centred in the 1100 px row.
    EXPECT_EQ (unity.getX(), (1100 - unity.getWidth()) / 2);

    // The buttons hold their longest text, "Ref Cal (-36.0)", with room to spare.
    const auto font = row.getLookAndFeel().getTextButtonFont (row.unityButton, 28);
    EXPECT_GT ((float) unity.getWidth(), font.getStringWidthFloat ("Ref Cal (-36.0)"));

    // Each meter fills the gap from its readout side to 22 px short of the centred button, so its
    // width shrinks as the button widens.
    EXPECT_EQ (row.inputMeterView.getBounds(), juce::Rectangle<int> (138, 8, unity.getX() - 22 - 138, 64));
    EXPECT_EQ (row.outputMeterView.getBounds(),
               juce::Rectangle<int> (unity.getRight() + 22, 8, 962 - unity.getRight() - 22, 64));
}

TEST_F (TrimRowFixture, UnityCycleStepsThroughOffUnityAndCalibration)
{
    struct Case
    {
        bool unity, refCal, toClip; ///< before
        int direction;
        bool unityAfter, refCalAfter, toClipAfter;
        const char* text;
    };
    // Each case sets all three switches, cycles once in the given direction, and checks the
    // switches, the text and the lit state; with unity and refCal both on, the row treats the
    // state as calibration.
    const Case cases[] = {
        { false, false, true, +1, true, false, true, "Unity" },     // off -> unity, Unity > Clip kept
        { true, false, true, +1, false, true, true, "Ref Cal" },    // unity -> calibration
        { false, true, true, +1, false, false, false, "Unity" },    // calibration -> off clears Unity > Clip
        { true, true, false, +1, false, false, false, "Unity" },    // both on reads as calibration
        { false, false, false, -1, false, true, false, "Ref Cal" }, // backwards from off: calibration
        { true, true, true, -1, true, false, true, "Unity" },       // calibration -> unity
        { true, false, true, -1, false, false, false, "Unity" },    // unity -> off
    };

    for (const auto& c : cases)
    {
        setSwitch ("unityGain", c.unity);
        setSwitch ("refCal", c.refCal);
        setSwitch ("unityToClip", c.toClip);

        // The recorders are created after the switches are set, so they only see the writes that
        // cycleUnityMode makes.
        GestureRecorder unityRecorder (fixture.parameter ("unityGain")), refCalRecorder (fixture.parameter ("refCal")),
            toClipRecorder (fixture.parameter ("unityToClip"));
        row.cycleUnityMode (c.direction);

        SCOPED_TRACE (juce::String ("from unity ") + (c.unity ? "on" : "off") + ", refCal " + (c.refCal ? "on" : "off")
                      + ", direction " + juce::String (c.direction));
        EXPECT_EQ (on ("unityGain"), c.unityAfter);
        EXPECT_EQ (on ("refCal"), c.refCalAfter);
        EXPECT_EQ (on ("unityToClip"), c.toClipAfter);
        EXPECT_EQ (row.unityButton.getButtonText(), c.text);
        // The button is lit whenever either mode is on.
        EXPECT_EQ (row.unityButton.getToggleState(), c.unityAfter || c.refCalAfter);
        EXPECT_TRUE (unityRecorder.allChangesInsideGestures());
        EXPECT_TRUE (refCalRecorder.allChangesInsideGestures());
        EXPECT_TRUE (toClipRecorder.allChangesInsideGestures());
    }
}

TEST_F (TrimRowFixture, UnityButtonColoursFollowTheMode)
{
    const auto onColour = [this] { return row.unityButton.findColour (juce::TextButton::buttonOnColourId); };
    const auto textOnColour = [this] { return row.unityButton.findColour (juce::TextButton::textColourOnId); };

    setSwitch ("unityGain", true);
    EXPECT_EQ (onColour(), juce::Colour (0xfff6d516));
    EXPECT_EQ (textOnColour(), juce::Colour (0xff0f0f0f));

    // With both switches on, the calibration colours replace the unity ones.
    setSwitch ("refCal", true); // the parameter callback refreshes the button
    EXPECT_EQ (onColour(), juce::Colour (0xffda2c35));
    EXPECT_EQ (textOnColour(), juce::Colour (0xfff0f0f0));
    EXPECT_TRUE (row.unityButton.getToggleState());
}

TEST_F (TrimRowFixture, CalibrationOffsetIsShownAndFollowedByTheTimer)
{
    setSwitch ("refCal", true);

    // Offsets smaller than 0.05 dB show plain "Ref Cal"; larger ones are shown signed, to one
    // decimal place, in parentheses.
    const std::pair<float, const char*> cases[] = { { 0.04f, "Ref Cal" },
                                                    { -3.2f, "Ref Cal (-3.2)" },
                                                    { 0.5f, "Ref Cal (+0.5)" },
                                                    { -36.0f, "Ref Cal (-36.0)" } };

    for (const auto& [offset, text] : cases)
    {
        processor.chain.refCalInDb = offset;
        row.timerCallback();
        EXPECT_EQ (row.unityButton.getButtonText(), text) << offset;
    }

    // A change below 0.05 dB waits; one of 0.05 dB or more shows on the next tick.
    processor.chain.refCalInDb = -36.03f;
    row.timerCallback();
    EXPECT_EQ (row.unityButton.getButtonText(), "Ref Cal (-36.0)");
    processor.chain.refCalInDb = 2.5f;
    // No direct callback here: the text can only change once the row's timer runs inside the
    // message loop.
    EXPECT_TRUE (testsupport::runMessagesUntil ([this] { return row.unityButton.getButtonText() == "Ref Cal (+2.5)"; }))
        << "the row's own 30 Hz timer shows it";
}

TEST_F (TrimRowFixture, UnityToClipClickSwitchesUnityGainOn)
{
    setSwitch ("unityGain", false);
    controltest::DesktopHost host (row, { 0, 0, 1100, 80 }, { 1100, 100 });
    GestureRecorder unityRecorder (fixture.parameter ("unityGain"));
    GestureRecorder toClipRecorder (fixture.parameter ("unityToClip"));

    const auto centre = row.unityToClipButton.getBounds().getCentre().toFloat();
    host.click (centre);
    EXPECT_TRUE (on ("unityToClip"));
    EXPECT_TRUE (on ("unityGain"));
    EXPECT_TRUE (row.unityButton.getToggleState());
    // The switch moves inside its gesture; unity gain follows in one write without a gesture of its own.
    EXPECT_TRUE (toClipRecorder.allChangesInsideGestures());
    // Unity gain is written exactly once and gets no begin or end of its own.
    EXPECT_EQ (unityRecorder.changes, 1);
    EXPECT_EQ (unityRecorder.begins, 0);
    EXPECT_EQ (unityRecorder.ends, 0);

    // Switching it off leaves unity gain alone.
    host.advance (500);
    host.click (centre);
    EXPECT_FALSE (on ("unityToClip"));
    EXPECT_TRUE (on ("unityGain"));

    // A keyboard or accessibility press is the user's click too.
    setSwitch ("unityGain", false);
    // triggerClick delivers its click through the message queue, so the loop has to run before the
    // switches are read.
    row.unityToClipButton.triggerClick();
    controltest::runMessages();
    EXPECT_TRUE (on ("unityToClip"));
    EXPECT_TRUE (on ("unityGain"));
}

// Switching Unity > Clip on from outside must move only the button. This is checked three ways: as
// host automation, from another thread, and by a state restore.
TEST_F (TrimRowFixture, UnityToClipSwitchedFromOutsideKeepsTheLoadedUnityGain)
{
    // A preset, undo, automation or restore that switches it on must not overwrite "unityGain".
    setSwitch ("unityGain", false);
    setSwitch ("unityToClip", true);
    EXPECT_TRUE (row.unityToClipButton.getToggleState());
    EXPECT_FALSE (on ("unityGain"));

    setSwitch ("unityToClip", false);
    // The write comes from a separate thread, as audio-thread automation would. The thread is
    // joined first, so the write has finished before messages run.
    std::thread automation ([this] { fixture.parameter ("unityToClip").setValueNotifyingHost (1.0f); });
    automation.join();
    controltest::runMessages(); // the attachment follows on the message thread
    EXPECT_TRUE (row.unityToClipButton.getToggleState());
    EXPECT_FALSE (on ("unityGain"));

    juce::MemoryBlock stored;
    processor.getStateInformation (stored);
    setSwitch ("unityToClip", false);
    processor.setStateInformation (stored.getData(), (int) stored.getSize());
    controltest::runMessages();
    EXPECT_TRUE (row.unityToClipButton.getToggleState());
    EXPECT_TRUE (on ("unityToClip"));
    EXPECT_FALSE (on ("unityGain"));
}

TEST_F (TrimRowFixture, RightClickOnUnityCyclesBackwards)
{
    controltest::DesktopHost host (row, { 0, 0, 1100, 80 }, { 1100, 100 });
    // A right click steps backward, which from the starting state lands on calibration.
    host.click (row.unityButton.getBounds().getCentre().toFloat(), {}, true);
    EXPECT_TRUE (on ("refCal"));
    EXPECT_FALSE (on ("unityGain"));
    // Only the first seven characters are compared, because the text can carry an offset suffix.
    EXPECT_EQ (row.unityButton.getButtonText().substring (0, 7), "Ref Cal");
}

TEST_F (TrimRowFixture, RmsReadoutsSmoothAndPeakReadoutsJump)
{
    setLevels (processor.chain.meters().inputMeter(), -20.0f, -30.0f, -6.0f, -3.0f);
    setLevels (processor.chain.meters().outputMeter(), -80.0f, -80.0f, -80.0f, -80.0f);

    // RMS: 91.7 % of the remaining distance per editor tick.
    row.updateMeters();
    // The target is the louder channel, -20 dB rather than -30 dB. Starting from -80, the first
    // tick gives -80 + 60 × 0.917 = -24.98.
    EXPECT_NEAR (row.smoothedInRms, -80.0f + 60.0f * 0.917f, 1.0e-4f);
    row.updateMeters();
    // The second tick leaves 60 × 0.083² ≈ 0.41 dB to go, so the value is about -20.41 and the
    // readout shows "-20.4".
    EXPECT_NEAR (row.smoothedInRms, -20.0f - 60.0f * 0.083f * 0.083f, 1.0e-3f);
    row.updateReadouts();
    EXPECT_EQ (row.inReadout.getText(), "-20.4");
    EXPECT_EQ (row.outReadout.getText(), "-80.0");

    // Peak: the louder channel at once.
    row.setPeakMode (true);
    row.updateReadouts();
    // In peak mode the readout takes the louder peak at once: -3 dB beats -6 dB.
    EXPECT_EQ (row.inReadout.getText(), "-3.0");
    EXPECT_TRUE (row.inputMeterView.peakMode);
    EXPECT_TRUE (row.outputMeterView.peakMode);

    setLevels (processor.chain.meters().inputMeter(), -20.0f, -30.0f, 30.0f, nan());
    row.updateReadouts();
    // The NaN channel does not win, and the +30 dB peak is shown at the +24.0 limit.
    EXPECT_EQ (row.inReadout.getText(), "+24.0");
}

TEST_F (TrimRowFixture, ABadMeterReadingDoesNotStickInTheRmsReadout)
{
    for (const float bad : { nan(), -inf() })
    {
        row.smoothedInRms = -20.0f;
        setLevels (processor.chain.meters().inputMeter(), bad, bad, bad, bad);
        row.updateMeters();
        row.updateReadouts();
        EXPECT_TRUE (std::isfinite (row.smoothedInRms));
        // A bad reading is smoothed as if it were the -80 floor: -20 + (-80 + 20) × 0.917 ≈
        // -75.02, which shows as "-75.0" and not as NaN.
        EXPECT_EQ (row.inReadout.getText(), "-75.0");

        setLevels (processor.chain.meters().inputMeter(), -12.0f, -12.0f, -12.0f, -12.0f);
        // Ten ticks leave 63 × 0.083¹⁰ dB, which is far below the readout's 0.1 dB step.
        for (int tick = 0; tick < 10; ++tick)
            row.updateMeters();
        row.updateReadouts();
        EXPECT_EQ (row.inReadout.getText(), "-12.0");
    }
}

TEST (TrimMeterRowText, TrimKnobTextAndMeterReadouts)
{
    // Trims that round to zero show "0.0 dB" with no sign, so -0.04 gives no "-0.0". Positive
    // values get a "+".
    const std::pair<double, const char*> trims[] = { { 0.04, "0.0 dB" },
                                                     { -0.04, "0.0 dB" },
                                                     { 0.3, "+0.3 dB" },
                                                     { -6.0, "-6.0 dB" },
                                                     { 12.0, "+12.0 dB" } };
    for (const auto& [db, text] : trims)
        EXPECT_EQ (klv2850::formatTrimDb (db), text) << db;

    // Meter readouts have no unit. They are clamped to the range -80.0 to +24.0, and both -inf and
    // NaN fall to the -80.0 floor.
    const std::pair<float, const char*> readouts[] = { { -79.95f, "-80.0" }, { -79.9f, "-79.9" }, { 0.0f, "0.0" },
                                                       { 1.5f, "+1.5" },     { 30.0f, "+24.0" },  { -inf(), "-80.0" },
                                                       { nan(), "-80.0" } };
    for (const auto& [db, text] : readouts)
        EXPECT_EQ (klv2850::formatMeterDb (db), text) << db;
}

TEST_F (TrimRowFixture, TrimKnobsAreBoundAndShowTheirValueText)
{
    auto& inputTrim = fixture.parameter ("inputTrim");
    // The host sets -6 dB through the parameter's normalised range, and the knob follows in dB.
    inputTrim.setValueNotifyingHost (inputTrim.convertTo0to1 (-6.0f));
    EXPECT_DOUBLE_EQ (row.inputTrimKnob.getValue(), -6.0);
    EXPECT_EQ (row.inputTrimKnob.getTextFromValue (row.inputTrimKnob.getValue()), "-6.0 dB");

    // The synchronous notification makes the knob's write reach the parameter before it is read
    // back.
    row.outputTrimKnob.setValue (3.0, juce::sendNotificationSync);
    auto& outputTrim = fixture.parameter ("outputTrim");
    EXPECT_NEAR (outputTrim.convertFrom0to1 (outputTrim.getValue()), 3.0f, 1.0e-4f);

    // A double click returns the parameter's default, converted into the knob's dB range.
    EXPECT_EQ (row.inputTrimKnob.getDoubleClickReturnValue(), inputTrim.convertFrom0to1 (inputTrim.getDefaultValue()));
    EXPECT_TRUE (row.inputTrimKnob.getProperties()["externalScale"]);
}

TEST_F (TrimRowFixture, RegistersItsHelpTexts)
{
    klv2850::HelpTextMap map;
    row.registerHelpTexts (map);
    // There are exactly four entries, one for each control checked below against the shared help
    // table by id.
    EXPECT_EQ (map.size(), 4u);

    for (const auto& [control, id] : { std::pair<juce::Component*, const char*> { &row.inputTrimKnob, "inputTrim" },
                                       { &row.outputTrimKnob, "outputTrim" },
                                       { &row.unityButton, "unityGain" },
                                       { &row.unityToClipButton, "unityToClip" } })
        EXPECT_EQ (*klv2850::findHelpText (map, control), *klv2850::getHelpTexts().find (id)) << id;
}

// The row painted at the smallest, the base and the largest editor width, with levels on the meters and each
// Unity mode; the pictures are written when VANTREL_GALLERY_DIR is set. Each meter must show lit segments.
TEST_F (TrimRowFixture, PaintsAtEveryEditorWidth)
{
    setLevels (processor.chain.meters().inputMeter(), -12.0f, -20.0f, -4.0f, -9.0f);
    setLevels (processor.chain.meters().outputMeter(), -3.0f, -33.0f, 2.0f, -30.0f);
    // A calibration offset is set so that the calibration mode paints a button text with a suffix.
    processor.chain.refCalInDb = -12.5f;

    for (const int width : { 825, 1100, 2200 })
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            // Mode 0 has every switch off, mode 1 is unity with Unity > Clip, and mode 2 is
            // calibration shown with peak meters.
            setSwitch ("unityGain", mode == 1);
            setSwitch ("refCal", mode == 2);
            setSwitch ("unityToClip", mode == 1);
            // Input trim is set to normalised values of 0.2, 0.5 and 0.8 across the three modes.
            fixture.parameter ("inputTrim").setValueNotifyingHost (0.3f * (float) mode + 0.2f);

            paneltest::PanelFrame frame (row, width, 80);
            row.setPeakMode (mode == 2);
            row.updateMeters();
            row.updateReadouts();
            const auto picture = frame.picture();
            frame.writeWhenAsked ("trim-row-" + juce::String (width) + "-mode" + juce::String (mode));

            for (auto* meter : { &row.inputMeterView, &row.outputMeterView })
            {
                const auto area = meter->getBounds();
                int bright = 0;
                // Every pixel of the meter is counted if its perceived brightness is above one
                // half; at least 21 must be lit for the meter to pass.
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                        bright += picture.getPixelAt (x, y).getPerceivedBrightness() > 0.5f ? 1 : 0;
                EXPECT_GT (bright, 20) << "width " << width;
            }
        }
    }
}
