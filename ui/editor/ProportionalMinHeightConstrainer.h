#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** The editor's size rules. With an aspect ratio (curve hidden) the window keeps width : height fixed, the
    dragged axis deciding; with reference sizes (curve shown) the height may grow freely but never falls below
    width x referenceHeight / referenceWidth. Minimum and maximum sizes come from the base class. The base
    class's own fixed aspect ratio stays 0. Message thread. */
class ProportionalMinHeightConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    int referenceWidth = 0;
    int referenceHeight = 0;
    /** width / height, or 0 for the minimum-height rule. */
    double aspectRatio = 0.0;

private:
    void applyAspectRatio (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, bool top,
                           bool left, bool bottom, bool right) const;
    void applyMinimumHeight (juce::Rectangle<int>& bounds, bool top, bool left, bool bottom, bool right) const;
};
} // namespace klv2850
