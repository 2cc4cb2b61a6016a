#pragma once

// X11 helpers shared by the host's window capture and window watch (Linux only).
#include <X11/Xlib.h>

namespace vantrelhost
{
/** The plug-in's window inside a host window: the largest viewable window below it (the innermost of equal
    ones), or the host window itself when nothing is embedded. */
Window findPluginWindow (Display* display, Window hostWindow);
} // namespace vantrelhost
