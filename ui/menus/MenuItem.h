#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

namespace klv2850
{

/** One entry of the editor's own drawn menu: an action, a toggle, a radio choice, a separator or a
    submenu. Plain data; message thread. */
struct MenuItem
{
    /** What the entry is and how a click on it behaves. */
    enum Kind : int
    {
        action = 0,
        toggle = 1,
        radio = 2,
        separator = 3,
        subMenu = 4
    };

    /** The label. */
    juce::String text;

    Kind kind = action;

    /** The check or radio mark; also ticks an action item. */
    bool ticked = false;

    /** A disabled entry ignores clicks and keys and is drawn at 40 % opacity without the hover highlight. */
    bool enabled = true;

    /** Radio items: the radio group. Action items: an identifier of the caller's choosing (a preset id). */
    int id = 0;

    /** Runs when the entry is chosen. */
    std::function<void()> onSelect;

    /** The entries of a submenu. */
    std::vector<MenuItem> subItems;

    MenuItem() = default;

    /** An enabled action entry. */
    MenuItem (juce::String itemText, std::function<void()> onChosen)
        : text (std::move (itemText))
        , onSelect (std::move (onChosen))
    {
    }

    MenuItem (const MenuItem&) = default;
    MenuItem (MenuItem&&) noexcept = default;
    MenuItem& operator= (const MenuItem&) = default;
    MenuItem& operator= (MenuItem&&) noexcept = default;
    ~MenuItem() = default;
};

} // namespace klv2850
