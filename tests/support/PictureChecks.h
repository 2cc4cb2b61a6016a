#pragma once

#include <juce_graphics/juce_graphics.h>

namespace testsupport
{
/** Mean brightness (0..255) of an area of a picture. */
double meanBrightness (const juce::Image& image, juce::Rectangle<int> area);

/** The longest run of rows that are black from edge to edge (every third pixel below 4 % brightness): a band a
    window shows where nothing was drawn. */
int longestBlackRun (const juce::Image& image);

/** The share (0..1) of an area's pixels in the response curve's and spectrum's pink (red well above green). */
double pinkShare (const juce::Image& image, juce::Rectangle<int> area);
} // namespace testsupport
