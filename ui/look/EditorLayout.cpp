#include "ui/look/EditorLayout.h"

#include <juce_core/juce_core.h>

namespace klv2850::EditorLayout
{
PanelLayout getPanelLayout (bool curveShown, bool knobsShown) noexcept
{
    PanelLayout layout;

    if (! curveShown)
    {
        layout.micLineHeight = 104;
        layout.eqPanelY = 288;
        layout.eqPanelHeight = 410;
        layout.curveButtonY = 730;
        layout.bottomBarY = 754;
        layout.totalHeight = heightCurveHidden;
    }
    else if (knobsShown)
    {
        layout.micLineHeight = 104;
        layout.eqPanelY = 320;
        layout.eqPanelHeight = 410;
        layout.knobButtonY = 284;
        layout.curveButtonY = 762;
        layout.curveViewY = 786;
        layout.bottomBarY = 1112;
        layout.totalHeight = heightCurveAndKnobs;
    }
    else
    {
        // The compact EQ panel lies over the lower part of the taller preamplifier panel.
        layout.micLineHeight = 208;
        layout.eqPanelY = 272;
        layout.eqPanelHeight = 104;
        layout.eqPanelCompact = true;
        layout.eqPanelInFront = true;
        layout.knobButtonY = 408;
        layout.curveViewY = 432;
        layout.bottomBarY = 794;
        layout.totalHeight = heightCurveOnly;
    }

    return layout;
}

int getMinimumBaseHeight (bool curveShown, bool knobsShown) noexcept
{
    if (! curveShown)
        return heightCurveHidden;

    return knobsShown ? referenceHeightWithKnobs : referenceHeightWithoutKnobs;
}

ContentColumn fitContent (int width, int height, bool curveShown, bool knobsShown) noexcept
{
    const auto baseHeight = getMinimumBaseHeight (curveShown, knobsShown);
    const auto minimumHeight = juce::roundToInt ((double) width * baseHeight / baseWidth);

    if (height >= minimumHeight - 1 || width < 1 || height < 1)
        return { 0, width, scaleForWidth (width) };

    // The width the size rules give this height (as when only a side edge is dragged).
    const auto columnWidth = juce::jlimit (1, width, juce::roundToInt ((double) height * baseWidth / baseHeight));
    return { (width - columnWidth) / 2, columnWidth, scaleForWidth (columnWidth) };
}

int scaled (int baseLength, float a) noexcept
{
    // roundToInt rounds halves to even, and the product stays in single precision.
    return juce::roundToInt ((float) baseLength * a);
}

int clampScalePercent (int percent) noexcept
{
    return juce::jlimit (minimumScalePercent, maximumScalePercent, percent);
}
} // namespace klv2850::EditorLayout
