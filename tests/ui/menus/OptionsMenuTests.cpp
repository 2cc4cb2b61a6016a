// The options menu inside a parent component that is not on the desktop: geometry, the entries of every
// kind under the mouse and the keyboard, submenus and their marks, the wheel and the poll for presses in
// other windows. Events are delivered by direct calls.

#include "tests/ui/menus/OptionsMenuTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace menutest;

// Fixture with one menu inside an 800 x 600 parent that is never put on the desktop. Tests reach
// the menu through direct calls and the menutest helpers, and each test starts from a fresh parent
// and menu.
class OptionsMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parent's width is the right edge that show passes to showAt. The default maxBottom
        // of 600 matches its height.
        parent.setSize (800, 600);
        // Added hidden. showAt makes the menu visible, and the submenu tests expect the child
        // menus to join this same parent.
        parent.addChildComponent (menu);
        // The same typeface that menuFont measures with, so the expected label widths agree with
        // what the menu measures.
        menu.setTypeface (playTypeface());
    }

    // Defaults place the top-left corner at 100, 50, well inside the parent. The scroll tests pass
    // maxBottom 300 so the 30-entry list has to scroll.
    void show (int x = 100, int y = 50, int maxBottom = 600) { menu.showAt (x, y, parent.getWidth(), maxBottom); }

    // The menu's text font at a scale: 14 pixels high at scale 1 and 21 at scale 1.5. Label widths
    // are measured with it.
    juce::Font menuFont (float scale) const { return juce::Font (playTypeface()).withHeight (14.0f * scale); }

    Backdrop parent;
    OptionsMenu menu;
};

// Builds count plain action entries labelled "Entry 1" to "Entry count". With 30 of them the
// height at scale 1 is 8 + 30 * 26 = 788.
std::vector<MenuItem> actions (int count)
{
    std::vector<MenuItem> list;

    for (int i = 0; i < count; ++i)
        list.push_back (action ("Entry " + juce::String (i + 1)));

    return list;
}

//==============================================================================
TEST_F (OptionsMenuTest, HeightCountsEntriesAndSeparatorsAndRoundsHalvesToEven)
{
    struct Case
    {
        float scale;
        int entries, separators, expected;
    };

    // Each entry adds 26, each separator 9 and the margins 8, all times scale, with the sum
    // rounded half to even. For example, 0.75 with one entry and one separator gives (8 + 26 + 9)
    // * 0.75 = 32.25, so 32; 0.75 with one entry gives 25.5, so 26.
    const Case cases[] = {
        { 1.0f, 0, 0, 8 },   { 0.75f, 0, 0, 6 },  { 1.5f, 0, 0, 12 },
        { 1.0f, 3, 2, 104 }, { 1.5f, 3, 2, 156 }, { 0.75f, 1, 1, 32 }, // 32.25
        { 0.75f, 3, 0, 64 },                                           // 64.5 rounds to the even neighbour
        { 0.75f, 1, 0, 26 },                                           // 25.5
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty menu, so entries from the previous case don't add to the
        // height.
        menu.clearItems();
        menu.scale = c.scale;

        for (int i = 0; i < c.entries; ++i)
            menu.addItem (action ("Entry"));

        for (int i = 0; i < c.separators; ++i)
            menu.addSeparator();

        EXPECT_EQ (menu.getMenuHeight(), c.expected)
            << "scale " << c.scale << ", " << c.entries << " entries, " << c.separators << " separators";
    }
}

TEST_F (OptionsMenuTest, FixedAndEmptyWidthsScaleAndRoundHalvesToEven)
{
    struct Case
    {
        float minimumWidth, scale;
        int expected;
    };

    // A minimumWidth of 0 means the 180-pixel default. Either way the width is scaled and rounded
    // half to even: 130 * 0.75 = 97.5 becomes 98, while 150 * 0.75 = 112.5 becomes 112.
    const Case cases[] = {
        { 0.0f, 1.0f, 180 },    { 0.0f, 0.75f, 135 },  { 0.0f, 1.5f, 270 },
        { 196.0f, 1.0f, 196 },  { 130.0f, 0.75f, 98 }, // 97.5
        { 150.0f, 0.75f, 112 },                        // 112.5
        { 200.0f, 1.5f, 300 },
    };

    for (const auto& c : cases)
    {
        menu.clearItems();
        // minimumWidth and scale are public fields read on each getMenuWidth call, so setting them
        // needs no other call.
        menu.minimumWidth = c.minimumWidth;
        menu.scale = c.scale;

        // A fixed width ignores the labels.
        if (c.minimumWidth > 0.0f)
            menu.addItem (action ("A label far wider than any fixed width in this table, surely"));

        EXPECT_EQ (menu.getMenuWidth(), c.expected) << "minimum " << c.minimumWidth << " at scale " << c.scale;
    }
}

TEST_F (OptionsMenuTest, WidthFollowsTheWidestLabelIncludingBlanksButNotSeparators)
{
    const juce::String longLabel ("Update Available: v1.0.3 (build 386)");
    // Rounded up, as the label-driven width must be a whole number of pixels no narrower than the
    // text.
    const auto longWidth = (int) std::ceil (menuFont (1.0f).getStringWidthFloat (longLabel));
    // The width is the label width plus 72, but never below 180. A label narrower than 108 pixels
    // would leave the width at 180 and prove nothing.
    ASSERT_GT (longWidth + 72, 180) << "the label must be wide enough to set the width";

    menu.setItems ({ action ("About"), action ("Impedance Morph") });
    // Both short labels stay under the 180 minimum.
    EXPECT_EQ (menu.getMenuWidth(), 180);

    menu.setItems ({ action ("About"), action (longLabel) });
    EXPECT_EQ (menu.getMenuWidth(), longWidth + 72);

    // Six trailing blanks must widen the menu, so they aren't trimmed before measuring.
    menu.setItems ({ action (longLabel + "      ") });
    EXPECT_GT (menu.getMenuWidth(), longWidth + 72) << "trailing blanks are part of the label's width";

    // A separator with text is still a separator, so its text doesn't widen the menu and the width
    // stays at 180.
    auto labelledSeparator = separator();
    labelledSeparator.text = longLabel;
    menu.setItems ({ action ("About"), labelledSeparator });
    EXPECT_EQ (menu.getMenuWidth(), 180);
}

TEST_F (OptionsMenuTest, LongLabelsFitTheirTextAreaAtEveryScale)
{
    const juce::String longLabel ("Update Available: v1.0.3 (build 386)");
    menu.setItems ({ action (longLabel) });

    for (const auto scale : { 0.75f, 1.0f, 1.25f, 1.5f })
    {
        menu.scale = scale;
        // The label's text area is the menu width less 38 pixels per unit of scale. The label must
        // fit it with at most 40 scaled pixels to spare, so the extra 72 pixels scale along with
        // the font.
        const auto textArea = (float) menu.getMenuWidth() - 38.0f * scale;
        EXPECT_GE (textArea, menuFont (scale).getStringWidthFloat (longLabel)) << "scale " << scale;
        EXPECT_LE (textArea, menuFont (scale).getStringWidthFloat (longLabel) + 40.0f * scale) << "scale " << scale;
    }
}

TEST_F (OptionsMenuTest, EntriesAreHitByTheirRowsAndSeparatorsNever)
{
    menu.setItems ({ action ("A"), separator(), item (MenuItem::toggle, "T"), action ("B") });

    struct Case
    {
        float scale, scroll, y;
        int expected;
    };

    // Rows start at a 4-pixel top margin. At scale 1: A covers 4 up to 30, the separator 30 up to
    // 39 (never hit, so -1), T 39 up to 65 and B 65 up to 91, with -1 above and below. At 1.5
    // every length grows by half: A starts at 6 and T at 58.5. With scroll 26, y 3 is content 29
    // (A), y 10 is content 36 (separator) and y 13 is content 39 (T).
    const Case cases[] = {
        { 1.0f, 0.0f, -5.0f, -1 }, { 1.0f, 0.0f, 3.9f, -1 },  { 1.0f, 0.0f, 4.0f, 0 },  { 1.0f, 0.0f, 29.9f, 0 },
        { 1.0f, 0.0f, 30.0f, -1 }, { 1.0f, 0.0f, 38.9f, -1 }, { 1.0f, 0.0f, 39.0f, 2 }, { 1.0f, 0.0f, 65.0f, 3 },
        { 1.0f, 0.0f, 90.9f, 3 },  { 1.0f, 0.0f, 91.0f, -1 }, { 1.5f, 0.0f, 5.9f, -1 }, { 1.5f, 0.0f, 6.0f, 0 },
        { 1.5f, 0.0f, 58.4f, -1 }, { 1.5f, 0.0f, 58.5f, 2 },  { 1.0f, 26.0f, 3.0f, 0 }, { 1.0f, 26.0f, 10.0f, -1 },
        { 1.0f, 26.0f, 13.0f, 2 },
    };

    for (const auto& c : cases)
    {
        menu.scale = c.scale;
        // itemIndexAt adds scrollOffset to y before finding the row, with no call to show first.
        menu.scrollOffset = c.scroll;
        EXPECT_EQ (menu.itemIndexAt (c.y), c.expected)
            << "y " << c.y << " at scale " << c.scale << ", scroll " << c.scroll;
    }
}

// Two entries give 8 + 52 = 60 pixels. showAt moves the menu left or up just enough to end at
// maxRight or maxBottom, and never to negative coordinates. If the area is narrower (150) or
// shorter (40) than the menu, the menu sits at 0 and the height is cut to the area.
TEST_F (OptionsMenuTest, ShowAtKeepsTheMenuInsideTheGivenArea)
{
    struct Case
    {
        int x, y, maxRight, maxBottom;
        juce::Rectangle<int> expected;
    };

    // Two entries at scale 1: 180 x 60.
    const Case cases[] = {
        { 100, 50, 800, 600, { 100, 50, 180, 60 } },   { 700, 50, 800, 600, { 620, 50, 180, 60 } },
        { 100, 570, 800, 600, { 100, 540, 180, 60 } }, { -20, -5, 800, 600, { 0, 0, 180, 60 } },
        { 100, 50, 150, 600, { 0, 50, 180, 60 } },     { 100, 10, 800, 40, { 100, 0, 180, 40 } },
    };

    for (const auto& c : cases)
    {
        menu.setItems ({ action ("A"), action ("B") });
        // Set before each showAt to prove that showing resets the scroll to 0 and clears the
        // hover.
        menu.scrollOffset = 30.0f;
        menu.showAt (c.x, c.y, c.maxRight, c.maxBottom);

        EXPECT_EQ (menu.getBounds(), c.expected)
            << "showAt " << c.x << ", " << c.y << " within " << c.maxRight << " x " << c.maxBottom;
        EXPECT_TRUE (menu.isVisible());
        EXPECT_EQ (menu.scrollOffset, 0.0f);
        EXPECT_EQ (menu.getHoveredIndex(), -1);
        menu.dismiss();
    }
}

//==============================================================================
TEST_F (OptionsMenuTest, ClicksActOnEachKindOfEntry)
{
    juce::StringArray chosen;
    // Each callback adds its name to chosen, so the joined string gives the order of the callbacks
    // that ran and leaves out those that didn't.
    const auto log = [&chosen] (const char* name) { return [&chosen, name] { chosen.add (name); }; };

    auto loud = item (MenuItem::toggle, "Loud");
    loud.onSelect = log ("Loud");
    auto radioA = item (MenuItem::radio, "A", true, 1);
    auto radioB = item (MenuItem::radio, "B", false, 1);
    radioB.onSelect = log ("B");
    auto radioC = item (MenuItem::radio, "C", true, 2);
    auto locked = disabled (item (MenuItem::toggle, "Locked"));
    locked.onSelect = log ("Locked");
    auto more = subMenu ("More", { action ("Deep", log ("Deep")) });
    more.onSelect = log ("More");

    // Stays true unless the Open action runs, and then records whether the menu was still visible
    // at that moment.
    bool visibleWhenChosen = true;
    menu.setItems ({ action ("Open",
                             [&]
                             {
                                 visibleWhenChosen = menu.isVisible();
                                 chosen.add ("Open");
                             }),
                     loud, radioA, radioB, radioC, separator(), more, locked });
    show();

    // Rows at scale 1: 4, 30, 56, 82, 108, separator 134..143, 143, 169.
    click (menu, 43.0f);
    // Clicking a toggle flips its ticked flag in the menu's own items and then calls onSelect.
    // That is why "Loud" is logged once for each of the two clicks.
    EXPECT_TRUE (menu.getItems()[1].ticked);
    EXPECT_TRUE (menu.isVisible()) << "a toggle leaves the menu open";
    click (menu, 43.0f);
    EXPECT_FALSE (menu.getItems()[1].ticked);

    // Clicking B unticks A, the other member of radio group 1, and ticks B. C is in group 2 and
    // keeps its tick.
    click (menu, 95.0f);
    EXPECT_FALSE (menu.getItems()[2].ticked);
    EXPECT_TRUE (menu.getItems()[3].ticked);
    EXPECT_TRUE (menu.getItems()[4].ticked) << "another radio group keeps its mark";
    EXPECT_TRUE (menu.isVisible()) << "a radio choice leaves the menu open";

    // None of these four clicks runs a callback or changes a tick. A submenu entry opens only on
    // hover or from the keyboard, and its own onSelect is never called.
    click (menu, 138.0f); // separator
    click (menu, 156.0f); // submenu entry
    click (menu, 182.0f); // disabled toggle
    click (menu, 197.0f); // bottom margin
    EXPECT_FALSE (menu.getItems()[7].ticked);
    EXPECT_EQ (menu.getChildMenu(), nullptr) << "a click does not open a submenu";
    EXPECT_EQ (chosen.joinIntoString (","), "Loud,Loud,B");

    // Clicking an action hides the menu and only then runs onSelect.
    click (menu, 17.0f);
    EXPECT_FALSE (menu.isVisible());
    EXPECT_FALSE (visibleWhenChosen) << "an action closes the menu before it runs";
    EXPECT_EQ (chosen.joinIntoString (","), "Loud,Loud,B,Open");
}

// onSelect runs during click, and the click must tolerate the callback replacing every item or
// destroying the menu itself.
TEST_F (OptionsMenuTest, CallbacksMayRebuildOrDeleteTheMenu)
{
    auto rebuild = item (MenuItem::toggle, "Rebuild");
    // Swaps the single toggle for five actions from inside its own callback.
    rebuild.onSelect = [this] { menu.setItems (actions (5)); };
    menu.setItems ({ rebuild });
    show();
    click (menu, rowCentre (0));
    EXPECT_EQ (menu.getItems().size(), 5u);

    auto owned = std::make_unique<OptionsMenu>();
    parent.addChildComponent (*owned);
    auto closeAndDelete = item (MenuItem::toggle, "Delete");
    // Destroys the menu that is handling the click. The test passes if click returns without
    // touching the freed object.
    closeAndDelete.onSelect = [&owned] { owned.reset(); };
    owned->setItems ({ closeAndDelete });
    owned->showAt (0, 0, 800, 600);
    click (*owned, rowCentre (0));
    EXPECT_TRUE (owned == nullptr);
}

//==============================================================================
TEST_F (OptionsMenuTest, HoverOpensASiblingSubMenuBesideItsEntry)
{
    struct Case
    {
        float scale;
        int x, y;
        juce::Rectangle<int> expectedChild;
    };

    // The child is 180 wide and placed right of the menu, moved so its first entry (4 pixels into
    // the child) lines up with the hovered row. For example, 50 + 4 + 26 - 4 = 76. Three radios
    // give 8 + 78 = 86 high. With no room on the right it goes to menu x - 180, and a child that
    // would pass 600 ends at 600: 600 - 86 = 514.
    const Case cases[] = {
        { 1.0f, 100, 50, { 280, 76, 180, 86 } },   // right of the menu, first entries level
        { 1.0f, 650, 50, { 440, 76, 180, 86 } },   // no room on the right: left of the menu (at 620)
        { 1.0f, 100, 500, { 280, 514, 180, 86 } }, // would pass the bottom: moved up
        { 1.5f, 100, 50, { 370, 89, 270, 129 } },
    };

    for (const auto& c : cases)
    {
        menu.scale = c.scale;
        menu.setItems ({ action ("About"),
                         subMenu ("Window Size",
                                  { item (MenuItem::radio, "75%", true, 2), item (MenuItem::radio, "100%", false, 2),
                                    item (MenuItem::radio, "150%", false, 2) }),
                         action ("Help") });
        show (c.x, c.y);
        // The row centre is scaled by hand because the menu's scale differs from 1 in the last
        // case.
        hover (menu, rowCentre (1) * c.scale);

        auto* child = menu.getChildMenu();
        ASSERT_NE (child, nullptr);
        EXPECT_TRUE (child->isVisible());
        EXPECT_EQ (child->getParentComponent(), &parent) << "submenus are siblings of their menu";
        EXPECT_EQ (child->getBounds(), c.expectedChild) << "scale " << c.scale << " at " << c.x << ", " << c.y;
        EXPECT_EQ (menu.getOpenSubMenuIndex(), 1);
        ASSERT_EQ (child->getItems().size(), 3u);
        EXPECT_EQ (child->getItems()[1].text, "100%");
        EXPECT_EQ (child->scale, c.scale);

        // A second hover 2 pixels lower, still on the same entry, keeps the same child object
        // rather than building a new one.
        hover (menu, rowCentre (1) * c.scale + 2.0f);
        EXPECT_EQ (menu.getChildMenu(), child) << "one child menu is reused";
        menu.dismiss();
        EXPECT_FALSE (child->isVisible());
    }
}

TEST_F (OptionsMenuTest, SubMenuOfAScrolledMenuLinesUpWithItsEntry)
{
    auto list = actions (30);
    list[10] = subMenu ("Folder", actions (3));
    menu.setItems (std::move (list));
    show (100, 0, 300);

    menu.mouseWheelMove (eventAt (menu, 10, 10), { 0.0f, -1.0f, false, false, false });
    // Down one wheel unit scrolls three 26-pixel rows.
    ASSERT_EQ (menu.scrollOffset, 78.0f);

    // Entry 10's content top is 4 + 260 = 264, which is 186 once the 78-pixel scroll is taken off.
    // The extra 5 puts the pointer inside that row.
    hover (menu, 4.0f + 26.0f * 10.0f - 78.0f + 5.0f);
    auto* child = menu.getChildMenu();
    ASSERT_NE (child, nullptr);
    // The child's y follows the scrolled row, not the row's unscrolled content position.
    EXPECT_EQ (child->getY() + 4, 4 + 26 * 10 - 78) << "the first entry of the submenu is level with the entry";
}

TEST_F (OptionsMenuTest, DisabledSubMenuDoesNotOpen)
{
    menu.setItems ({ disabled (subMenu ("Locked", actions (2))), action ("Next") });
    show();
    hover (menu, rowCentre (0));
    // Either no child was built or it stays hidden, for both hover and the Right key.
    EXPECT_TRUE (menu.getChildMenu() == nullptr || ! menu.getChildMenu()->isVisible());
    EXPECT_TRUE (press (menu, juce::KeyPress::rightKey));
    EXPECT_TRUE (menu.getChildMenu() == nullptr || ! menu.getChildMenu()->isVisible());
}

TEST_F (OptionsMenuTest, RadioChoiceInASubMenuIsShownWhenItOpensAgain)
{
    int sizeChoices = 0;
    std::vector<MenuItem> sizes;

    for (const auto* label : { "75%", "100% (Default)", "150%" })
    {
        // Only the first size starts ticked, as sizes is still empty when it is made. All three
        // share radio group 2.
        auto entry = item (MenuItem::radio, label, sizes.empty(), 2);
        entry.onSelect = [&sizeChoices] { ++sizeChoices; };
        sizes.push_back (entry);
    }

    menu.setItems ({ subMenu ("Window Size", sizes), action ("About") });
    show();
    hover (menu, rowCentre (0));
    auto* child = menu.getChildMenu();
    ASSERT_NE (child, nullptr);

    // The radio click is handled by the child menu, which stays open.
    click (*child, rowCentre (1));
    EXPECT_EQ (sizeChoices, 1);
    EXPECT_TRUE (child->isVisible()) << "the submenu stays open";
    EXPECT_TRUE (menu.isVisible());
    EXPECT_FALSE (child->getItems()[0].ticked);
    EXPECT_TRUE (child->getItems()[1].ticked);

    // The choice is also copied into the parent's subItems for that entry. The child is filled
    // from that list, so reopening shows the new mark.
    const auto& mirrored = menu.getItems()[0].subItems;
    EXPECT_FALSE (mirrored[0].ticked);
    EXPECT_TRUE (mirrored[1].ticked);
    EXPECT_FALSE (mirrored[2].ticked);

    // Hovering another entry hides the child, and hovering the submenu entry shows it again with
    // the saved marks.
    hover (menu, rowCentre (1));
    EXPECT_FALSE (child->isVisible());
    hover (menu, rowCentre (0));
    ASSERT_TRUE (child->isVisible());
    EXPECT_FALSE (child->getItems()[0].ticked);
    EXPECT_TRUE (child->getItems()[1].ticked);
}

TEST_F (OptionsMenuTest, TicksReachTheRootFromNestedSubMenus)
{
    menu.setItems ({ subMenu ("Outer", { action ("Plain"), subMenu ("Inner", { item (MenuItem::toggle, "Deep") }) }) });
    show();
    hover (menu, rowCentre (0));
    auto* child = menu.getChildMenu();
    ASSERT_NE (child, nullptr);
    // The grandchild hangs from the child's second entry and, like every menu in the chain, is a
    // child of parent.
    hover (*child, rowCentre (1));
    auto* grandchild = child->getChildMenu();
    ASSERT_NE (grandchild, nullptr);
    EXPECT_EQ (grandchild->getParentComponent(), &parent);

    click (*grandchild, rowCentre (0));
    EXPECT_TRUE (child->getItems()[1].subItems[0].ticked);
    // The tick travels up both levels, so the root's copy of the nested lists matches what the
    // grandchild showed.
    EXPECT_TRUE (menu.getItems()[0].subItems[1].subItems[0].ticked);
}

TEST_F (OptionsMenuTest, MovingToAPlainEntryClosesTheWholeSubMenuChain)
{
    menu.setItems ({ subMenu ("Outer", { subMenu ("Inner", actions (2)) }), action ("About") });
    show();
    hover (menu, rowCentre (0));
    auto* child = menu.getChildMenu();
    ASSERT_NE (child, nullptr);
    hover (*child, rowCentre (0));
    auto* grandchild = child->getChildMenu();
    ASSERT_NE (grandchild, nullptr);
    ASSERT_TRUE (grandchild->isVisible());

    // Leaving the root alone does not close its open submenu.
    menu.mouseExit (eventAt (menu, 0, 0));
    EXPECT_TRUE (child->isVisible()) << "leaving the menu for its submenu keeps the submenu";

    // Hovering a plain entry of the root closes the child and the grandchild below it, and resets
    // both open-submenu indices to -1.
    hover (menu, rowCentre (1));
    EXPECT_FALSE (child->isVisible());
    EXPECT_FALSE (grandchild->isVisible());
    EXPECT_EQ (menu.getOpenSubMenuIndex(), -1);
    EXPECT_EQ (child->getOpenSubMenuIndex(), -1);
    EXPECT_TRUE (menu.isVisible());
}

// Like a root action, a submenu action hides every menu in the chain before its callback runs,
// which the callback checks.
TEST_F (OptionsMenuTest, ActionInASubMenuClosesTheWholeChainBeforeItRuns)
{
    bool chainHiddenWhenRun = false;
    menu.setItems ({ subMenu (
        "More",
        { action ("Go", [&] { chainHiddenWhenRun = ! menu.isVisible() && ! menu.getChildMenu()->isVisible(); }) }) });
    show();
    hover (menu, rowCentre (0));
    click (*menu.getChildMenu(), rowCentre (0));
    EXPECT_TRUE (chainHiddenWhenRun);
}

//==============================================================================
TEST_F (OptionsMenuTest, WheelScrollsThreeEntriesPerUnitWithinTheList)
{
    // Sends a vertical wheel delta to the menu. Negative values scroll down the list.
    const auto wheel = [this] (float deltaY) {
        menu.mouseWheelMove (eventAt (menu, 10, 10), { 0.0f, deltaY, false, false, false });
    };

    menu.setItems (actions (3));
    show();
    wheel (-1.0f);
    EXPECT_EQ (menu.scrollOffset, 0.0f) << "a list that fits does not scroll";

    // Height 788 in a menu cut to 300 leaves 488 pixels of travel.
    menu.setItems (actions (30)); // 788 pixels in a 300-pixel menu: 488 of travel
    show (100, 0, 300);
    ASSERT_EQ (menu.getHeight(), 300);

    wheel (-1.0f);
    EXPECT_EQ (menu.scrollOffset, 78.0f);
    EXPECT_EQ (menu.itemIndexAt (rowCentre (0)), 3);
    wheel (-0.5f);
    // Half a unit gives half of 78, so 78 + 39 = 117. The next +2 units would give 117 - 156,
    // clamped to 0, and -100 clamps at 488.
    EXPECT_EQ (menu.scrollOffset, 117.0f);
    wheel (2.0f);
    EXPECT_EQ (menu.scrollOffset, 0.0f);
    wheel (-100.0f);
    EXPECT_EQ (menu.scrollOffset, 488.0f);

    menu.scale = 1.5f;
    show (100, 0, 300);
    wheel (-1.0f);
    // The step scales too: 3 * 26 * 1.5 = 117.
    EXPECT_EQ (menu.scrollOffset, 117.0f);
}

//==============================================================================
TEST_F (OptionsMenuTest, ArrowKeysMoveOverEnabledEntriesAndReturnOrSpaceChoose)
{
    bool goChosen = false;
    menu.setItems ({ disabled (action ("Off")), action ("A"), separator(), item (MenuItem::toggle, "T"),
                     subMenu ("S", { disabled (action ("x")), item (MenuItem::toggle, "y"),
                                     action ("z", [&] { goChosen = true; }) }) });
    show();

    // Index 0 is disabled and 2 is a separator, so the moves visit only 1, 3 and 4. Down from 4
    // wraps to 1 and Up from 1 wraps to 4. The highlight starts at -1, so the first Down lands on
    // 1.
    const std::pair<int, int> moves[] = {
        { juce::KeyPress::downKey, 1 }, { juce::KeyPress::downKey, 3 }, { juce::KeyPress::downKey, 4 },
        { juce::KeyPress::downKey, 1 }, { juce::KeyPress::upKey, 4 },   { juce::KeyPress::upKey, 3 },
    };

    for (const auto& [key, expected] : moves)
    {
        EXPECT_TRUE (press (menu, key));
        EXPECT_EQ (menu.getHoveredIndex(), expected);
    }

    EXPECT_EQ (menu.getChildMenu(), nullptr) << "highlighting a submenu entry does not open it";

    EXPECT_TRUE (press (menu, juce::KeyPress::spaceKey));
    EXPECT_TRUE (menu.getItems()[3].ticked);
    EXPECT_TRUE (press (menu, juce::KeyPress::returnKey));
    EXPECT_FALSE (menu.getItems()[3].ticked);
    EXPECT_TRUE (menu.isVisible());

    // press returns whether the menu used the key. A letter, or Down with Ctrl held, is left alone
    // and the highlight stays on 3.
    EXPECT_FALSE (press (menu, 'a'));
    EXPECT_FALSE (press (menu, juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (menu.getHoveredIndex(), 3);
    EXPECT_TRUE (press (menu, juce::KeyPress::leftKey)) << "consumed in a root menu, so it never reaches the host";

    // Right opens the highlighted submenu and highlights its first enabled entry.
    press (menu, juce::KeyPress::downKey);
    EXPECT_TRUE (press (menu, juce::KeyPress::rightKey));
    auto* child = menu.getChildMenu();
    ASSERT_NE (child, nullptr);
    EXPECT_TRUE (child->isVisible());
    EXPECT_EQ (menu.getOpenSubMenuIndex(), 4);
    // The child's first entry is disabled, so the first enabled entry, 1, is highlighted.
    EXPECT_EQ (child->getHoveredIndex(), 1);

    // Left goes back, keeping the submenu's entry highlighted.
    EXPECT_TRUE (press (*child, juce::KeyPress::leftKey));
    EXPECT_FALSE (child->isVisible());
    EXPECT_EQ (menu.getHoveredIndex(), 4);

    // Return opens a submenu as well; moving to another entry closes it.
    press (menu, juce::KeyPress::returnKey);
    EXPECT_TRUE (child->isVisible());
    press (menu, juce::KeyPress::upKey);
    // Moving the highlight off the submenu entry closes its child.
    EXPECT_FALSE (child->isVisible());

    press (menu, juce::KeyPress::downKey);
    press (menu, juce::KeyPress::rightKey);
    press (*child, juce::KeyPress::downKey);
    // After Right highlights 1, one Down reaches z at 2, and Return runs its action, which closes
    // the whole chain.
    EXPECT_EQ (child->getHoveredIndex(), 2);
    press (*child, juce::KeyPress::returnKey);
    EXPECT_TRUE (goChosen);
    EXPECT_FALSE (menu.isVisible());
    EXPECT_FALSE (child->isVisible());
}

TEST_F (OptionsMenuTest, EscapeClosesTheWholeChainOnlyWithoutModifiers)
{
    menu.setItems ({ subMenu ("S", actions (2)) });
    show();
    press (menu, juce::KeyPress::downKey);
    press (menu, juce::KeyPress::rightKey);
    auto* child = menu.getChildMenu();
    ASSERT_TRUE (child != nullptr && child->isVisible());

    // Escape with Shift held is not used and leaves the chain open.
    EXPECT_FALSE (press (*child, juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (child->isVisible());

    EXPECT_TRUE (press (*child, juce::KeyPress::escapeKey));
    EXPECT_FALSE (child->isVisible());
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (OptionsMenuTest, KeyboardHighlightScrollsIntoView)
{
    menu.setItems (actions (30));
    show (100, 0, 300);

    for (int i = 0; i < 12; ++i)
        press (menu, juce::KeyPress::downKey);

    ASSERT_EQ (menu.getHoveredIndex(), 11);
    // Entry 11's visible top. The highlight must scroll the list so that the whole 26-pixel row
    // lies within the 300-pixel menu.
    const auto top = 4.0f + 26.0f * 11.0f - menu.scrollOffset;
    EXPECT_GE (top, 0.0f);
    EXPECT_LE (top + 26.0f, 300.0f);
    EXPECT_GT (menu.scrollOffset, 0.0f);

    // Home is expected not to move the highlight, which stays at 11.
    press (menu, juce::KeyPress::homeKey); // not a menu key
    for (int i = 0; i < 12; ++i)
        press (menu, juce::KeyPress::upKey);

    // Eleven Up presses reach 0 and the twelfth wraps to 29. Showing the last entry scrolls to the
    // full 488.
    EXPECT_EQ (menu.getHoveredIndex(), 29) << "Up wraps round from the first entry";
    EXPECT_EQ (menu.scrollOffset, 488.0f);
}

//==============================================================================
/** A root menu whose poll for presses in other windows reports what the test says. */
class PolledMenu : public OptionsMenu
{
public:
    // Set by the test to stand in for a mouse button held in another window.
    bool pressHeldOutside = false;

protected:
    // Overrides the menu's poll so the test decides what the poll sees.
    bool isMouseHeldOutsideWindow() const override { return pressHeldOutside; }
};

TEST_F (OptionsMenuTest, PressHeldInAnotherWindowClosesTheMenuChain)
{
    PolledMenu polled;
    parent.addChildComponent (polled);
    polled.setItems ({ subMenu ("S", actions (2)) });
    polled.showAt (0, 0, 800, 600);
    hover (polled, rowCentre (0));
    ASSERT_TRUE (polled.getChildMenu()->isVisible());

    // Runs the message loop for 150 ms while the flag is false, so the menu must stay open.
    pump (150);
    EXPECT_TRUE (polled.isVisible());

    polled.pressHeldOutside = true;
    // Once the flag is set, the poll has to close the root menu and its open submenu within
    // pumpUntil's time limit.
    EXPECT_TRUE (pumpUntil ([&polled] { return ! polled.isVisible(); }));
    EXPECT_FALSE (polled.getChildMenu()->isVisible());
}

} // namespace
