#pragma once

#include "ui/menus/MenuItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace klv2850
{

/** The editor's own drawn popup menu: an ordinary child component (no window of its own) that shows a list
    of MenuItems, opens submenus as sibling OptionsMenus beside the hovered entry, scrolls with the wheel,
    scales with the editor and closes on Escape, on a press outside its chain and when focus leaves it.
    Keyboard: Up and Down move the highlight, Return and Space choose, Right opens a submenu, Left closes it.
    Geometry is given in base pixels and multiplied by scale. Message thread only. */
class OptionsMenu : public juce::Component, private juce::Timer
{
public:
    OptionsMenu();
    ~OptionsMenu() override;

    /** UI scale (editor width / 1100); the owner sets it before showing. */
    float scale = 1.0f;

    /** Fixed width in base pixels when > 0; otherwise the menu is as wide as its widest label needs. */
    float minimumWidth = 0.0f;

    /** Scroll of the list in pixels; showAt and clearItems reset it. */
    float scrollOffset = 0.0f;

    /** Root of the chain this menu belongs to; nullptr for a root. The owner leaves it nullptr. */
    OptionsMenu* rootMenu = nullptr;

    /** Appends an entry. */
    void addItem (MenuItem item);

    /** Appends an enabled submenu entry holding these entries. */
    void addSubMenu (const juce::String& text, std::vector<MenuItem> subItems);

    /** Appends an enabled separator. */
    void addSeparator();

    /** Removes every entry and scrolls back to the top. */
    void clearItems();

    /** Replaces the entries. */
    void setItems (std::vector<MenuItem> newItems);

    /** The typeface of the item font; without one the default font is used. */
    void setTypeface (juce::Typeface::Ptr newTypeface);

    /** round((8 + 26 per entry + 9 per separator) x scale), in pixels. */
    int getMenuHeight() const;

    /** In pixels: round(minimumWidth x scale) when minimumWidth > 0, otherwise wide enough for the widest label
        at the menu font plus the mark and arrow columns, at least round(180 x scale). */
    int getMenuWidth() const;

    /** Shows the menu with its top-left corner at (x, y) in its parent's coordinates, kept left of maxRight and
        above maxBottom, and gives it keyboard focus. */
    void showAt (int x, int y, int maxRight, int maxBottom);

    /** Closes this menu and its open submenus. */
    void dismiss();

    /** The entries this menu shows (its own copy). */
    const std::vector<MenuItem>& getItems() const noexcept { return items; }

    /** The highlighted entry (pointer or keyboard), or -1. */
    int getHoveredIndex() const noexcept { return hoveredIndex; }

    /** The entry whose submenu is open, or -1. */
    int getOpenSubMenuIndex() const noexcept { return openSubMenuIndex; }

    /** The submenu component, created on first use; nullptr before. */
    OptionsMenu* getChildMenu() const noexcept { return childMenu.get(); }

    /** The entry at y (pixels, this menu's coordinates), or -1 for a separator or empty space. */
    int itemIndexAt (float y) const;

    /** Whether c is a menu of this menu's submenu chain or a component inside one. */
    bool isInSubMenuChain (const juce::Component* c) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;

protected:
    /** Whether a mouse button is held right now with the pointer outside this menu's top-level window; a
        realtime query of the platform, polled every 100 ms while a root menu is shown. Message thread. */
    virtual bool isMouseHeldOutsideWindow() const;

private:
    /** Watches every press on the desktop while the root menu is shown. */
    class OutsideClickListener : public juce::MouseListener
    {
    public:
        explicit OutsideClickListener (OptionsMenu& owner)
            : menu (owner)
        {
        }
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        OptionsMenu& menu;
    };

    void timerCallback() override;

    OptionsMenu& getRoot() noexcept { return rootMenu != nullptr ? *rootMenu : *this; }
    bool isInChain (const juce::Component* c);
    void dismissLater();

    juce::Font getMenuFont() const;
    float getItemHeight (int index) const;
    float getItemTop (int index) const;
    bool isSelectable (int index) const;

    void openSubMenu (int index);
    void closeSubMenus();
    void propagateTicks();
    void chooseItem (int index);

    void moveHighlight (int direction);
    void scrollToShow (int index);
    void enterSubMenu (int index);
    void returnToParent();

    juce::Typeface::Ptr typeface;
    std::vector<MenuItem> items;
    int contentHeight = 0;
    int hoveredIndex = -1;
    int openSubMenuIndex = -1;

    std::unique_ptr<OptionsMenu> childMenu;
    OptionsMenu* parentMenu = nullptr;
    int indexInParent = -1;

    std::unique_ptr<OutsideClickListener> outsideClickListener;
    bool listenerRegistered = false;
    juce::Time openingClickTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsMenu)
};

} // namespace klv2850
