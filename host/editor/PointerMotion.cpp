#include "host/editor/PointerMotion.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#elif JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace vantrelhost
{
namespace
{
enum class Press
{
    none,
    click
};
} // namespace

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

#elif JUCE_WINDOWS
namespace
{
/** One mouse event at a point of the virtual screen, through the system's input queue as a real device's. */
bool sendMouse (DWORD flags, juce::Point<int> onScreen)
{
    const auto left = GetSystemMetrics (SM_XVIRTUALSCREEN), top = GetSystemMetrics (SM_YVIRTUALSCREEN);
    const auto width = juce::jmax (2, GetSystemMetrics (SM_CXVIRTUALSCREEN));
    const auto height = juce::jmax (2, GetSystemMetrics (SM_CYVIRTUALSCREEN));

    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (LONG) MulDiv (onScreen.x - left, 65535, width - 1);
    input.mi.dy = (LONG) MulDiv (onScreen.y - top, 65535, height - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    return SendInput (1, &input, sizeof (input)) == 1;
}

bool movePointer (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, Press press, juce::String& error)
{
    const auto hostWindow = (HWND) hostPeer.getNativeHandle();
    RECT client {};
    POINT origin {};

    if (hostWindow == nullptr || ! GetClientRect (hostWindow, &client) || ! ClientToScreen (hostWindow, &origin))
    {
        error = "the host window is gone";
        return false;
    }

    const juce::Rectangle<int> window ((int) origin.x, (int) origin.y, (int) (client.right - client.left),
                                       (int) (client.bottom - client.top));
    const auto target = window.getPosition() + pointInWindow;

    if (! window.contains (target))
    {
        error = "the pointer position " + pointInWindow.toString() + " lies outside the window ("
                + window.withZeroOrigin().toString() + ")";
        return false;
    }

    // From just beyond the window's right or bottom edge (wherever the screen leaves room), then onto the point.
    const auto screenRight = GetSystemMetrics (SM_XVIRTUALSCREEN) + GetSystemMetrics (SM_CXVIRTUALSCREEN);
    const auto screenBottom = GetSystemMetrics (SM_YVIRTUALSCREEN) + GetSystemMetrics (SM_CYVIRTUALSCREEN);
    const juce::Point<int> outside (window.getRight() < screenRight ? window.getRight() : window.getX() - 1,
                                    window.getBottom() < screenBottom ? window.getBottom() : window.getY() - 1);

    auto sent = sendMouse (0, outside) && sendMouse (0, target);

    if (press == Press::click)
        sent = sent && sendMouse (MOUSEEVENTF_LEFTDOWN, target) && sendMouse (MOUSEEVENTF_LEFTUP, target);

    if (! sent)
    {
        error = "the system refused the pointer input";
        return false;
    }

    // The events wait in this thread's queue until the message loop runs, which delivers them in order.
    return true;
}
} // namespace

#else
namespace
{
bool movePointer (juce::ComponentPeer&, juce::Point<int>, Press, juce::String& error)
{
    error = "moving and clicking the pointer are implemented for X11 and Windows only";
    return false;
}
} // namespace
#endif

bool movePointerInto (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, juce::String& error)
{
    return movePointer (hostPeer, pointInWindow, Press::none, error);
}

bool clickInto (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, juce::String& error)
{
    return movePointer (hostPeer, pointInWindow, Press::click, error);
}
} // namespace vantrelhost
