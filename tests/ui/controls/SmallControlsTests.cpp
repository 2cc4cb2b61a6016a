/*
 * Tests four small controls, each hosted by DesktopHost, which sends them synthetic presses, drags
 * and clicks. host.advance(1000) before a click spaces it in time from the click before, so the
 * two are not paired as a double-click. The animated controls have timerCallback called directly,
 * tick by tick. Their private animation state is read through the TestAccess helpers, so no real
 * timer runs.
 */
#include "tests/ui/controls/ControlAnimationAccess.h"
#include "tests/ui/controls/ControlTestSupport.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/UiEvents.h"
#include "ui/controls/ClickComboBox.h"
#include "ui/controls/CycleButton.h"
#include "ui/controls/FlashButton.h"
#include "ui/controls/SlideToggle.h"

#include <gtest/gtest.h>

using controltest::DesktopHost;
using namespace klv2850;

namespace
{
// Paints the component and all its children into a new transparent image of its own size, for
// pixel comparisons.
juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

} // namespace

// Each segment is width / segments wide, and a boundary point belongs to the right-hand segment.
// With 101 pixels and 2 segments the split is at 50.5, so 50 gives 0 and 50.6 gives 1. With 90
// pixels and 3 segments, 29.9 gives 0 and 30.0 gives 1.
TEST (SlideToggle, PressesReportTheSegmentUnderThePointer)
{
    struct Case
    {
        int segments, width;
        float x;
        int expected;
    };
    const Case cases[] = { { 2, 101, 0.0f, 0 },   { 2, 101, 50.0f, 0 }, { 2, 101, 50.6f, 1 },
                           { 2, 101, 100.0f, 1 }, { 2, 100, 99.0f, 1 }, { 3, 90, 29.9f, 0 },
                           { 3, 90, 30.0f, 1 },   { 3, 90, 89.0f, 2 },  { 4, 120, 95.0f, 3 } };

    for (const auto& c : cases)
    {
        SlideToggle toggle;
        toggle.segmentCount = c.segments;
        int reported = -1;
        toggle.onSegmentClicked = [&reported] (int i) { reported = i; };
        // The host is created after the callback is set, so the click is already routed to it.
        DesktopHost host (toggle, { 10, 10, c.width, 24 });
        host.click ({ c.x, 12.0f });
        EXPECT_EQ (reported, c.expected) << c.segments << " segments, " << c.width << " wide, at " << c.x;
        EXPECT_EQ (toggle.getIndex(), 0) << "the toggle leaves moving to its owner";
    }
}

// The visuallyDisabled property and setEnabled(false) must draw the same picture. Only the real
// disable stops presses.
TEST (SlideToggle, DisabledIgnoresPressesWhileDimmedStillReports)
{
    SlideToggle toggle;
    int toggles = 0;
    toggle.onToggle = [&toggles] { ++toggles; };
    DesktopHost host (toggle, { 10, 10, 100, 24 });

    host.click ({ 70.0f, 12.0f });
    // The press at x = 70 is reported through onToggle, because onSegmentClicked is not set.
    EXPECT_EQ (toggles, 1) << "onToggle runs when no segment callback is set";

    const auto normal = render (toggle);
    toggle.getProperties().set ("visuallyDisabled", true);
    host.advance (1000);
    host.click ({ 70.0f, 12.0f });
    EXPECT_EQ (toggles, 2);
    const auto dimmed = render (toggle);

    toggle.getProperties().remove ("visuallyDisabled");
    toggle.setEnabled (false);
    host.advance (1000);
    host.click ({ 70.0f, 12.0f });
    EXPECT_EQ (toggles, 2);
    const auto disabled = render (toggle);

    EXPECT_FALSE (testsupport::samePixels (normal, dimmed));
    EXPECT_TRUE (testsupport::samePixels (dimmed, disabled)) << "both drawn at 30 %";
}

// Each tick moves the thumb 28 % of the distance still left. Worked: 0.28, then 0.4816, then about
// 0.627, so the thumb first passes the 0.5 midpoint on tick 3. There the label swaps to the new
// segment.
TEST (SlideToggle, ThumbGlidesAndBlendsItsColour)
{
    SlideToggle toggle;
    toggle.setSize (100, 24);
    toggle.setIndex (1, true);
    EXPECT_TRUE (SlideToggleTestAccess::isAnimating (toggle));

    int ticks = 0;
    auto labelSwappedAt = -1;
    // The loop stops at 100 ticks, so an animation that never settles fails the count check
    // instead of hanging the test.
    while (SlideToggleTestAccess::isAnimating (toggle) && ticks < 100)
    {
        const auto before = SlideToggleTestAccess::thumbPosition (toggle);
        toggle.timerCallback();
        ++ticks;
        if (before < 0.5f && SlideToggleTestAccess::thumbPosition (toggle) >= 0.5f)
            labelSwappedAt = ticks;
    }
    EXPECT_EQ (ticks, 18) << "17 steps of 28 %, then a snap";
    EXPECT_EQ (SlideToggleTestAccess::thumbPosition (toggle), 1.0f);
    EXPECT_EQ (labelSwappedAt, 3);

    const auto& c = toggle.segmentColours;
    // A fractional thumb position blends the colours of the two segments on either side of it, in
    // proportion to the fraction.
    EXPECT_EQ (toggle.getThumbColourAt (0.0f), c[0]);
    EXPECT_EQ (toggle.getThumbColourAt (0.5f), c[0].interpolatedWith (c[1], 0.5f));
    EXPECT_EQ (toggle.getThumbColourAt (1.0f), c[1]);

    // segmentColours must hold at least four colours for the four-segment blends below.
    toggle.segmentCount = 4;
    EXPECT_EQ (toggle.getThumbColourAt (2.5f), c[2].interpolatedWith (c[3], 0.5f));
    EXPECT_EQ (toggle.getThumbColourAt (1.5f), c[1].interpolatedWith (c[2], 0.5f));

    // Immediate moves jump; indices are clamped to the segments; the same index changes nothing.
    toggle.setIndex (9, false);
    EXPECT_EQ (toggle.getIndex(), 3);
    EXPECT_EQ (SlideToggleTestAccess::thumbPosition (toggle), 3.0f);
    EXPECT_FALSE (SlideToggleTestAccess::isAnimating (toggle));
    toggle.setIndex (-2, false);
    EXPECT_EQ (toggle.getIndex(), 0);
    // Index 0 is already the current index, so asking for an animated move there starts no
    // animation.
    toggle.setIndex (0, true);
    EXPECT_FALSE (SlideToggleTestAccess::isAnimating (toggle));
}

// Only the right button or ctrl makes the step −1. Shift and alt keep it +1.
TEST (CycleButton, RightAndCtrlClicksStepBackwards)
{
    struct Case
    {
        juce::ModifierKeys keys;
        bool rightButton;
        int expected;
    };
    const Case cases[] = { { {}, false, 1 },
                           { {}, true, -1 },
                           { juce::ModifierKeys::ctrlModifier, false, -1 },
                           { juce::ModifierKeys::shiftModifier, false, 1 },
                           { juce::ModifierKeys::altModifier, false, 1 } };

    for (const auto& c : cases)
    {
        CycleButton button ("2x");
        int direction = 0, clicks = 0;
        button.onCycle = [&direction] (int d) { direction = d; };
        // onClick adds 100 if onCycle has not yet set a direction. The expected count of 1
        // therefore also proves that onCycle runs before onClick.
        button.onClick = [&clicks, &direction] { clicks += direction != 0 ? 1 : 100; };
        DesktopHost host (button, { 10, 10, 60, 24 });
        host.click ({ 30.0f, 12.0f }, c.keys, c.rightButton);
        EXPECT_EQ (direction, c.expected) << "modifiers " << c.keys.getRawFlags() << ", right " << c.rightButton;
        EXPECT_EQ (clicks, 1) << "the click callback still runs, after the cycle";
    }
}

TEST (FlashButton, FlashesOnClickAndFadesInTwentyTicks)
{
    FlashButton button ("Copy A>B");
    button.setWantsKeyboardFocus (false); // the framework's look draws a focused button more saturated
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    DesktopHost host (button, { 10, 10, 90, 26 });
    const auto quiet = render (button);

    host.click ({ 45.0f, 13.0f });
    EXPECT_EQ (clicks, 1);
    // A click sets the flash level to 1, and the flash makes the picture differ from the quiet
    // one.
    EXPECT_EQ (FlashButtonTestAccess::flashLevel (button), 1.0f);
    EXPECT_FALSE (testsupport::samePixels (quiet, render (button)));

    for (int tick = 0; tick < 10; ++tick)
        button.timerCallback();
    // Ten ticks take the level from 1 to 0.5, so each tick lowers it by 0.05.
    EXPECT_NEAR (FlashButtonTestAccess::flashLevel (button), 0.5f, 1.0e-4f);

    host.advance (1000);
    host.click ({ 45.0f, 13.0f });
    EXPECT_EQ (FlashButtonTestAccess::flashLevel (button), 1.0f) << "a click during a flash restarts it";

    int ticks = 0;
    while (FlashButtonTestAccess::flashLevel (button) > 0.0f && ticks < 100)
    {
        button.timerCallback();
        ++ticks;
    }
    // A full flash from 1 to 0 takes 20 ticks at 0.05 a tick.
    EXPECT_EQ (ticks, 20);
    button.timerCallback(); // a late tick leaves it at rest
    EXPECT_EQ (FlashButtonTestAccess::flashLevel (button), 0.0f);
    button.setState (juce::Button::buttonNormal); // the pointer still rests on it
    EXPECT_TRUE (testsupport::samePixels (quiet, render (button)));
}

// ClickComboBox turns a press, and showPopup, into a call to onPress whenever onPress is set.
// Without onPress it behaves as a plain combo box.
TEST (ClickComboBox, PressRunsTheOwnersMenuInsteadOfThePopup)
{
    ClickComboBox box;
    box.addItem ("Factory Default", 1);
    int presses = 0;
    box.onPress = [&presses] { ++presses; };
    DesktopHost host (box, { 10, 10, 200, 26 });

    host.click ({ 60.0f, 13.0f });
    // A mouse press reaches onPress through the message loop, so the test waits for it. showPopup
    // below calls it at once.
    testsupport::runMessagesUntil ([&presses] { return presses == 1; });
    EXPECT_EQ (presses, 1);
    EXPECT_FALSE (box.isPopupActive());

    box.showPopup(); // the keyboard's way to open it
    EXPECT_EQ (presses, 2);
    EXPECT_FALSE (box.isPopupActive());

    box.setEnabled (false);
    host.advance (1000);
    host.click ({ 60.0f, 13.0f });
    EXPECT_EQ (presses, 2) << "a disabled box stays shut";

    box.setEnabled (true);
    box.onPress = nullptr;
    host.advance (1000);
    host.click ({ 60.0f, 13.0f });
    testsupport::runMessagesUntil ([&box] { return box.isPopupActive(); });
    EXPECT_TRUE (box.isPopupActive()) << "without a callback it is a plain combo box";
    // Closing the popup and every active menu, then running messages, keeps the open popup from
    // outliving the box at the end of the test.
    box.hidePopup();
    juce::PopupMenu::dismissAllActiveMenus();
    controltest::runMessages (50);
}
