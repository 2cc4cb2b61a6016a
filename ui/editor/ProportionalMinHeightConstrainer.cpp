/*
 * Applies the editor's size rules on top of the base class's limits. checkBounds first lets
 * juce::ComponentBoundsConstrainer clamp the bounds, then keeps width : height fixed when
 * aspectRatio is above 0, or else lifts a too-low height to the minimum set by the reference
 * sizes. The owner sets the three public fields before each resize, and they decide which rule
 * runs.
 */
#include "ui/editor/ProportionalMinHeightConstrainer.h"

namespace klv2850
{
namespace
{
int atLeastOne (int length) { return length < 1 ? 0 : length; }
} // namespace

void ProportionalMinHeightConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                    const juce::Rectangle<int>& previousBounds,
                                                    const juce::Rectangle<int>& limits, bool top, bool left,
                                                    bool bottom, bool right)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, top, left, bottom, right);

    if (aspectRatio > 0.0)
        applyAspectRatio (bounds, previousBounds, top, left, bottom, right);
    else
        applyMinimumHeight (bounds, top, left, bottom, right);
}

void ProportionalMinHeightConstrainer::applyAspectRatio (juce::Rectangle<int>& bounds,
                                                         const juce::Rectangle<int>& previousBounds, bool top,
                                                         bool left, bool bottom, bool right) const
{
    const auto horizontal = left || right;
    const auto vertical = top || bottom;
    auto heightFollowsWidth = horizontal;

    // Width change is weighed against height change times the ratio: with ratio 2, a drag of +10
    // wide and +4 high gives 10 >= 8, so the height follows the width.
    if (horizontal && vertical) // a corner: the axis that moved more decides
        heightFollowsWidth = std::abs (bounds.getWidth() - previousBounds.getWidth())
                             >= std::abs (bounds.getHeight() - previousBounds.getHeight()) * aspectRatio;

    if (heightFollowsWidth)
    {
        const auto height = atLeastOne (juce::roundToInt (bounds.getWidth() / aspectRatio));

        // A top-edge drag keeps the bottom edge fixed and moves the top.
        if (top)
            bounds.setTop (bounds.getBottom() - height);
        else
            bounds.setHeight (height);
    }
    else
    {
        const auto width = atLeastOne (juce::roundToInt (bounds.getHeight() * aspectRatio));

        if (left)
            bounds.setLeft (bounds.getRight() - width);
        else
            bounds.setWidth (width);
    }
}

void ProportionalMinHeightConstrainer::applyMinimumHeight (juce::Rectangle<int>& bounds, bool top, bool left,
                                                           bool bottom, bool right) const
{
    // Zero reference sizes turn this rule off and keep the division in the side-drag case from
    // dividing by zero.
    if (referenceWidth == 0 || referenceHeight == 0)
        return;

    // For example, width 800 with reference 1000 x 600 gives a minimum height of 480.
    const auto minimum = juce::roundToInt ((double) bounds.getWidth() * referenceHeight / referenceWidth);

    if (bounds.getHeight() >= minimum)
        return;

    if (top)
    {
        bounds.setTop (bounds.getBottom() - minimum);
    }
    else if (bottom)
    {
        bounds.setHeight (minimum);
    }
    else if (left || right)
    {
        // A side drag keeps the height and narrows the width to fit it: height 450 with reference
        // 1000 x 600 gives width 750.
        const auto width = juce::roundToInt ((double) bounds.getHeight() * referenceWidth / referenceHeight);

        if (left)
            bounds.setLeft (bounds.getRight() - width);
        else
            bounds.setWidth (width);
    }
    else
    {
        // With no edge dragged, as in a size set from code, the height grows to the minimum.
        bounds.setHeight (minimum);
    }
}
} // namespace klv2850
