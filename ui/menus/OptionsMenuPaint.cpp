// Drawing of the options menu: a translucent rounded panel, the entries with their marks, highlight and
// submenu arrows, clipped to the panel and shifted by the scroll offset.

#include "ui/look/Palette.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/menus/OptionsMenuMetrics.h"

namespace klv2850
{
using namespace optionsmenu;

namespace
{
const juce::Colour kBackground { Palette::navy };
const juce::Colour kOverlay { Palette::silver };
const juce::Colour kSeparatorColour { Palette::dividerGrey };
const juce::Colour kHighlight { Palette::accent };
const juce::Colour kDarkText { Palette::darkInk };
const juce::Colour kLightText { Palette::lightInk };
} // namespace

void OptionsMenu::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto bounds = getLocalBounds().toFloat();
    const auto radius = kCornerRadius * s;

    // The panel is painted in three passes: a nearly opaque navy fill, a faint silver wash over
    // it, and then a one-pixel silver outline. The outline is inset by half a pixel so it lies on
    // pixel centres. jmax keeps its size from going negative for a panel under one pixel.
    g.setColour (kBackground.withAlpha (0.94f));
    g.fillRoundedRectangle (bounds, radius);
    g.setColour (kOverlay.withAlpha (0.18f));
    g.fillRoundedRectangle (bounds, radius);
    g.setColour (kOverlay.withAlpha (0.7f));
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                            juce::jmax (0.0f, bounds.getHeight() - 1.0f), radius, 1.0f);

    g.setFont (getMenuFont());
    // The one-pixel smaller clip keeps scrolled entries and the highlight from painting over the
    // outline.
    g.reduceClipRegion (getLocalBounds().reduced (1));

    const auto width = (float) getWidth();
    const auto itemHeight = kItemHeight * s;
    const auto tick = getLookAndFeel().getTickShape (1.0f);
    static const auto arrow = juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb6"));

    // Entry tops start at the scaled margin and move up by the scroll offset. Each loop step then
    // advances by that entry's own height, 26 or 9 base pixels.
    auto top = kMargin * s - scrollOffset;

    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto& item = items[(size_t) i];
        const auto height = getItemHeight (i);
        const auto itemTop = top;
        top += height;

        // An entry wholly above the view is skipped. The first entry whose top is below the view
        // ends the loop, because every later entry lies lower still.
        if (top < 0.0f)
            continue;

        if (itemTop > (float) getHeight())
            break;

        if (item.kind == MenuItem::separator)
        {
            g.setColour (kSeparatorColour);
            // The separator is a one-pixel line centred in the 9-pixel band, 4.5 pixels down, and
            // inset 12 base pixels from each side.
            g.fillRect (juce::Rectangle<float> (12.0f * s, itemTop + 4.5f * s - 0.5f, width - 24.0f * s, 1.0f));
            continue;
        }

        // A disabled entry is never highlighted, even under the pointer, and its mark and text are
        // drawn at 40% alpha.
        const bool highlighted = i == hoveredIndex && item.enabled;
        const auto alpha = item.enabled ? 1.0f : 0.4f;

        if (highlighted)
        {
            g.setColour (kHighlight);
            g.fillRect (juce::Rectangle<float> (1.0f, itemTop, width - 2.0f, itemHeight));
        }

        const auto markColour = (highlighted ? kDarkText : kHighlight).withAlpha (alpha);
        const auto textColour = (highlighted ? kDarkText : kLightText).withAlpha (alpha);

        // The submenu mark sits in a 14-pixel column that ends 12 base pixels from the right edge
        // (width - 26s + 14s). The text leaves 28 base pixels for that column, and submenu entries
        // draw no tick.
        if (item.kind == MenuItem::subMenu)
        {
            g.setColour (markColour);
            g.drawText (arrow, juce::Rectangle<float> (width - kTextLeft * s, itemTop, kArrowWidth * s, itemHeight),
                        juce::Justification::centredRight, false);
            g.setColour (textColour);
            g.drawText (item.text,
                        juce::Rectangle<float> (kTextLeft * s, itemTop, width - (kTextLeft + 28.0f) * s, itemHeight),
                        juce::Justification::centredLeft, true);
            continue;
        }

        if (item.ticked)
        {
            // The tick is fitted into a 12 by 11 box starting 7.5 pixels down, which centres it in
            // the 26-pixel row (7.5 + 11 + 7.5).
            const juce::Rectangle<float> markArea (12.0f * s, itemTop + 7.5f * s, 12.0f * s, 11.0f * s);
            g.setColour (markColour);
            g.fillPath (tick, tick.getTransformToScaleToFit (markArea, true, juce::Justification::centred));
        }

        g.setColour (textColour);
        // Text starts at the 26-pixel text column and stops 12 base pixels before the right edge.
        // Text that does not fit is shortened with an ellipsis.
        g.drawText (item.text,
                    juce::Rectangle<float> (kTextLeft * s, itemTop, width - (kTextLeft + kRightMargin) * s, itemHeight),
                    juce::Justification::centredLeft, true);
    }
}

} // namespace klv2850
