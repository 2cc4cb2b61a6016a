#include "PointerMotion.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#endif

namespace vantrelhost
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
/** Moves the pointer to a root-window position and waits until the server has carried the move out. */
void movePointerTo (Display* display, bool useXTest, int x, int y)
{
    if (useXTest)
        XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime);
    else
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, x, y);

    XSync (display, False);
}

enum class Press
{
    none,
    click
};

bool movePointer (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, Press press, juce::String& error)
{
    // A connection of our own: requests on the framework's connection wait in its output buffer until something
    // else flushes it, so the plug-in could sit under a pointer that has not moved yet.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no X display (run under xvfb-run)";
        return false;
    }

    const auto hostWindow = (Window) (juce::pointer_sized_uint) hostPeer.getNativeHandle();
    XWindowAttributes attributes {};
    int x = 0, y = 0;
    Window child = 0;

    if (XGetWindowAttributes (display, hostWindow, &attributes) == 0
        || XTranslateCoordinates (display, hostWindow, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
    {
        error = "the host window is gone";
        XCloseDisplay (display);
        return false;
    }

    const juce::Rectangle<int> window (x, y, attributes.width, attributes.height);
    const auto target = window.getPosition() + pointInWindow;

    if (! window.contains (target))
    {
        error = "the pointer position " + pointInWindow.toString() + " lies outside the window ("
                + window.withZeroOrigin().toString() + ")";
        XCloseDisplay (display);
        return false;
    }

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const auto useXTest = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) != False;

    // From just beyond the window's right or bottom edge (wherever the screen leaves room), then onto the point.
    const auto screen = DefaultScreen (display);
    const auto outsideX = window.getRight() < DisplayWidth (display, screen) ? window.getRight() : window.getX() - 1;
    const auto outsideY = window.getBottom() < DisplayHeight (display, screen) ? window.getBottom() : window.getY() - 1;

    movePointerTo (display, useXTest, outsideX, outsideY);
    movePointerTo (display, useXTest, target.x, target.y);

    if (press == Press::click)
    {
        if (! useXTest)
        {
            error = "the X server has no XTEST extension to press a button with";
            XCloseDisplay (display);
            return false;
        }

        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XSync (display, False);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
    }

    XCloseDisplay (display);
    return true;
}
} // namespace

bool movePointerInto (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, juce::String& error)
{
    return movePointer (hostPeer, pointInWindow, Press::none, error);
}

bool clickInto (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, juce::String& error)
{
    return movePointer (hostPeer, pointInWindow, Press::click, error);
}
#else
bool movePointerInto (juce::ComponentPeer&, juce::Point<int>, juce::String& error)
{
    error = "moving the pointer is implemented for X11 only";
    return false;
}

bool clickInto (juce::ComponentPeer&, juce::Point<int>, juce::String& error)
{
    error = "clicking is implemented for X11 only";
    return false;
}
#endif
} // namespace vantrelhost
