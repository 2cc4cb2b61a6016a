#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace klv2850
{
/** A text button that tells the user's own clicks (mouse, keyboard, accessibility press) from clicks the
    framework reports when code sets its toggle state with a notification, as a parameter attachment does after
    a preset, undo, automation or a restore changed the parameter. onUserClick runs after the button's listeners
    and onClick, for the user's clicks only. Message thread. */
class UserClickButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;
    ~UserClickButton() override;

    /** Run after a click the user made, once the button's listeners (its attachment) have seen it. */
    std::function<void()> onUserClick;

    void mouseUp (const juce::MouseEvent&) override;
    void handleCommandMessage (int commandId) override;

protected:
    void clicked() override;

private:
    /** Runs the framework's handling of a user action and then onUserClick when it produced a click. */
    template <typename Handler>
    void handleUserAction (Handler&& handler);

    bool insideUserAction = false;
    bool clickedByUser = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserClickButton)
};
} // namespace klv2850
