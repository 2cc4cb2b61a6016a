#pragma once

#include <cmath>

// The options menu's base geometry, shared by its implementation files.
namespace klv2850::optionsmenu
{
/** Base lengths in pixels at scale 1; every one is multiplied by the menu's scale. */
inline constexpr float kItemHeight = 26.0f;
inline constexpr float kSeparatorHeight = 9.0f;
inline constexpr float kMargin = 4.0f;
inline constexpr float kFontHeight = 14.0f;
inline constexpr float kTextLeft = 26.0f;
inline constexpr float kRightMargin = 12.0f;
inline constexpr float kArrowWidth = 14.0f;
inline constexpr float kCornerRadius = 5.0f;
inline constexpr float kMinimumAutoWidth = 180.0f;
inline constexpr float kWidthAroundText = 72.0f;

/** Wheel travel in entries per wheel unit. */
inline constexpr float kItemsPerWheelUnit = 3.0f;

/** Period of the root menu's poll for presses in other windows, in milliseconds. */
inline constexpr int kOutsidePressPollMs = 100;

/** Nearest integer, halves to even (the editor's rounding rule). */
inline int roundHalfEven (double value) { return (int) std::nearbyint (value); }
} // namespace klv2850::optionsmenu
