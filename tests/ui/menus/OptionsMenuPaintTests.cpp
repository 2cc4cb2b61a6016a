// The options menu's drawing: a menu with an open submenu is rendered into an image at three scales and
// checked for the highlight, the marks and the dimmed disabled entry. The images are also written next to
// the test program (snapshots/options-menu-*.png) for a look by eye.

#include "tests/ui/menus/OptionsMenuTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace menutest;

bool isMarkPink (juce::Colour c) { return c.getRed() > 150 && c.getRed() - c.getGreen() > 70 && c.getBlue() > 90; }

int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}

float brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    float result = 0.0f;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            result = juce::jmax (result, image.getPixelAt (x, y).getPerceivedBrightness());

    return result;
}

/** Row `index` of a menu (entries only above it, no separators), as an integer rectangle in parent coordinates. */
juce::Rectangle<int> rowOf (const OptionsMenu& menu, int index)
{
    const auto s = menu.scale;
    return juce::Rectangle<float> ((float) menu.getX(), (float) menu.getY() + 4.0f * s + 26.0f * s * (float) index,
                                   (float) menu.getWidth(), 26.0f * s)
        .toNearestIntEdges();
}

TEST (OptionsMenuPaint, SubMenuOpenAtThreeScales)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("snapshots");
    folder.createDirectory();

    for (const auto scale : { 0.75f, 1.0f, 1.5f })
    {
        Backdrop parent;
        parent.setSize (juce::roundToInt (620 * scale), juce::roundToInt (300 * scale));
        OptionsMenu menu;
        parent.addChildComponent (menu);
        menu.scale = scale;
        menu.setTypeface (playTypeface());
        menu.setItems (
            { item (MenuItem::toggle, "Edit While Bypassed", true), item (MenuItem::toggle, "Impedance Morph"),
              subMenu ("Window Size",
                       { item (MenuItem::radio, "75%", false, 2), item (MenuItem::radio, "100% (Default)", true, 2),
                         item (MenuItem::radio, "150%", false, 2), disabled (action ("Custom Size")) }),
              separator(), action ("About") });
        menu.showAt (juce::roundToInt (20 * scale), juce::roundToInt (20 * scale), parent.getWidth(),
                     parent.getHeight());
        hover (menu, (4.0f + 26.0f * 2.0f + 13.0f) * scale);

        auto* child = menu.getChildMenu();
        ASSERT_TRUE (child != nullptr && child->isVisible());

        const auto image = parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f);
        juce::FileOutputStream out (
            folder.getChildFile ("options-menu-" + juce::String (juce::roundToInt (scale * 100)) + ".png"));

        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        const auto message = "scale " + juce::String (scale);

        // The hovered submenu entry is filled with the highlight; its text and arrow are dark.
        const auto hovered = rowOf (menu, 2);
        EXPECT_EQ (image.getPixelAt (hovered.getRight() - 3, hovered.getCentreY()), juce::Colour (0xffe85aa0))
            << message;

        // Ticks in the mark colour on ticked entries only.
        const auto markArea = [scale] (juce::Rectangle<int> row)
        { return row.withX (row.getX() + juce::roundToInt (10 * scale)).withWidth (juce::roundToInt (16 * scale)); };
        EXPECT_GT (countPixels (image, markArea (rowOf (menu, 0)), isMarkPink), 3) << message;
        EXPECT_EQ (countPixels (image, markArea (rowOf (menu, 1)), isMarkPink), 0) << message;
        EXPECT_GT (countPixels (image, markArea (rowOf (*child, 1)), isMarkPink), 3) << message;
        EXPECT_EQ (countPixels (image, markArea (rowOf (*child, 0)), isMarkPink), 0) << message;

        // The disabled entry is drawn at reduced opacity.
        const auto textArea = [scale] (juce::Rectangle<int> row)
        { return row.withTrimmedLeft (juce::roundToInt (26 * scale)); };
        EXPECT_LT (brightest (image, textArea (rowOf (*child, 3))),
                   0.75f * brightest (image, textArea (rowOf (*child, 2))))
            << message;

        // A disabled entry under the pointer gets no highlight.
        hover (*child, (4.0f + 26.0f * 3.0f + 13.0f) * scale);
        ASSERT_EQ (child->getHoveredIndex(), 3);
        const auto withDisabledHovered = parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f);
        const auto disabledRow = rowOf (*child, 3);
        EXPECT_NE (withDisabledHovered.getPixelAt (disabledRow.getRight() - 3, disabledRow.getCentreY()),
                   juce::Colour (0xffe85aa0))
            << message;

        // The separator line sits in the middle of its 9-pixel row (one whole pixel row at scale 1).
        if (scale != 1.0f)
            continue;

        const auto separatorY = menu.getY() + juce::roundToInt ((4.0f + 26.0f * 3.0f + 4.5f) * scale - 0.5f);
        EXPECT_EQ (image.getPixelAt (menu.getX() + menu.getWidth() / 2, separatorY), juce::Colour (0xff606060))
            << message;
    }
}

} // namespace
