/*
 * Sends both a mouse press and any popup request to onPress when it is set, and otherwise falls
 * back to the stock combo box.
 */
#include "ui/controls/ClickComboBox.h"

namespace klv2850
{
ClickComboBox::~ClickComboBox() = default;

void ClickComboBox::mouseDown (const juce::MouseEvent& event)
{
    // Disabled with onPress set, the press is dropped.
    if (onPress != nullptr && ! isEnabled())
        return;

    if (onPress != nullptr)
        onPress();
    else
        juce::ComboBox::mouseDown (event);
}

void ClickComboBox::showPopup()
{
    if (onPress != nullptr)
        onPress();
    else
        juce::ComboBox::showPopup();
}
} // namespace klv2850
