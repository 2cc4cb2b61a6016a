/*
 * Turns each click into a +1 or -1 step for onCycle, then lets TextButton handle the click as
 * usual.
 */
#include "ui/controls/CycleButton.h"

#include "ui/controls/SecondaryPress.h"

namespace klv2850
{
CycleButton::~CycleButton() = default;

void CycleButton::clicked (const juce::ModifierKeys& modifiers)
{
    if (onCycle != nullptr)
        onCycle (isSecondaryPress (modifiers) ? -1 : 1);

    juce::TextButton::clicked (modifiers);
}
} // namespace klv2850
