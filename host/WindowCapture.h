#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrelhost
{
/** Keeps X errors from ending the process: without a window manager (under Xvfb) the framework asks for window
    properties that do not exist, which a desktop host simply ignores. Call before the first window opens. */
void ignoreWindowSystemErrors();

/** Reads back from the window system what the plug-in drew into its own window, which the host window embeds
    (the largest visible window inside it, the innermost on a tie). The window must lie on the screen.
    Returns an invalid image and sets error on failure. Message thread. */
juce::Image capturePluginWindow (juce::ComponentPeer& hostPeer, juce::String& error);
} // namespace vantrelhost
