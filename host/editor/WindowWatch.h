#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vantrelhost
{
/** Watches the plug-in's own window inside a host window through the window system, as an outside observer: how
    often it changes size and how much of it is drawn again. Drawing is reported by the X server's DAMAGE
    extension, one rectangle per area the plug-in put on screen; a rectangle covering half the window or more
    counts as a large repaint (meters and the spectrum draw far less). Message thread. */
class WindowWatch
{
public:
    struct Counts
    {
        int sizeChanges = 0;
        int repaints = 0;
        int largeRepaints = 0;
    };

    /** Starts watching the largest window inside the host window (the plug-in's). isWatching is false, with an
        error, where the server lacks what is needed. */
    WindowWatch (juce::ComponentPeer& hostPeer, juce::String& error);
    ~WindowWatch();

    bool isWatching() const;

    /** Reads what the server reported since the last call and returns the counts since then. Call while the
        message loop runs, so the plug-in gets to draw. */
    Counts take();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace vantrelhost
