#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace klv2850
{
/** A combo box whose press runs onPress instead of opening its own popup (the owner shows its own menu).
    Without onPress it is a plain combo box. Message thread. */
class ClickComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;
    ~ClickComboBox() override;

    /** Run by a press on the box (and by the keyboard or accessibility request to open it). */
    std::function<void()> onPress;

    void mouseDown (const juce::MouseEvent&) override;
    /** Runs onPress when set, so no route opens the framework's popup in place of the owner's menu. */
    void showPopup() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickComboBox)
};
} // namespace klv2850
