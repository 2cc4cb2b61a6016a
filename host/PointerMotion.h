#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrelhost
{
/** Moves the screen's pointer onto a point of the host window (in its pixels), the way a user's hand would: it
    starts outside the window and the X server moves it in, so the window under it (the plug-in's own, embedded
    one) receives the enter and motion events of a real move. Uses the XTEST extension where the server offers it
    (a real pointer device moving), else a pointer warp; either way the server has handled the move when this
    returns. Returns false and sets error on failure. Message thread. */
bool movePointerInto (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, juce::String& error);

/** Moves the pointer onto a point of the host window as movePointerInto does, then presses and releases the
    primary button there (through XTEST; false with an error where the server lacks it). Message thread. */
bool clickInto (juce::ComponentPeer& hostPeer, juce::Point<int> pointInWindow, juce::String& error);
} // namespace vantrelhost
