/*
 * Drives one DragValue bound to the real processor's lecfFreq through a desktop window and checks
 * how it behaves. The tests cover how drags map to values, when a double-click resets, how the
 * value editor opens, commits or cancels, what late dismissals do, the secondary press that flips
 * a mute flag, and how it paints when off, dimmed or disabled. Each test gets a fresh fixture. The
 * fixture's recorder and per-case recorders check that every change made by the control lies
 * inside a host gesture. Clicks are spaced with host.advance so that separate cases are not joined
 * into double-clicks.
 */
#include "tests/ui/controls/ControlTestSupport.h"

#include "ui/controls/DragValue.h"

#include <gtest/gtest.h>

using controltest::DesktopHost;
using controltest::GestureRecorder;
using klv2850::DragValue;

namespace
{
/** The low-end-cut control as the bottom bar makes it, on a real processor's "lecfFreq" (0..10, default 0),
    in a window and watched by a parameter listener. */
struct DragValueFixture : ::testing::Test
{
    DragValueFixture()
    {
        // A secondary press flips the processor's lecfMuted flag, which the mute test reads back.
        control.onSecondaryClick = [this]
        { fixture.processor.muteFlags.lecfMuted.exchange (! fixture.processor.muteFlags.lecfMuted.load()); };
    }

    /** Sets the value as the host would, then forgets it was heard. */
    void setLecf (float value)
    {
        // convertTo0to1 maps plain units into 0..1, so 6.0 becomes 0.6. The recorder is then
        // cleared so this host-side change is not counted against the control.
        lecf.setValueNotifyingHost (lecf.convertTo0to1 (value));
        recorder.clear();
    }
    float lecfValue() const { return lecf.convertFrom0to1 (lecf.getValue()); }

    // The label and value areas act differently on a double-click (reset against editor), so tests
    // press at the centre of one or the other.
    juce::Point<float> labelPoint() const { return control.getLabelArea().getCentre().toFloat(); }
    juce::Point<float> valuePoint() const { return control.getValueArea().getCentre().toFloat(); }

    // Each event advances the clock by 10 ms, well inside the 400 ms window, so the framework
    // reports the second release as a double-click.
    void doubleClick (juce::Point<float> at)
    {
        host.click (at);
        host.click (at);
    }

    // The processor is declared first so lecf can bind to it. The recorder is declared last, so it
    // is destroyed first and removes its listener while the parameter still exists.
    controltest::ProcessorFixture fixture;
    juce::RangedAudioParameter& lecf = fixture.parameter ("lecfFreq");
    DragValue control { lecf, "LECF", juce::Colour (0xff4caf50), 1 };
    DesktopHost host { control, { 20, 20, 84, 26 } };
    GestureRecorder recorder { lecf };
};
} // namespace

// 200 px covers the whole 0..10 range. Right +100 px means +0.5, so 2 becomes 7. A larger dy of
// 100 px down means -0.5, so 7 becomes 2. A move of +2 px gives +0.01 of the range, so 5 becomes
// 5.1.
TEST_F (DragValueFixture, DragFollowsTheLongerAxisAt200PixelsPerRange)
{
    struct Case
    {
        float dx, dy; ///< pointer movement on screen (y grows downwards)
        float startValue, expectedValue;
    };
    const Case cases[] = {
        { 100.0f, -30.0f, 2.0f, 7.0f }, // right and up: +0.5 of the range
        { 30.0f, 100.0f, 7.0f, 2.0f },  // down wins: -0.5
        { -40.0f, 10.0f, 5.0f, 3.0f },  // left: -0.2
        { 0.0f, -300.0f, 5.0f, 10.0f }, // clamped at the top
        { -500.0f, 0.0f, 5.0f, 0.0f },  // and at the bottom
        { 2.0f, -1.0f, 5.0f, 5.1f },    // small moves count too
    };

    for (const auto& c : cases)
    {
        setLecf (c.startValue);
        // Made after setLecf, this recorder hears only the drag of this case.
        GestureRecorder gestures (lecf);
        const auto start = labelPoint();
        host.press (start);
        // The move comes in two steps, but the final value depends only on the total offset from
        // the press.
        host.dragTo (start + juce::Point<float> (c.dx * 0.5f, c.dy * 0.5f));
        host.dragTo (start + juce::Point<float> (c.dx, c.dy));
        host.release (start + juce::Point<float> (c.dx, c.dy));
        // A second of quiet stops the next case's press from pairing with this release as a
        // double-click.
        host.advance (1000);

        EXPECT_NEAR (lecfValue(), c.expectedValue, 1.0e-4f) << "drag " << c.dx << ", " << c.dy;
        EXPECT_TRUE (gestures.allChangesInsideGestures());
        EXPECT_EQ (gestures.begins, 1);
    }
}

// The framework reports a double-click after the second release; the reset still gets its own gesture and the
// movement of the first press decides.
TEST_F (DragValueFixture, DoubleClickOnTheLabelReturnsToTheDefaultUnlessTheFirstPressDragged)
{
    setLecf (6.0f);
    doubleClick (labelPoint());
    EXPECT_FLOAT_EQ (lecf.getValue(), lecf.getDefaultValue());
    EXPECT_TRUE (recorder.allChangesInsideGestures());
    EXPECT_EQ (recorder.begins, 3) << "two presses and the reset";

    host.advance (1000);
    setLecf (6.0f);
    const auto start = labelPoint();
    host.press (start);
    // 20 px up is 0.1 of the range, +1, so 6 becomes the 7 checked below.
    host.dragTo (start + juce::Point<float> (0.0f, -20.0f));
    host.release (start + juce::Point<float> (0.0f, -20.0f));
    host.click (start); // quickly, where the drag began: the framework sees a double-click
    EXPECT_NEAR (lecfValue(), 7.0f, 1.0e-4f) << "the dragged value stays";
    EXPECT_TRUE (recorder.allChangesInsideGestures());

    // On the value half the same sequence still opens the editor.
    host.advance (1000);
    const auto onValue = valuePoint();
    host.press (onValue);
    host.dragTo (onValue + juce::Point<float> (0.0f, -20.0f));
    host.release (onValue + juce::Point<float> (0.0f, -20.0f));
    host.click (onValue);
    EXPECT_NE (control.getValueEditor(), nullptr);
}

// Escape and blank input keep 3.5. 42 is clamped to the top, 10. "off" gives 0. A press or a focus
// change elsewhere commits.
TEST_F (DragValueFixture, ValueEditorShowsTheValueAndCommitsOrCancelsAsTheKeysSay)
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
        { Close::returnKey, "7.25", 7.25f },    { Close::escapeKey, "7.25", 3.5f },
        { Close::pressElsewhere, "1.5", 1.5f }, { Close::focusElsewhere, "9", 9.0f },
        { Close::returnKey, "   ", 3.5f },      { Close::returnKey, "42", 10.0f },
        { Close::returnKey, "off", 0.0f },
    };

    // The other component has to accept focus, or grabKeyboardFocus in the focus case would leave
    // focus in the editor.
    host.getOther().setWantsKeyboardFocus (true);

    for (const auto& c : cases)
    {
        setLecf (3.5f);
        host.advance (1000);
        doubleClick (valuePoint());
        auto* editor = control.getValueEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getText(), "3.5");
        // The text "3.5" is three characters long, so a highlighted length of 3 means the whole
        // text is selected.
        EXPECT_EQ (editor->getHighlightedRegion().getLength(), 3) << "all text selected";
        EXPECT_TRUE (editor->hasKeyboardFocus (false));

        GestureRecorder gestures (lecf);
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
        // Commit and dismissal are posted, so messages must run before the outcome is checked.
        controltest::runMessages();

        EXPECT_EQ (control.getValueEditor(), nullptr) << "typed " << c.typed;
        EXPECT_NEAR (lecfValue(), c.expected, 1.0e-4f) << "typed " << c.typed;
        EXPECT_TRUE (gestures.allChangesInsideGestures()) << "typed " << c.typed;
    }
}

TEST_F (DragValueFixture, PressInsideTheEditorKeepsItOpen)
{
    setLecf (3.5f);
    doubleClick (valuePoint());
    ASSERT_NE (control.getValueEditor(), nullptr);

    const auto editorArea = control.getValueEditorArea();
    // The editor reaches 10 px past the right of the value area and is centred on the control's
    // height.
    EXPECT_EQ (editorArea.getRight(), control.getValueArea().getRight() + 10);
    EXPECT_EQ (editorArea.getCentreY(), control.getHeight() / 2);

    host.advance (1000);
    // A click just inside the editor must not count as a press elsewhere.
    host.click (editorArea.getCentre().toFloat() - juce::Point<float> (2.0f, 0.0f));
    controltest::runMessages();
    EXPECT_NE (control.getValueEditor(), nullptr);

    control.closeValueEditor (false);
}

TEST_F (DragValueFixture, DismissalArrivingAfterTheEditorClosedDoesNothing)
{
    setLecf (3.5f);
    doubleClick (valuePoint());
    ASSERT_NE (control.getValueEditor(), nullptr);
    control.getValueEditor()->setText ("8");

    host.advance (1000);
    host.clickElsewhere();            // posts the commit
    control.closeValueEditor (false); // but Escape came first
    doubleClick (valuePoint());       // and a new editor is open when the message arrives
    controltest::runMessages();

    EXPECT_NE (control.getValueEditor(), nullptr) << "the new editor stays open";
    // The late commit of "8" neither changes the value nor closes the newer editor.
    EXPECT_NEAR (lecfValue(), 3.5f, 1.0e-4f);
    control.closeValueEditor (false);
}

TEST_F (DragValueFixture, SecondaryPressFlipsTheMuteEvenWhileDisabledAndNeverMovesTheValue)
{
    setLecf (4.0f);
    auto& muted = fixture.processor.muteFlags.lecfMuted;
    control.setEnabled (false);

    // The right button and ctrl with the left button both count as secondary presses.
    host.click (labelPoint(), {}, true);
    EXPECT_TRUE (muted.load()) << "right button";
    host.advance (1000);
    host.click (labelPoint(), juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (muted.load()) << "ctrl click";

    // Disabled: a plain press, drag or double-click does nothing.
    host.advance (1000);
    host.press (labelPoint());
    host.dragTo (labelPoint() + juce::Point<float> (50.0f, 0.0f));
    host.release (labelPoint() + juce::Point<float> (50.0f, 0.0f));
    doubleClick (labelPoint());

    // Enabled: a right-button drag or a quick pair of secondary presses is no drag and no reset.
    control.setEnabled (true);
    host.advance (1000);
    host.press (labelPoint(), {}, true);
    host.dragTo (labelPoint() + juce::Point<float> (50.0f, 0.0f));
    host.release (labelPoint() + juce::Point<float> (50.0f, 0.0f));
    host.advance (1000);
    host.click (labelPoint(), {}, true);
    host.click (labelPoint(), {}, true);

    // The recorder was cleared by setLecf before any of these presses, so zero begins and zero
    // changes cover the whole test.
    EXPECT_NEAR (lecfValue(), 4.0f, 1.0e-4f);
    EXPECT_EQ (recorder.begins, 0);
    EXPECT_EQ (recorder.changes, 0);
    EXPECT_EQ (control.getValueEditor(), nullptr);
}

TEST_F (DragValueFixture, ShowsOffAtZeroAndAVeilWhenDimmed)
{
    // The control is painted alone into a transparent image of its own size.
    const auto render = [this]
    {
        juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
        juce::Graphics g (image);
        control.paintEntireComponent (g, false);
        return image;
    };
    // The bar's tint shows in the box's lower band, left of the share and not right of it.
    const auto tintAt = [] (const juce::Image& image, float share)
    { return image.getPixelAt (juce::roundToInt (share * (float) image.getWidth()), image.getHeight() - 4); };

    setLecf (0.0f);
    const auto off = render();
    setLecf (5.0f);
    const auto half = render();

    EXPECT_EQ (tintAt (off, 0.25f), tintAt (off, 0.75f)) << "no bar at zero";
    EXPECT_NE (tintAt (half, 0.25f), tintAt (half, 0.75f)) << "a bar over half the width";
    EXPECT_EQ (tintAt (half, 0.75f), tintAt (off, 0.75f));

    control.getProperties().set ("visuallyDisabled", true);
    const auto dimmed = render();
    control.getProperties().remove ("visuallyDisabled");
    control.setEnabled (false);
    const auto disabled = render();
    control.setEnabled (true);

    const auto bright = half.getPixelAt (10, half.getHeight() - 4);
    const auto veiled = dimmed.getPixelAt (10, dimmed.getHeight() - 4);
    // The veil leaves about 45% of the green, within 2 levels. The loop then requires dimmed and
    // disabled to match pixel for pixel.
    EXPECT_NEAR (veiled.getGreen(), 0.45f * bright.getGreen(), 2.0f);
    for (int y = 0; y < dimmed.getHeight(); ++y)
        for (int x = 0; x < dimmed.getWidth(); ++x)
            ASSERT_EQ (dimmed.getPixelAt (x, y), disabled.getPixelAt (x, y)) << "at " << x << ", " << y;

    // Dimmed but enabled: dragging still works.
    const auto start = labelPoint();
    control.getProperties().set ("visuallyDisabled", true);
    host.press (start);
    host.dragTo (start + juce::Point<float> (40.0f, 0.0f));
    host.release (start + juce::Point<float> (40.0f, 0.0f));
    // 40 px right is 0.2 of the range, +2, so 5 becomes 7 even while dimmed.
    EXPECT_NEAR (lecfValue(), 7.0f, 1.0e-4f);
}
