// The options menu in a window on the desktop, driven through the window's peer like real input: the
// press that opens it, presses inside and outside its chain, keyboard focus moving through submenus and
// focus leaving the chain.

#include "tests/support/DesktopLock.h"
#include "tests/ui/menus/OptionsMenuTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace menutest;

/** Opens the menu on a press, like the preset box. */
class Opener : public juce::Component
{
public:
    std::function<void()> onPress;
    void mouseDown (const juce::MouseEvent&) override
    {
        if (onPress)
            onPress();
    }
};

class FocusTarget : public juce::Component
{
public:
    FocusTarget() { setWantsKeyboardFocus (true); }
};

class OptionsMenuDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept clear of the screen's centre, where the display's pointer rests, so no real pointer
        // movement reaches the menus.
        window.setBounds (0, 0, 560, 420);
        window.addAndMakeVisible (opener);
        opener.setBounds (10, 10, 120, 30);
        window.addAndMakeVisible (elsewhere);
        elsewhere.setBounds (400, 380, 100, 30);
        window.addChildComponent (menu);

        menu.setTypeface (playTypeface());
        menu.setItems (
            { item (MenuItem::toggle, "Loud"),
              subMenu ("Size", { item (MenuItem::radio, "Small", true, 2), item (MenuItem::radio, "Large", false, 2) }),
              action ("About") });
        opener.onPress = [this] { menu.showAt (10, 44, window.getWidth(), window.getHeight()); };

        window.addToDesktop (0);
        window.setVisible (true);

        // The display maps the window in its own time; until then nothing in it can take the keyboard focus.
        ASSERT_TRUE (pumpUntil (
            [this]
            {
                elsewhere.grabKeyboardFocus();
                return elsewhere.hasKeyboardFocus (false);
            }));
    }

    void TearDown() override
    {
        if (buttonHeld)
            mouseTo (lastPosition, false);

        menu.dismiss();
        window.removeFromDesktop();
        pump (20);
    }

    /** Moves the window's pointer to (x, y), with the left button held or not. */
    void mouseTo (juce::Point<float> position, bool held)
    {
        lastTime = juce::jmax (lastTime + 1, juce::Time::currentTimeMillis());
        lastPosition = position;
        buttonHeld = held;
        window.getPeer()->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, position,
            held ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, lastTime);
    }

    void clickAt (float x, float y)
    {
        mouseTo ({ x, y }, false);
        mouseTo ({ x, y }, true);
        mouseTo ({ x, y }, false);
    }

    void openWithPress()
    {
        clickAt (70, 25);
        ASSERT_TRUE (deliverPosted());
    }

    /** Sends a key to whichever component has the keyboard focus. */
    bool key (int keyCode)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && focused->keyPressed (juce::KeyPress (keyCode));
    }

    bool chainHasFocus() const
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused == &menu || menu.isInSubMenuChain (focused);
    }

    // Held from before the window exists until after it is gone.
    testsupport::ScopedDesktopLock desktopLock;

    Backdrop window;
    Opener opener;
    FocusTarget elsewhere;
    OptionsMenu menu;

    juce::int64 lastTime = 0;
    juce::Point<float> lastPosition;
    bool buttonHeld = false;
};

// Menu rows in window coordinates (menu at 10, 44, scale 1): Loud 48..74, Size 74..100, About 100..126.
constexpr float kRowLoud = 61.0f, kRowSize = 87.0f;

TEST_F (OptionsMenuDesktopTest, OpeningPressIsIgnoredAndALaterPressOutsideCloses)
{
    openWithPress();
    ASSERT_TRUE (menu.isVisible());
    EXPECT_TRUE (menu.hasKeyboardFocus (false));
    ASSERT_TRUE (deliverPosted());
    EXPECT_TRUE (menu.isVisible()) << "the press that opened the menu must not close it";

    clickAt (20, kRowLoud);
    ASSERT_TRUE (deliverPosted());
    EXPECT_TRUE (menu.isVisible()) << "a press inside the menu keeps it";
    EXPECT_TRUE (menu.getItems()[0].ticked);

    clickAt (300, 300);
    ASSERT_TRUE (deliverPosted());
    EXPECT_FALSE (menu.isVisible());

    // Shown again, the listener is back and again lets the opening press through.
    openWithPress();
    EXPECT_TRUE (menu.isVisible());
    clickAt (450, 395);
    ASSERT_TRUE (deliverPosted());
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (OptionsMenuDesktopTest, PressesInAnOpenSubMenuKeepTheChain)
{
    openWithPress();
    mouseTo ({ 20, kRowSize }, false);
    auto* child = menu.getChildMenu();
    ASSERT_TRUE (child != nullptr && child->isVisible());
    ASSERT_EQ (child->getBounds().getPosition(), juce::Point<int> (190, 70));

    mouseTo ({ 200, kRowSize }, false);
    clickAt (200, 70 + rowCentre (1));
    ASSERT_TRUE (deliverPosted());
    EXPECT_TRUE (menu.isVisible());
    EXPECT_TRUE (child->isVisible());
    EXPECT_TRUE (child->getItems()[1].ticked);
    EXPECT_TRUE (menu.getItems()[1].subItems[1].ticked);

    clickAt (300, 300);
    ASSERT_TRUE (deliverPosted());
    EXPECT_FALSE (menu.isVisible());
    EXPECT_FALSE (child->isVisible());
}

TEST_F (OptionsMenuDesktopTest, FocusLeavingTheMenuClosesIt)
{
    openWithPress();
    ASSERT_TRUE (menu.hasKeyboardFocus (false));

    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (elsewhere.hasKeyboardFocus (false));
    EXPECT_TRUE (menu.isVisible()) << "closing waits for the posted check";
    ASSERT_TRUE (deliverPosted());
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (OptionsMenuDesktopTest, KeyboardFocusFollowsTheSubMenuAndBack)
{
    openWithPress();
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::downKey);
    ASSERT_EQ (menu.getHoveredIndex(), 1);

    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    auto* child = menu.getChildMenu();
    ASSERT_TRUE (child != nullptr && child->isVisible());
    EXPECT_TRUE (child->hasKeyboardFocus (false));
    ASSERT_TRUE (deliverPosted());
    EXPECT_TRUE (menu.isVisible()) << "focus moving into the submenu keeps the menu open";

    key (juce::KeyPress::downKey);
    key (juce::KeyPress::returnKey);
    EXPECT_TRUE (child->getItems()[1].ticked);
    EXPECT_TRUE (menu.getItems()[1].subItems[1].ticked);

    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_TRUE (menu.hasKeyboardFocus (false));
    EXPECT_FALSE (child->isVisible());
    ASSERT_TRUE (deliverPosted());
    EXPECT_TRUE (menu.isVisible());

    key (juce::KeyPress::rightKey);
    ASSERT_TRUE (child->hasKeyboardFocus (false));
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (child->isVisible());
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (OptionsMenuDesktopTest, FocusMovingWithinTheChainKeepsItAndLeavingItClosesAll)
{
    openWithPress();
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::rightKey);
    auto* child = menu.getChildMenu();
    ASSERT_TRUE (child != nullptr && child->hasKeyboardFocus (false));

    // A press on the submenu's own entry takes the focus back to the menu; the submenu stays.
    mouseTo ({ 20, kRowSize }, false);
    clickAt (20, kRowSize);
    ASSERT_TRUE (deliverPosted());
    EXPECT_TRUE (chainHasFocus());
    EXPECT_TRUE (menu.isVisible());
    EXPECT_TRUE (child->isVisible());

    // Hovering away from the submenu while it holds the focus hands the focus back to the menu.
    mouseTo ({ 200, 70 + rowCentre (0) }, false);
    clickAt (200, 70 + rowCentre (0));
    ASSERT_TRUE (child->hasKeyboardFocus (false));
    mouseTo ({ 20, kRowLoud }, false);
    EXPECT_FALSE (child->isVisible());
    EXPECT_TRUE (menu.hasKeyboardFocus (false));
    ASSERT_TRUE (deliverPosted());
    EXPECT_TRUE (menu.isVisible());

    // Focus leaving a focused submenu closes the whole chain, not the submenu alone.
    mouseTo ({ 20, kRowSize }, false);
    mouseTo ({ 200, 70 + rowCentre (0) }, false);
    clickAt (200, 70 + rowCentre (0));
    ASSERT_TRUE (child->hasKeyboardFocus (false));
    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (deliverPosted());
    EXPECT_FALSE (child->isVisible());
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (OptionsMenuDesktopTest, PendingClosingsOfADestroyedMenuDoNothing)
{
    auto owned = std::make_unique<OptionsMenu>();
    window.addChildComponent (*owned);
    owned->setItems ({ action ("One") });
    owned->showAt (200, 200, 560, 420);
    ASSERT_TRUE (owned->hasKeyboardFocus (false));

    clickAt (20, 400);             // posts a closing for the press outside
    elsewhere.grabKeyboardFocus(); // and one for the focus loss
    owned.reset();
    ASSERT_TRUE (deliverPosted());
    SUCCEED();
}

} // namespace
