/*
 * Covers KnobComponent's input handling and its drawing. KnobFixture binds a knob to a processor's
 * inputTrim parameter through a SliderAttachment, hosts it in a DesktopHost, and watches the
 * parameter with a GestureRecorder. The recorder counts gesture begins and value changes, and
 * tells whether every change came inside a gesture. The fixture tests drive the knob with the
 * pointer, a held drag, or the value editor, and check the parameter afterwards. The KnobLook
 * tests paint standalone knobs and call the scale-mark, bounds and double-click-default helpers
 * directly.
 */
#include "tests/ui/controls/ControlTestSupport.h"

#include "ui/controls/knob/DoubleClickDefault.h"
#include "ui/controls/knob/KnobComponent.h"
#include "ui/controls/knob/KnobDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using controltest::DesktopHost;
using controltest::GestureRecorder;
using klv2850::KnobColour;
using klv2850::KnobComponent;

namespace
{
/** A normal knob bound to a real processor's "inputTrim" (-36..36 dB, default 0) the way the panels bind it,
    in a window and watched by a parameter listener. */
struct KnobFixture : ::testing::Test
{
    // gtest builds a fresh fixture for each test, so the mute flag and the recorder start clean
    // each time.
    KnobFixture()
    {
        knob.colourIndex = KnobColour::grey;
        // With externalScale set, the knob leaves its scale marks to the panel.
        knob.getProperties().set ("externalScale", true);
        // The double-click and alt-click return value is set from the parameter's own default,
        // which for inputTrim is 0 dB.
        klv2850::setDoubleClickDefault (knob, fixture.processor.parameters, "inputTrim");
        // A secondary click only flips the processor's drive mute flag. The tests below check that
        // it never touches the value.
        knob.onSecondaryClick = [this] { muted.exchange (! muted.load()); };
    }

    /** Sets the trim as host automation would, then forgets it was heard. */
    void setTrim (float dB)
    {
        // The parameter takes a normalised value, so the dB value is converted first. Clearing the
        // recorder makes later counts reflect only what the knob does.
        trim.setValueNotifyingHost (trim.convertTo0to1 (dB));
        recorder.clear();
    }
    float trimValue() const { return trim.convertFrom0to1 (trim.getValue()); }

    // Both points are in knob coordinates. The value-text point at y = 60 lies inside the editor
    // area, which starts at 54.64.
    juce::Point<float> onKnob() const { return { 34.0f, 30.0f }; }
    juce::Point<float> onValueText() const { return { 34.0f, 60.0f }; }

    void doubleClick (juce::Point<float> at)
    {
        host.click (at);
        host.click (at);
    }

    // Members are built in the order they are declared here. The processor comes before the
    // parameter reference, the knob before the attachment and the host that use it, and the
    // parameter before the recorder.
    controltest::ProcessorFixture fixture;
    juce::RangedAudioParameter& trim = fixture.parameter ("inputTrim");
    std::atomic<bool>& muted = fixture.processor.muteFlags.driveMuted;
    KnobComponent knob { 0 };
    juce::AudioProcessorValueTreeState::SliderAttachment attachment { fixture.processor.parameters, "inputTrim", knob };
    DesktopHost host { knob, { 20, 20, 68, 68 } };
    GestureRecorder recorder { trim };
};
} // namespace

// The framework's own rules: 250 pixels of right-plus-up movement sweep the range; a wheel unit moves 15 %.
TEST_F (KnobFixture, DragAndWheelMoveTheValueInsideGestures)
{
    struct Case
    {
        float dx, dy;
        float start, expected;
    };
    // 250 pixels cover the 72 dB range, with right and up both counting as positive. 25 right plus
    // 25 up is 50 pixels, and 50 / 250 × 72 = 14.4 dB. Equal right and down movements cancel out.
    // 400 pixels up would be 115 dB, so the value clamps at +36.
    const Case drags[] = { { 25.0f, -25.0f, 0.0f, 14.4f },
                           { -50.0f, 0.0f, 0.0f, -14.4f },
                           { 30.0f, 30.0f, 6.0f, 6.0f },
                           { 0.0f, -400.0f, 0.0f, 36.0f } };

    for (const auto& c : drags)
    {
        setTrim (c.start);
        host.advance (1000);
        host.press (onKnob());
        host.dragTo (onKnob() + juce::Point<float> (c.dx, c.dy));
        host.release (onKnob() + juce::Point<float> (c.dx, c.dy));
        EXPECT_NEAR (trimValue(), c.expected, 0.011f) << "drag " << c.dx << ", " << c.dy;
        EXPECT_TRUE (recorder.allChangesInsideGestures());
        // Each drag, from press to release, opens exactly one gesture.
        EXPECT_EQ (recorder.begins, 1);
    }

    setTrim (0.0f);
    host.advance (1000);
    // Worked: 0.1 × 15 % × 72 dB = 1.08 dB. The next wheel of −0.2 then moves it 2.16 dB down, to
    // −1.08.
    host.wheel (onKnob(), 0.1f);
    EXPECT_NEAR (trimValue(), 1.08f, 0.011f);
    host.wheel (onKnob(), -0.2f);
    EXPECT_NEAR (trimValue(), -1.08f, 0.011f);
    EXPECT_TRUE (recorder.allChangesInsideGestures());
    // Each wheel move opens its own gesture, so two moves mean two begins.
    EXPECT_EQ (recorder.begins, 2);
}

TEST_F (KnobFixture, DoubleClickAndAltClickReturnToTheDefaultUnlessTheFirstPressDragged)
{
    setTrim (12.0f);
    // The fixture set the default to 0 dB, so a double-click brings 12 back to 0 inside a gesture.
    doubleClick (onKnob());
    EXPECT_FLOAT_EQ (trimValue(), 0.0f);
    EXPECT_TRUE (recorder.allChangesInsideGestures());

    setTrim (12.0f);
    host.advance (1000);
    host.click (onKnob(), juce::ModifierKeys::altModifier);
    EXPECT_FLOAT_EQ (trimValue(), 0.0f) << "alt-click";
    EXPECT_TRUE (recorder.allChangesInsideGestures());

    setTrim (0.0f);
    host.advance (1000);
    host.press (onKnob());
    host.dragTo (onKnob() + juce::Point<float> (0.0f, -25.0f));
    host.release (onKnob() + juce::Point<float> (0.0f, -25.0f));
    // The first press of this pair dragged the value 25 pixels up, to 7.2 dB, so the second click
    // must not reset it.
    host.click (onKnob()); // quickly, where the drag began: the framework sees a double-click
    EXPECT_NEAR (trimValue(), 7.2f, 0.011f) << "the dragged value stays";
    EXPECT_TRUE (recorder.allChangesInsideGestures());
}

TEST_F (KnobFixture, SecondaryPressFlipsTheMuteEvenWhileDisabledAndNeverMovesTheValue)
{
    setTrim (6.0f);
    // A disabled knob still handles secondary presses.
    knob.setEnabled (false);
    host.click (onKnob(), {}, true);
    EXPECT_TRUE (muted.load()) << "right button on a disabled knob";
    host.advance (1000);
    // A ctrl-click counts as a secondary press too, and flips the mute back.
    host.click (onKnob(), juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (muted.load()) << "ctrl click";

    knob.setEnabled (true);
    host.advance (1000);
    // A secondary press with a drag flips the mute once and leaves the value where it was.
    host.press (onKnob(), {}, true);
    host.dragTo (onKnob() + juce::Point<float> (40.0f, -40.0f));
    host.release (onKnob() + juce::Point<float> (40.0f, -40.0f));
    EXPECT_TRUE (muted.load());

    // Two quick secondary presses toggle twice; they are no double-click reset.
    host.advance (1000);
    host.click (onKnob(), {}, true);
    host.click (onKnob(), {}, true);

    // No change reached the parameter and no gesture began, so secondary presses never move the
    // value.
    EXPECT_FLOAT_EQ (trimValue(), 6.0f);
    EXPECT_EQ (recorder.begins, 0);
    EXPECT_EQ (recorder.changes, 0);
}

// While the user holds the knob, a change that arrives with notification (automation through the attachment)
// is undone at once; after release the next change shows.
TEST_F (KnobFixture, HeldKnobKeepsTheUsersValueAgainstAutomation)
{
    setTrim (0.0f);
    host.press (onKnob());
    host.dragTo (onKnob() + juce::Point<float> (25.0f, -25.0f));
    // A 50-pixel drag gives 14.4 dB, as in the drag test.
    ASSERT_NEAR (knob.getValue(), 14.4, 0.011);

    trim.setValueNotifyingHost (trim.convertTo0to1 (-20.0f));
    EXPECT_NEAR (knob.getValue(), 14.4, 0.011) << "held: the automation is undone on the knob";

    knob.setValue (-3.0, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (knob.getValue(), -3.0) << "a quiet change is not seen";
    // The dragged value is put back before release, so releasing leaves the knob at 14.4 dB.
    knob.setValue (14.4, juce::dontSendNotification);

    host.release (onKnob() + juce::Point<float> (25.0f, -25.0f));
    trim.setValueNotifyingHost (trim.convertTo0to1 (-20.0f));
    EXPECT_NEAR (knob.getValue(), -20.0, 0.011) << "released: the automation shows";
}

TEST_F (KnobFixture, ValueEditorOpensOverTheValueTextAndCommitsInsideAGesture)
{
    enum class Close
    {
        returnKey,
        escapeKey,
        pressElsewhere,
        focusElsewhere
    };
    struct Case
    {
        Close close;
        const char* typed;
        float expected;
    };
    const Case cases[] = {
        { Close::returnKey, "12.346", 12.35f },   // snapped to the interval
        { Close::returnKey, "+50", 36.0f },       // clamped to the range
        { Close::escapeKey, "12", 3.5f },         //
        { Close::pressElsewhere, "-7.5", -7.5f }, //
        { Close::focusElsewhere, "1", 1.0f },     //
        { Close::returnKey, "  ", 3.5f },         // blank changes nothing
    };

    // Below the knob where the panel writes the value, clipped to the knob's bounds.
    const auto area = knob.getValueEditorArea();
    EXPECT_FLOAT_EQ (area.getX(), 0.0f);
    // Worked: 34 + 0.385 × 64 − 4 = 54.64. The area runs from there to the knob's bottom edge at
    // 68, across the full width.
    EXPECT_NEAR (area.getY(), 34.0f + 0.385f * 64.0f - 4.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (area.getWidth(), 68.0f);
    EXPECT_NEAR (area.getBottom(), 68.0f, 1.0e-4f);
    // The other component must accept focus for the focusElsewhere case to move focus away from
    // the editor.
    host.getOther().setWantsKeyboardFocus (true);

    for (const auto& c : cases)
    {
        setTrim (3.5f);
        host.advance (1000);
        doubleClick (onValueText());
        auto* editor = knob.getValueEditor();
        ASSERT_NE (editor, nullptr);
        // A selection of length 4 covers all of "3.50", so typing replaces the whole value.
        EXPECT_EQ (editor->getText(), "3.50") << "the value's text without its unit";
        EXPECT_EQ (editor->getHighlightedRegion().getLength(), 4);
        EXPECT_FLOAT_EQ (trimValue(), 3.5f) << "the double-click on the text did not reset";

        editor->setText (c.typed);
        switch (c.close)
        {
            case Close::returnKey:
                editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                break;
            case Close::escapeKey:
                editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                break;
            case Close::pressElsewhere:
                host.clickElsewhere();
                break;
            case Close::focusElsewhere:
                host.getOther().grabKeyboardFocus();
                break;
        }
        // The editor may finish closing and committing through the message loop, so messages are
        // run before it is checked.
        controltest::runMessages();

        EXPECT_EQ (knob.getValueEditor(), nullptr);
        // Return, a press elsewhere and a focus change all commit the typed value. Escape and a
        // blank text leave 3.5. 12.346 lands on 12.35 and +50 on the 36 dB maximum.
        EXPECT_NEAR (trimValue(), c.expected, 1.0e-3f) << "typed " << c.typed;
        EXPECT_TRUE (recorder.allChangesInsideGestures()) << "typed " << c.typed;
    }

    // Only the number's characters are offered: a text without them opens empty.
    knob.textFromValueFunction = [] (double) { return juce::String ("Lo"); };
    knob.openValueEditor();
    ASSERT_NE (knob.getValueEditor(), nullptr);
    EXPECT_TRUE (knob.getValueEditor()->getText().isEmpty());
    // The editor is closed with an empty text, so the value stays unchanged.
    knob.closeValueEditor (true);
    EXPECT_FLOAT_EQ (trimValue(), 3.5f);

    // A panel's own reader that finds no number leaves the value alone.
    for (const double unreadable :
         { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        // A value reader that returns NaN or infinity is ignored, and the knob keeps a finite
        // value.
        knob.valueFromTextFunction = [unreadable] (const juce::String&) { return unreadable; };
        knob.openValueEditor();
        ASSERT_NE (knob.getValueEditor(), nullptr);
        knob.getValueEditor()->setText ("1e999");
        knob.closeValueEditor (true);
        EXPECT_FLOAT_EQ (trimValue(), 3.5f);
        EXPECT_TRUE (std::isfinite (knob.getValue()));
    }
}

TEST (KnobLook, BodyIsOpaqueWithOrWithoutItsOwnScale)
{
    for (const auto ownScale : { false, true })
    {
        KnobComponent knob (0);
        knob.colourIndex = KnobColour::pink;
        knob.getProperties().set ("externalScale", ! ownScale);
        knob.setBounds (0, 0, 72, 72);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.3);

        // The image is an RGB image filled with blue. Any part of the knob that let the background
        // through would show that blue instead of the knob image's own colour.
        juce::Image image (juce::Image::RGB, 72, 72, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::blue);
        knob.paintEntireComponent (g, false);
        // The pixel is compared with a fixed point in frame 0 of filmstrip 4, so a change to the
        // filmstrip's images means updating this point.
        EXPECT_EQ (image.getPixelAt (36, 30).getBlue(),
                   klv2850::KnobImages::getFilmstrip (4).expandFrameIntoScratch (0).getPixelAt (192, 150).getBlue())
            << "no background shows through the knob, own scale " << ownScale;
    }
}

TEST (KnobLook, DisabledAndDimmedKnobsLookTheSame)
{
    const auto render = [] (bool enabled, bool dimmed)
    {
        KnobComponent knob (0);
        knob.colourIndex = KnobColour::red;
        knob.getProperties().set ("visuallyDisabled", dimmed);
        knob.setEnabled (enabled);
        knob.setBounds (0, 0, 72, 72);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.6);
        juce::Image image (juce::Image::ARGB, 72, 72, true);
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
        return image;
    };

    const auto normal = render (true, false), disabled = render (false, false), dimmed = render (true, true);
    // Disabling must at least halve the red channel at the knob's centre. The corner pixel must
    // stay untouched.
    EXPECT_LT (disabled.getPixelAt (36, 36).getRed(), normal.getPixelAt (36, 36).getRed() / 2 + 2);
    EXPECT_EQ (disabled.getPixelAt (1, 1), normal.getPixelAt (1, 1)) << "the veil stays inside the knob";

    // ASSERT stops at the first differing pixel instead of reporting thousands of failures.
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ (disabled.getPixelAt (x, y), dimmed.getPixelAt (x, y)) << "at " << x << ", " << y;
}

TEST (KnobLook, ScaleMarksCountAndLightUp)
{
    namespace Drawing = klv2850::KnobDrawing;
    // scaleMarkCount gives 13 marks for 0 or 1 when the flag is off and 9 for 0 when it is on.
    // Other counts, such as 2 and 7, are used as given.
    EXPECT_EQ (Drawing::scaleMarkCount (0, false), 13);
    EXPECT_EQ (Drawing::scaleMarkCount (1, false), 13);
    EXPECT_EQ (Drawing::scaleMarkCount (0, true), 9);
    EXPECT_EQ (Drawing::scaleMarkCount (2, true), 2);
    EXPECT_EQ (Drawing::scaleMarkCount (7, false), 7);

    struct Case
    {
        int n;
        float p;
        int lit; ///< the lit mark, -1 for none
    };
    // The mark nearest to p × (n − 1) lights up, and an exact tie lights none. For 5 marks, 0.375
    // gives 1.5, so no mark is lit, while 0.38 gives 1.52 and lights mark 2. For 13 marks, 0.54
    // gives 6.48 and lights mark 6.
    const Case cases[] = { { 2, 0.0f, 0 },   { 2, 1.0f, 1 },    { 2, 0.5f, -1 }, { 13, 0.5f, 6 },
                           { 13, 0.54f, 6 }, { 5, 0.375f, -1 }, { 5, 0.38f, 2 }, { 9, 0.999f, 8 } };

    for (const auto& c : cases)
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ (Drawing::isScaleMarkActive (i, c.n, c.p), i == c.lit)
                << c.n << " marks at " << c.p << ", mark " << i;
}

TEST (KnobLook, KnobBoundsLeaveRoomForTheTextBox)
{
    struct Case
    {
        juce::Slider::TextEntryBoxPosition position;
        int boxHeight;
        juce::Rectangle<float> area, expected;
    };
    // The knob area loses the text box's height at the top or bottom and is inset 2 pixels. A 68 ×
    // 90 area gives 64 × 64, not 64 × 66. Sizes never go below zero: 3 × 10 gives 0 × 0 at (2, 2),
    // and 30 × 10 with the box above gives 26 × 0 at (2, 24).
    const Case cases[] = {
        { juce::Slider::NoTextBox, 0, { 10, 10, 68, 68 }, { 12, 12, 64, 64 } },
        { juce::Slider::TextBoxBelow, 20, { 0, 0, 68, 90 }, { 2, 2, 64, 64 } },
        { juce::Slider::TextBoxAbove, 20, { 0, 0, 68, 90 }, { 2, 24, 64, 64 } },
        { juce::Slider::TextBoxBelow, 20, { 0, 0, 3, 10 }, { 2, 2, 0, 0 } },
        { juce::Slider::TextBoxAbove, 20, { 0, 0, 30, 10 }, { 2, 24, 26, 0 } },
    };

    for (const auto& c : cases)
    {
        KnobComponent knob (0);
        knob.setTextBoxStyle (c.position, true, 60, c.boxHeight);
        EXPECT_EQ (klv2850::getKnobBounds (knob, c.area), c.expected) << c.area.toString();
    }
}

TEST (KnobLook, DoubleClickDefaultComesFromTheParameter)
{
    controltest::ProcessorFixture fixture;
    struct Case
    {
        const char* id;
        bool enabled;
        double value;
    };
    const Case cases[] = { { "inputTrim", true, 0.0 },
                           { "lmfFreq", true, 1000.0 },
                           { "lpfStep", true, 24000.0 },
                           { "noSuchParameter", false, 0.0 } };

    for (const auto& c : cases)
    {
        juce::Slider slider;
        // An id with no matching parameter leaves double-click return off instead of failing.
        klv2850::setDoubleClickDefault (slider, fixture.processor.parameters, c.id);
        EXPECT_EQ (slider.isDoubleClickReturnEnabled(), c.enabled) << c.id;
        if (c.enabled)
        {
            // The tolerance is relative to the expected value. For the 0 dB default it is zero, so
            // that case must match exactly.
            EXPECT_NEAR (slider.getDoubleClickReturnValue(), c.value, c.value * 1.0e-5) << c.id;
        }
    }
}
