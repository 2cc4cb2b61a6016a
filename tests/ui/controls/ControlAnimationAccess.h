#pragma once

#include "ui/controls/FlashButton.h"
#include "ui/controls/SlideToggle.h"

namespace klv2850
{
/** How far a flash button's fade has come. */
struct FlashButtonTestAccess
{
    /** Strength of the flash, 0..1. */
    static float flashLevel (const FlashButton& button) noexcept { return button.flashLevel; }
};

/** Where a slide toggle's gliding thumb is. */
struct SlideToggleTestAccess
{
    /** Where the thumb is drawn, in segments (0 = the first). */
    static float thumbPosition (const SlideToggle& toggle) noexcept { return toggle.thumbPosition; }
    /** Whether the thumb is still gliding. */
    static bool isAnimating (const SlideToggle& toggle) noexcept { return toggle.isTimerRunning(); }
};
} // namespace klv2850
