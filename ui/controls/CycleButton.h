#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace klv2850
{
/** A text button that steps a cycle: onCycle gets +1 for a plain click and -1 for a right-button or ctrl/command
    click. Drawn by the look and feel. Message thread. */
class CycleButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;
    ~CycleButton() override;

    /** Run on every click with the step direction, before the button's own click callback. */
    std::function<void (int)> onCycle;

protected:
    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CycleButton)
};
} // namespace klv2850
