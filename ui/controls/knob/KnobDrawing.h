#pragma once

#include <juce_graphics/juce_graphics.h>

namespace klv2850
{
/** The vector parts of a knob: its own ring of scale marks and the knob drawn when its filmstrip is missing.
    Angles are in radians clockwise from twelve o'clock. Message thread. */
namespace KnobDrawing
{
/** Start of the 270-degree sweep (225 degrees) and its length, in radians. */
inline constexpr float sweepStart = 3.926991f;
inline constexpr float sweepLength = 4.7123895f;

/** The point at angle a (clockwise from twelve o'clock) and radius q around centre. */
juce::Point<float> pointOnCircle (juce::Point<float> centre, float q, float a) noexcept;

/** Each colour channel c becomes 255 - (255 - c) / (1 + amount), truncated; alpha kept. */
juce::Colour brightenedBy (juce::Colour colour, float amount) noexcept;
/** Each colour channel c becomes c / (1 + amount), truncated; alpha kept. */
juce::Colour darkenedBy (juce::Colour colour, float amount) noexcept;

/** Number of marks of the ring: stepCount for a stepped knob (2 or more), else 13 (normal) or 9 (small). */
int scaleMarkCount (int stepCount, bool small) noexcept;

/** Whether mark i of n is lit at position p (0..1): strictly less than half a mark spacing away. */
bool isScaleMarkActive (int i, int n, float p) noexcept;

/** The ring of marks around a knob of radius r at position p. */
void drawScale (juce::Graphics&, juce::Point<float> centre, float r, float p, int stepCount, bool small);

/** The vector knob used when the filmstrip is missing, its pointer at angle. */
void drawFallbackKnob (juce::Graphics&, juce::Point<float> centre, float r, float angle, bool small);
} // namespace KnobDrawing
} // namespace klv2850
