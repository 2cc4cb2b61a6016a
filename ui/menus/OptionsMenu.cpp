/*
 * Draws a self-contained menu whose entries are MenuItem values, with each height defined in base
 * units and multiplied by scale. showAt places the root menu, registers a desktop-wide mouse
 * listener and starts a poll timer. Hovering a submenu entry opens a child OptionsMenu as a
 * sibling in the same parent, filled with a copy of that entry's subItems. Choosing an entry flips
 * its marks and copies them back up the chain. An action entry closes the whole chain from the
 * root, as do a press outside the chain, focus leaving the chain, or a held button outside the
 * window.
 */
#include "ui/menus/OptionsMenu.h"
#include "ui/menus/OptionsMenuMetrics.h"

#include <cmath>

namespace klv2850
{
using namespace optionsmenu;

namespace
{
/** Copies the marks of source into target, descending into nested lists of equal non-zero length. */
void copyTicks (const std::vector<MenuItem>& source, std::vector<MenuItem>& target)
{
    // The target must be at least as long as the source. Each caller ensures this by comparing
    // sizes before the call, and nested lists are only entered when both sides hold the same
    // non-zero count.
    for (size_t i = 0; i < source.size(); ++i)
    {
        target[i].ticked = source[i].ticked;

        const auto& nestedSource = source[i].subItems;

        if (! nestedSource.empty() && nestedSource.size() == target[i].subItems.size())
            copyTicks (nestedSource, target[i].subItems);
    }
}
} // namespace

OptionsMenu::OptionsMenu()
{
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);
}

OptionsMenu::~OptionsMenu()
{
    // The desktop keeps a plain pointer to the listener, so it is unregistered before the reset
    // below destroys it.
    if (listenerRegistered)
        juce::Desktop::getInstance().removeGlobalMouseListener (outsideClickListener.get());

    listenerRegistered = false;
    stopTimer();
    outsideClickListener.reset();
    childMenu.reset();
    items.clear();
    typeface = nullptr;
}

//==============================================================================
void OptionsMenu::addItem (MenuItem item) { items.push_back (std::move (item)); }

void OptionsMenu::addSubMenu (const juce::String& text, std::vector<MenuItem> subItems)
{
    MenuItem item;
    item.text = text;
    item.kind = MenuItem::subMenu;
    item.subItems = std::move (subItems);
    items.push_back (std::move (item));
}

void OptionsMenu::addSeparator()
{
    MenuItem item;
    item.kind = MenuItem::separator;
    items.push_back (std::move (item));
}

void OptionsMenu::clearItems()
{
    // An open submenu would show entries of the list that is going away.
    closeSubMenus();
    items.clear();
    // A new list starts at its top. An offset left over from a longer list could scroll the rows
    // out of view.
    scrollOffset = 0.0f;
    hoveredIndex = -1;
}

void OptionsMenu::setItems (std::vector<MenuItem> newItems)
{
    closeSubMenus();
    items = std::move (newItems);
    hoveredIndex = -1;
}

void OptionsMenu::setTypeface (juce::Typeface::Ptr newTypeface) { typeface = std::move (newTypeface); }

//==============================================================================
juce::Font OptionsMenu::getMenuFont() const
{
    const auto height = kFontHeight * scale;
    return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
}

float OptionsMenu::getItemHeight (int index) const
{
    // The index must lie within items, because nothing here checks it.
    return (items[(size_t) index].kind == MenuItem::separator ? kSeparatorHeight : kItemHeight) * scale;
}

float OptionsMenu::getItemTop (int index) const
{
    // This is the unscrolled top of a row. For index 2 it is (kMargin + height of row 0 + height
    // of row 1) x scale, and callers subtract scrollOffset themselves.
    auto top = kMargin * scale;

    for (int i = 0; i < index; ++i)
        top += getItemHeight (i);

    return top;
}

bool OptionsMenu::isSelectable (int index) const
{
    return juce::isPositiveAndBelow (index, (int) items.size()) && items[(size_t) index].kind != MenuItem::separator
           && items[(size_t) index].enabled;
}

int OptionsMenu::getMenuHeight() const
{
    // The base units are summed first and scaled once, so the result is rounded a single time
    // rather than once per row.
    double base = 2.0 * kMargin;

    for (const auto& item : items)
        base += item.kind == MenuItem::separator ? kSeparatorHeight : kItemHeight;

    return roundHalfEven (base * scale);
}

int OptionsMenu::getMenuWidth() const
{
    // A fixed width set on the menu overrides text measurement and is passed on to every submenu.
    if (minimumWidth > 0.0f)
        return roundHalfEven ((double) minimumWidth * scale);

    const auto font = getMenuFont();
    float widestText = 0.0f;

    for (const auto& item : items)
    {
        if (item.kind == MenuItem::separator)
            continue;

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, item.text, 0.0f, 0.0f);
        widestText = juce::jmax (widestText, std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()));
    }

    // The text is measured at the scaled font already; only the columns around it scale here.
    return roundHalfEven (
        juce::jmax ((double) kMinimumAutoWidth * scale, (double) widestText + (double) kWidthAroundText * scale));
}

int OptionsMenu::itemIndexAt (float y) const
{
    auto top = kMargin * scale - scrollOffset;

    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto height = getItemHeight (i);

        // Separators and positions in the margins or below the last row all give -1, which
        // chooseItem and isSelectable reject.
        if (items[(size_t) i].kind != MenuItem::separator && top <= y && y < top + height)
            return i;

        top += height;
    }

    return -1;
}

//==============================================================================
void OptionsMenu::showAt (int x, int y, int maxRight, int maxBottom)
{
    // The size comes from the current items and scale, and contentHeight keeps the full height for
    // wheel scrolling even when the visible part is cut.
    const auto width = getMenuWidth();
    const auto height = getMenuHeight();

    closeSubMenus();
    scrollOffset = 0.0f;
    contentHeight = height;
    hoveredIndex = -1;

    // The menu is shifted left to fit. For example, x = 900, width 200 and maxRight 1000 give x =
    // 800, and setBounds then keeps it at 0 or more.
    if (x + width > maxRight)
        x = maxRight - width;

    const auto visibleHeight = juce::jmin (maxBottom, height);

    if (y + visibleHeight > maxBottom)
        y = maxBottom - visibleHeight;

    setBounds (juce::jmax (x, 0), juce::jmax (y, 0), width, visibleHeight);
    setVisible (true);
    toFront (false);
    grabKeyboardFocus();

    // Only the root owns the outside-click listener and the timer. Submenus reach the root through
    // rootMenu and close through it.
    if (rootMenu == nullptr)
    {
        // The press that opened the menu can reach the global listener afterwards, so its time is
        // stored and OutsideClickListener skips it.
        openingClickTime = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();

        if (! listenerRegistered)
        {
            if (outsideClickListener == nullptr)
                outsideClickListener = std::make_unique<OutsideClickListener> (*this);

            juce::Desktop::getInstance().addGlobalMouseListener (outsideClickListener.get());
            listenerRegistered = true;
        }

        startTimer (kOutsidePressPollMs);
    }

    repaint();
}

void OptionsMenu::dismiss()
{
    // The listener and the timer are let go even when the menu was hidden some other way.
    if (listenerRegistered)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (outsideClickListener.get());
        listenerRegistered = false;
    }

    stopTimer();
    closeSubMenus();
    setVisible (false);
}

void OptionsMenu::openSubMenu (int index)
{
    if (! isSelectable (index) || items[(size_t) index].kind != MenuItem::subMenu)
        return;

    // The chain's menus are siblings inside the component this menu lives in.
    auto* container = getParentComponent();

    if (container == nullptr)
        return;

    // The child is created once and reused. Re-hovering the entry whose submenu is already open
    // changes nothing.
    if (childMenu == nullptr)
    {
        childMenu = std::make_unique<OptionsMenu>();
        childMenu->setAlwaysOnTop (true);
        container->addAndMakeVisible (*childMenu);
    }
    else if (childMenu->isVisible() && childMenu->indexInParent == index)
    {
        return;
    }
    else if (childMenu->getParentComponent() != container)
    {
        container->addChildComponent (*childMenu);
    }

    auto& child = *childMenu;
    child.closeSubMenus();
    child.clearItems();
    child.scale = scale;
    child.typeface = typeface;
    child.minimumWidth = minimumWidth;
    child.rootMenu = &getRoot();
    // The child edits a copy, and propagateTicks writes its marks back into this entry's subItems.
    child.items = items[(size_t) index].subItems;
    child.parentMenu = this;
    child.indexInParent = index;
    openSubMenuIndex = index;

    const auto childWidth = child.getMenuWidth();
    // This offset puts the child's first row level with the hovered row. The child's top margin
    // sits where this menu's margin would be, after scrolling is taken into account.
    const auto offset = roundHalfEven ((double) getItemTop (index) - kMargin * scale - scrollOffset);
    const auto fullHeight = child.getMenuHeight();
    const auto childHeight = juce::jmin (container->getHeight(), fullHeight);
    child.contentHeight = fullHeight;

    auto childY = getY() + offset;

    if (childY + childHeight > container->getHeight())
        childY = container->getHeight() - childHeight;

    auto childX = getRight();

    // When the child would cross the container's right edge, it opens to the left of this menu.
    if (container->getWidth() < getX() + getWidth() + childWidth)
        childX = getX() - childWidth;

    child.setBounds (juce::jmax (childX, 0), juce::jmax (childY, 0), childWidth, childHeight);
    child.setVisible (true);
    // Raising the parent first and the child second keeps the child drawn above it.
    toFront (false);
    child.toFront (false);
    repaint();
}

void OptionsMenu::closeSubMenus()
{
    if (childMenu != nullptr)
    {
        // The focus of a submenu that closes comes back here, not to whatever the framework picks by default.
        if (childMenu->isVisible() && isShowing() && childMenu->isInChain (getCurrentlyFocusedComponent()))
            grabKeyboardFocus();

        childMenu->closeSubMenus();
        childMenu->setVisible (false);
    }

    openSubMenuIndex = -1;
}

void OptionsMenu::propagateTicks()
{
    // Each level copies its marks into its parent's copy and then asks the parent to do the same,
    // so a toggle three levels deep reaches the root's items.
    if (parentMenu == nullptr || ! juce::isPositiveAndBelow (indexInParent, (int) parentMenu->items.size()))
        return;

    auto& mirrored = parentMenu->items[(size_t) indexInParent].subItems;

    if (mirrored.size() != items.size())
        return;

    copyTicks (items, mirrored);
    parentMenu->propagateTicks();
    parentMenu->repaint();
}

void OptionsMenu::chooseItem (int index)
{
    if (! isSelectable (index))
        return;

    auto& item = items[(size_t) index];

    switch (item.kind)
    {
        case MenuItem::toggle:
            item.ticked = ! item.ticked;
            break;

        case MenuItem::radio:
            // A radio group is the set of radio entries in this list that share an id. Entries
            // with the same id in other submenus are left alone.
            for (auto& other : items)
                if (other.kind == MenuItem::radio && other.id == item.id)
                    other.ticked = false;

            item.ticked = true;
            break;

        case MenuItem::action:
            // The chain is closed before the callback runs, so the callback sees the menus already
            // hidden.
            getRoot().dismiss();
            break;

        case MenuItem::separator:
        case MenuItem::subMenu:
        default:
            return;
    }

    const bool staysOpen = item.kind != MenuItem::action;

    if (staysOpen)
        propagateTicks();

    // A callback may rebuild this menu's items or delete the menu; it runs from a copy and the menu is
    // touched afterwards only while it still exists.
    const auto callback = item.onSelect;
    const SafePointer<OptionsMenu> safeThis (this);

    if (callback)
        callback();

    if (staysOpen && safeThis != nullptr)
        repaint();
}

//==============================================================================
void OptionsMenu::mouseMove (const juce::MouseEvent& e)
{
    const auto index = itemIndexAt (e.position.y);

    if (index == hoveredIndex)
        return;

    hoveredIndex = index;

    if (isSelectable (index) && items[(size_t) index].kind == MenuItem::subMenu)
        openSubMenu (index);
    else if (childMenu != nullptr && childMenu->isVisible())
        closeSubMenus();

    repaint();
}

void OptionsMenu::mouseExit (const juce::MouseEvent&)
{
    if (hoveredIndex != -1)
    {
        hoveredIndex = -1;
        repaint();
    }
}

void OptionsMenu::mouseDown (const juce::MouseEvent& e) { chooseItem (itemIndexAt (e.position.y)); }

void OptionsMenu::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto maxOffset = (float) juce::jmax (contentHeight - getHeight(), 0);

    if (maxOffset <= 0.0f)
        return;

    // A positive deltaY lowers the offset and scrolls toward the top. The result is held between 0
    // and contentHeight minus the visible height.
    const auto offset =
        juce::jlimit (0.0f, maxOffset, scrollOffset - wheel.deltaY * kItemHeight * scale * kItemsPerWheelUnit);

    if (offset != scrollOffset)
    {
        scrollOffset = offset;
        repaint();
    }
}

//==============================================================================
bool OptionsMenu::isInSubMenuChain (const juce::Component* c) const
{
    if (c == nullptr)
        return false;

    // Only this menu's own descendants are searched, starting from its child and going down.
    for (auto* menu = childMenu.get(); menu != nullptr; menu = menu->childMenu.get())
        if (c == menu || menu->isParentOf (c))
            return true;

    return false;
}

bool OptionsMenu::isInChain (const juce::Component* c)
{
    return c != nullptr && (c == this || isParentOf (c) || isInSubMenuChain (c));
}

void OptionsMenu::dismissLater()
{
    // Closing waits for the message loop, so the press that triggered it finishes being delivered
    // before the menus hide.
    juce::MessageManager::callAsync (
        [safeThis = SafePointer<OptionsMenu> (this)]
        {
            if (safeThis != nullptr && safeThis->isVisible())
                safeThis->getRoot().dismiss();
        });
}

void OptionsMenu::focusLost (FocusChangeType)
{
    // Focus moving between the menus of one chain keeps it open; focus anywhere else closes the chain.
    juce::MessageManager::callAsync (
        [safeThis = SafePointer<OptionsMenu> (this)]
        {
            // The check is deferred until focus has settled on its new owner. A move from one menu
            // of the chain to another then keeps the chain open.
            if (safeThis == nullptr || ! safeThis->isVisible())
                return;

            auto& root = safeThis->getRoot();

            if (! root.isInChain (getCurrentlyFocusedComponent()))
                root.dismiss();
        });
}

void OptionsMenu::timerCallback()
{
    // Presses in the host's other windows never reach this process's components; poll for them.
    if (isVisible() && isMouseHeldOutsideWindow())
        getRoot().dismiss();
}

bool OptionsMenu::isMouseHeldOutsideWindow() const
{
    // The menu closes only while a button is held and the pointer lies outside this window's
    // screen bounds. A press inside the window reaches the global listener instead.
    if (! juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        return false;

    return ! getTopLevelComponent()->getScreenBounds().contains (juce::Desktop::getMousePosition());
}

void OptionsMenu::OutsideClickListener::mouseDown (const juce::MouseEvent& e)
{
    // The press that opened the menu and presses on any menu of the chain are ignored. Every other
    // press closes the chain after the event has been handled.
    if (e.mouseDownTime == menu.openingClickTime || menu.isInChain (e.eventComponent))
        return;

    menu.dismissLater();
}

} // namespace klv2850
