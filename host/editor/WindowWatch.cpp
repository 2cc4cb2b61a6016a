/*
 * Counts, over a separate X connection, how often the plug-in's embedded window changes size and
 * how often and how widely it is redrawn. The constructor opens the connection, checks for DAMAGE,
 * finds the window, subscribes to its structure events and creates a damage object. It then calls
 * take to drop the initial report. Each later take drains the pending events into the counts and
 * hands them out, resetting them to zero.
 */
#include "host/editor/WindowWatch.h"

#if JUCE_LINUX || JUCE_BSD
#include "host/editor/X11Windows.h"

#include <X11/extensions/Xdamage.h>
#endif

namespace vantrelhost
{
#if JUCE_LINUX || JUCE_BSD
/** A connection of our own to the X server, watching one window. */
struct WindowWatch::Connection
{
    Display* display = nullptr;
    Window window = 0;
    Damage damage = 0;
    int damageEventBase = 0;
    int width = 0, height = 0;
    Counts counts;

    // The damage object is destroyed before the display closes, because destroying it needs the
    // connection.
    ~Connection()
    {
        if (damage != 0)
            XDamageDestroy (display, damage);

        if (display != nullptr)
            XCloseDisplay (display);
    }
};

WindowWatch::WindowWatch (juce::ComponentPeer& hostPeer, juce::String& error)
    : connection (std::make_unique<Connection>())
{
    auto& c = *connection;
    c.display = XOpenDisplay (nullptr);

    if (c.display == nullptr)
    {
        error = "no X display (run under xvfb-run)";
        return;
    }

    int damageErrorBase = 0;

    // Returning here leaves damage at 0, so isWatching is false and take returns empty counts; the
    // open display is closed by the destructor.
    if (! XDamageQueryExtension (c.display, &c.damageEventBase, &damageErrorBase))
    {
        error = "the X server has no DAMAGE extension";
        return;
    }

    c.window = findPluginWindow (c.display, (Window) (juce::pointer_sized_uint) hostPeer.getNativeHandle());
    XWindowAttributes attributes {};
    XGetWindowAttributes (c.display, c.window, &attributes);
    c.width = attributes.width;
    c.height = attributes.height;

    // StructureNotifyMask brings the ConfigureNotify events that take reads for size changes.
    XSelectInput (c.display, c.window, StructureNotifyMask);
    c.damage = XDamageCreate (c.display, c.window, XDamageReportRawRectangles);

    // The server reports the whole window once as the watch begins; that is not a repaint.
    take();
}

WindowWatch::~WindowWatch() = default;

bool WindowWatch::isWatching() const { return connection->damage != 0; }

WindowWatch::Counts WindowWatch::take()
{
    auto& c = *connection;

    if (c.damage == 0)
        return {};

    // XSync makes every event the server has generated so far arrive before XPending is checked.
    XSync (c.display, False);

    while (XPending (c.display) > 0)
    {
        XEvent event {};
        XNextEvent (c.display, &event);

        if (event.type == ConfigureNotify && event.xconfigure.window == c.window)
        {
            // A configure that only moves or restacks the window keeps its size and is not
            // counted.
            if (event.xconfigure.width != c.width || event.xconfigure.height != c.height)
                ++c.counts.sizeChanges;

            c.width = event.xconfigure.width;
            c.height = event.xconfigure.height;
        }
        else if (event.type == c.damageEventBase + XDamageNotify)
        {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&> (event);
            const auto area = (long long) damage.area.width * damage.area.height;
            ++c.counts.repaints;

            // Large means at least half the current window size. Example: in a 400x300 window
            // (120000 pixels), a 300x200 rectangle (60000) counts.
            if (2 * area >= (long long) c.width * c.height)
                ++c.counts.largeRepaints;
        }
    }

    return std::exchange (c.counts, {});
}
#else
struct WindowWatch::Connection
{
};

WindowWatch::WindowWatch (juce::ComponentPeer&, juce::String& error)
    : connection (std::make_unique<Connection>())
{
    error = "watching a window is implemented for X11 only";
}

WindowWatch::~WindowWatch() = default;
bool WindowWatch::isWatching() const { return false; }
WindowWatch::Counts WindowWatch::take() { return {}; }
#endif
} // namespace vantrelhost
