#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** The vector faces of the top bar's icon buttons. The text typeface has none of these symbols, so every face is
    drawn as a path over the button's bounds, in the bar's coordinates. Strokes are 1.5 pixels wide with curved
    joints and rounded ends. Message thread. */
namespace TopBarIcons
{
/** The undo and redo arrows as SVG path data (a 24-unit box). */
extern const char* const undoPathData;
extern const char* const redoPathData;

/** The stroke every outlined icon uses. */
juce::PathStrokeType iconStroke();

/** A power symbol: an arc open at the top and a bar into the gap, centred on the button. */
void drawPowerIcon (juce::Graphics& g, juce::Rectangle<float> button);
/** A polarity symbol: a circle crossed from bottom left to top right. */
void drawPolarityIcon (juce::Graphics& g, juce::Rectangle<float> button);
/** An SVG path filled into a square centred on the button, proportions kept; nothing for empty data. */
void drawSvgPathIcon (juce::Graphics& g, juce::Rectangle<float> button, const char* svgPathData);

/** The square a save, load or gear icon fills: 0.52 of the button height within 10..18 pixels, centred. */
juce::Rectangle<float> smallIconTarget (juce::Rectangle<float> button);

/** A downward arrow into a tray. */
void addSaveIcon (juce::Path& path, juce::Rectangle<float> target);
/** An upward arrow out of a tray. */
void addLoadIcon (juce::Path& path, juce::Rectangle<float> target);
/** A six-toothed gear with a round hole. */
void addGearIcon (juce::Path& path, juce::Rectangle<float> target);
} // namespace TopBarIcons
} // namespace klv2850
