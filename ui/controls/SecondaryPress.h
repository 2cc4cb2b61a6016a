#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** Whether a press is the secondary press of the panels' controls: the right button, or any click with ctrl
    (command on macOS) held. Such a press toggles a control's mute or steps a cycle backwards instead of its
    primary action. Any thread. */
inline bool isSecondaryPress (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown() || mods.isCommandDown();
}
} // namespace klv2850
