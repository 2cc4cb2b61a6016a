#pragma once

// Helpers for the options menu tests: the embedded typeface, hand-made mouse events, item builders and a
// parent component that stands in for the editor.

#include "tests/support/MessageLoop.h"
#include "tests/support/UiEvents.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/menus/OptionsMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace menutest
{
using klv2850::MenuItem;
using klv2850::OptionsMenu;

/** The embedded Play typeface, loaded once per process. */
inline juce::Typeface::Ptr playTypeface()
{
    static const juce::Typeface::Ptr typeface = []
    {
        int size = 0;
        const auto* data = klv2850::getNamedResource ("PlayRegular_ttf", size);
        return data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, (size_t) size) : nullptr;
    }();

    return typeface;
}

/** A mouse event at (x, y) in c's coordinates from the main mouse source, as the framework would deliver it. */
inline juce::MouseEvent eventAt (juce::Component& c, float x, float y, juce::ModifierKeys mods = {})
{
    return testsupport::mouseEventAt (c, { x, y }, mods);
}

inline void hover (OptionsMenu& menu, float y) { menu.mouseMove (eventAt (menu, 10.0f, y)); }
inline void click (OptionsMenu& menu, float y) { menu.mouseDown (eventAt (menu, 10.0f, y)); }

inline bool press (OptionsMenu& menu, int keyCode, juce::ModifierKeys mods = {})
{
    return menu.keyPressed (juce::KeyPress (keyCode, mods, 0));
}

/** Delivers posted messages and timer callbacks for a while. */
inline void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** Delivers messages until done() holds or the time is up (generous, for loaded machines); returns done(). */
template <typename Condition>
bool pumpUntil (Condition done, int timeoutMilliseconds = 10000)
{
    return testsupport::runMessagesUntil (done, timeoutMilliseconds);
}

/** Delivers every message posted so far, such as a menu's posted check on a press or a focus change: the queue
    is first in, first out, so a marker posted now arrives after them. Returns whether it arrived. */
inline bool deliverPosted()
{
    auto arrived = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });
    return pumpUntil ([&arrived] { return *arrived; });
}

inline MenuItem action (const juce::String& text, std::function<void()> onSelect = {})
{
    return MenuItem (text, std::move (onSelect));
}

inline MenuItem item (MenuItem::Kind kind, const juce::String& text, bool ticked = false, int id = 0)
{
    MenuItem result;
    result.text = text;
    result.kind = kind;
    result.ticked = ticked;
    result.id = id;
    return result;
}

inline MenuItem separator() { return item (MenuItem::separator, {}); }

inline MenuItem subMenu (const juce::String& text, std::vector<MenuItem> entries)
{
    auto result = item (MenuItem::subMenu, text);
    result.subItems = std::move (entries);
    return result;
}

inline MenuItem disabled (MenuItem entry)
{
    entry.enabled = false;
    return entry;
}

/** The vertical centre of entry `row` at scale 1 in a list without separators above it. */
inline float rowCentre (int row) { return 4.0f + 26.0f * (float) row + 13.0f; }

/** Stands in for the editor: a dark panel that holds the menus as children. */
class Backdrop : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2d33)); }
};
} // namespace menutest
