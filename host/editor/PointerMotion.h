#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrelhost
{
/** Moves the screen's pointer onto a point of the host window (in its pixels), the way a user's hand would: it
    starts outside the window and the window system moves it in, so the window under it (the plug-in's own,
    embedded one) receives the enter and motion events of a real move. On X11 it uses the XTEST extension where the
    server offers it (a real pointer device moving), else a pointer warp, and the server has handled the move when
    this returns; on Windows the moves go through the system's input queue and reach the windows as the message
    loop runs. Returns false and sets error on failure. Message thread. */
bool movePointerInto (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, juce::String& error);

/** Moves the pointer onto a point of the host window as movePointerInto does, then presses and releases the
    primary button there (through XTEST, or the Windows input queue; false with an error where the X server lacks
    XTEST). Message thread. */
bool clickInto (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, juce::String& error);
} // namespace vantrelhost
