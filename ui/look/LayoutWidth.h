#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** A component that lays its panels out at a width of its own: the editor, whose panels fill a narrower column
    than its window when a host keeps the window lower than the layout needs. */
class LayoutWidthProvider
{
public:
    virtual ~LayoutWidthProvider() = default;

    /** The width in pixels the panels are laid out at. */
    virtual int getLayoutWidth() const = 0;
};

/** The width a component's fonts and images scale with (width / 1100): the layout width of the editor it lies
    in, else the width of its top-level component. Message thread. */
inline int getLayoutWidthFor (const juce::Component& component)
{
    if (auto* provider = component.findParentComponentOfClass<LayoutWidthProvider>())
        return provider->getLayoutWidth();

    if (auto* provider = dynamic_cast<const LayoutWidthProvider*> (&component))
        return provider->getLayoutWidth();

    return component.getTopLevelComponent()->getWidth();
}
} // namespace klv2850
