#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrelhost
{
/** Keeps X errors from ending the process: without a window manager (under Xvfb) the framework asks for window
    properties that do not exist, which a desktop host simply ignores. Call before the first window opens. */
void ignoreWindowSystemErrors();

/** What a capture reads: the plug-in's own window, which the host window embeds (the largest visible window
    inside it, the innermost on a tie), or the whole host window as the user sees it, the plug-in's window in it. */
enum class CaptureArea
{
    pluginWindow,
    hostWindow
};

/** Reads back from the window system what is shown in an area of a host window. The window must lie on the
    screen. Returns an invalid image and sets error on failure. Message thread. */
juce::Image captureWindow (juce::ComponentPeer& hostPeer, CaptureArea area, juce::String& error);
} // namespace vantrelhost
