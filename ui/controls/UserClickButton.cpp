/*
 * Wraps the mouse-up and command-message paths so clicked() marks a user click only while one of
 * them runs; clicks raised outside them never reach onUserClick.
 */
#include "ui/controls/UserClickButton.h"

namespace klv2850
{
UserClickButton::~UserClickButton() = default;

template <typename Handler>
void UserClickButton::handleUserAction (Handler&& handler)
{
    const juce::Component::SafePointer<UserClickButton> safe (this);
    // Only the outermost action resets and reports, so one action fires onUserClick at most once.
    const bool outer = ! insideUserAction;

    if (outer)
    {
        insideUserAction = true;
        clickedByUser = false;
    }

    handler();

    // The handler may delete the button.
    if (safe == nullptr || ! outer)
        return;

    insideUserAction = false;

    if (std::exchange (clickedByUser, false) && onUserClick)
        onUserClick();
}

void UserClickButton::mouseUp (const juce::MouseEvent& e)
{
    handleUserAction ([&] { juce::TextButton::mouseUp (e); });
}

void UserClickButton::handleCommandMessage (int commandId)
{
    // Keyboard and accessibility presses (triggerClick) arrive as a posted command message.
    handleUserAction ([&] { juce::TextButton::handleCommandMessage (commandId); });
}

void UserClickButton::clicked()
{
    juce::TextButton::clicked();

    if (insideUserAction)
        clickedByUser = true;
}
} // namespace klv2850
