// Keyboard handling of the options menu: Escape closes the chain; Up and Down move the highlight over the
// enabled entries, Return and Space choose, Right opens a submenu and moves into it, Left goes back.

#include "ui/menus/OptionsMenu.h"
#include "ui/menus/OptionsMenuMetrics.h"

namespace klv2850
{
using namespace optionsmenu;

// Any held modifier returns the key unhandled, so combinations with Shift, Ctrl, Alt or Command
// pass on to other components rather than moving the highlight.
bool OptionsMenu::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        // Escape goes through the root, so pressing it in a nested submenu closes every level of
        // the chain, not only the focused one.
        getRoot().dismiss();
        return true;
    }

    // Navigation keys are consumed even when they do nothing here, so they never reach the host behind.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        moveHighlight (code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }

    if (code == juce::KeyPress::rightKey)
    {
        enterSubMenu (hoveredIndex);
        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        returnToParent();
        return true;
    }

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        // On an enabled submenu entry, Return and Space act like Right; otherwise chooseItem gets
        // hoveredIndex as it stands, which is -1 when nothing is highlighted.
        if (isSelectable (hoveredIndex) && items[(size_t) hoveredIndex].kind == MenuItem::subMenu)
            enterSubMenu (hoveredIndex);
        else
            chooseItem (hoveredIndex);

        return true;
    }

    return false;
}

// Steps from the current highlight in the given direction, wrapping at either end, and stops at
// the first selectable entry. It tries at most count positions, so with no selectable entry
// nothing changes. With no highlight (-1), Down starts at entry 0 and Up at the last entry.
void OptionsMenu::moveHighlight (int direction)
{
    const auto count = (int) items.size();
    auto index = hoveredIndex;

    for (int step = 0; step < count; ++step)
    {
        // Adding count before the modulo keeps the index non-negative when stepping up from entry
        // 0: with 5 entries, (0 - 1 + 5) % 5 = 4.
        if (juce::isPositiveAndBelow (index, count))
            index = (index + direction + count) % count;
        else
            index = direction > 0 ? 0 : count - 1;

        if (isSelectable (index))
        {
            hoveredIndex = index;

            // A submenu stays open only if the highlight lands on the entry that opened it.
            if (openSubMenuIndex != index)
                closeSubMenus();

            scrollToShow (index);
            repaint();
            return;
        }
    }
}

// The offset changes only when the entry sticks out of the view, and it then leaves a margin. It
// is clamped to 0 through contentHeight minus the view height. Example at scale 1, view 200 high,
// offset 0, entry spanning 230 to 256: the bottom is past 200, so the offset becomes 256 + 4 - 200
// = 60.
void OptionsMenu::scrollToShow (int index)
{
    const auto maxOffset = (float) juce::jmax (contentHeight - getHeight(), 0);
    const auto top = getItemTop (index);
    const auto bottom = top + getItemHeight (index);
    const auto margin = kMargin * scale;
    auto offset = scrollOffset;

    if (top - offset < 0.0f)
        offset = top - margin;
    else if (bottom - offset > (float) getHeight())
        offset = bottom + margin - (float) getHeight();

    scrollOffset = juce::jlimit (0.0f, maxOffset, offset);
}

void OptionsMenu::enterSubMenu (int index)
{
    if (! isSelectable (index) || items[(size_t) index].kind != MenuItem::subMenu)
        return;

    hoveredIndex = index;
    openSubMenu (index);

    // If openSubMenu did not leave this entry's child visible, focus stays in this menu.
    if (childMenu == nullptr || ! childMenu->isVisible() || openSubMenuIndex != index)
        return;

    // Clearing the child's highlight first makes moveHighlight(1) start at its entry 0, so the
    // first selectable child entry gets highlighted.
    childMenu->hoveredIndex = -1;
    childMenu->moveHighlight (1);
    childMenu->grabKeyboardFocus();
    repaint();
}

// A root has no parent, so Left does nothing there. Otherwise focus returns to the parent first.
// The parent's highlight moves to this menu's entry, and then its submenus close, which includes
// this menu.
void OptionsMenu::returnToParent()
{
    if (parentMenu == nullptr)
        return;

    auto& parent = *parentMenu;
    parent.grabKeyboardFocus();
    parent.hoveredIndex = indexInParent;
    parent.closeSubMenus();
    parent.repaint();
}

} // namespace klv2850
