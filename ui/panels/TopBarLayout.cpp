// The top bar's layout, its background and the faces of its icon buttons.
#include "ui/panels/TopBar.h"

#include "ui/controls/PanelDrawing.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/EditorLayout.h"
#include "ui/look/Palette.h"
#include "ui/panels/TopBarIcons.h"

namespace klv2850
{
namespace
{
const juce::Colour barColour (Palette::navy);
const juce::Colour bottomLineColour (Palette::cyan);
const juce::Colour iconInk (Palette::lightInk);
// The bottom line is cyan at a quarter opacity.
constexpr float bottomLineAlpha = 0.25f;
// Text height is 14 times the editor's width scale, clamped to 9..20: a scale of 0.5 gives 7,
// raised to 9.
constexpr float baseFontHeight = 14.0f, minimumFontHeight = 9.0f, maximumFontHeight = 20.0f;

// Base pixels: the row of controls, their padding inside each cell, and the cells from either edge.
constexpr int controlY = 6, controlHeight = 28, cellPad = 2, edgeMargin = 8;

/** One cell of a group: a control, or a gap (null). */
struct Cell
{
    // Null marks a gap: the cell still takes its width but places nothing.
    juce::Component* control;
    int width;
};
} // namespace

void TopBar::applyToggleFonts (float height)
{
    // Under another look and feel the cast yields null; the toggles then keep their typeface but
    // still take the new height.
    auto* custom = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel());

    for (auto* toggle : { &abToggle, &meterModeToggle, &stereoModeToggle, &modeToggle })
    {
        if (custom != nullptr)
            toggle->setTypeface (custom->mainTypeface);
        toggle->fontHeight = height;
        toggle->repaint();
    }
}

void TopBar::lookAndFeelChanged()
{
    // The bar joins the editor (and its look and feel) after construction.
    applyToggleFonts (getWidth() > 0 ? juce::jlimit (minimumFontHeight, maximumFontHeight,
                                                     baseFontHeight * EditorLayout::scaleForWidth (getWidth()))
                                     : baseFontHeight);
}

void TopBar::resized()
{
    const auto s = EditorLayout::scaleForWidth (getWidth());
    const auto r = [s] (int n) { return EditorLayout::scaled (n, s); };

    // The toggle fonts follow each resize, so their text scales with the bar.
    applyToggleFonts (juce::jlimit (minimumFontHeight, maximumFontHeight, baseFontHeight * s));

    const auto y = r (controlY), h = r (controlHeight), pad = r (cellPad);
    const auto place = [&] (juce::Component* control, int cellX, int cellWidth)
    {
        if (control != nullptr)
            control->setBounds (cellX + pad, y, cellWidth - 2 * pad, h);
    };

    // Laid out left to right from the left margin; the cells total 651 base pixels.
    const Cell left[] = { { &bypassButton, 36 }, { &polarityButton, 36 }, { nullptr, 8 },          { &undoButton, 36 },
                          { &redoButton, 36 },   { nullptr, 8 },          { &presetBox, 200 },     { nullptr, 8 },
                          { &saveButton, 36 },   { &loadButton, 36 },     { nullptr, 8 },          { &abToggle, 60 },
                          { &copyAbButton, 45 }, { nullptr, 18 },         { &meterModeToggle, 80 } };
    auto x = r (edgeMargin);
    for (const auto& cell : left)
    {
        place (cell.control, x, r (cell.width));
        x += r (cell.width);
    }

    // Listed from the right edge inward: settings is the rightmost cell and modeToggle the
    // leftmost; the cells total 409 base pixels.
    const Cell right[] = { { &settingsButton, 30 },    { &helpButton, 30 }, { &oversampleButton, 35 }, { nullptr, 18 },
                           { &copyChannelButton, 48 }, { nullptr, 6 },      { &stereoModeToggle, 64 }, { nullptr, 18 },
                           { &modeToggle, 160 } };
    x = getWidth() - r (edgeMargin);
    for (const auto& cell : right)
    {
        // Here x marks the cell's right edge, so the width is taken off before placing.
        x -= r (cell.width);
        place (cell.control, x, r (cell.width));
    }
}

void TopBar::paint (juce::Graphics& g)
{
    g.fillAll (barColour);
    g.setColour (bottomLineColour.withAlpha (bottomLineAlpha));
    // A one-pixel line along the bar's bottom row.
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void TopBar::paintOverChildren (juce::Graphics& g)
{
    // A toggled-on button's icon is white, any other the light ink.
    const auto inkFor = [] (const juce::Button& b) { return b.getToggleState() ? juce::Colours::white : iconInk; };
    // Child bounds are in the bar's coordinates, which the icon functions expect, since these
    // faces are painted over the children after they draw.
    const auto bounds = [] (const juce::Component& c) { return c.getBounds().toFloat(); };

    g.setColour (inkFor (bypassButton));
    TopBarIcons::drawPowerIcon (g, bounds (bypassButton));

    g.setColour (inkFor (polarityButton));
    TopBarIcons::drawPolarityIcon (g, bounds (polarityButton));

    g.setColour (inkFor (undoButton));
    TopBarIcons::drawSvgPathIcon (g, bounds (undoButton), TopBarIcons::undoPathData);
    g.setColour (inkFor (redoButton));
    TopBarIcons::drawSvgPathIcon (g, bounds (redoButton), TopBarIcons::redoPathData);

    // Save, load and gear outlines are built into a fresh path inside the small icon square and
    // stroked.
    const auto strokeIcon = [&] (const juce::Button& button, void (*addIcon) (juce::Path&, juce::Rectangle<float>))
    {
        juce::Path p;
        addIcon (p, TopBarIcons::smallIconTarget (bounds (button)));
        g.setColour (inkFor (button));
        g.strokePath (p, TopBarIcons::iconStroke());
    };
    strokeIcon (saveButton, TopBarIcons::addSaveIcon);
    strokeIcon (loadButton, TopBarIcons::addLoadIcon);
    strokeIcon (settingsButton, TopBarIcons::addGearIcon);

    // The same clamped height as the toggles, so the "?" matches their text.
    const auto fontHeight =
        juce::jlimit (minimumFontHeight, maximumFontHeight, baseFontHeight * EditorLayout::scaleForWidth (getWidth()));
    // The help glyph is always in icon ink, whatever the help button's toggle state.
    g.setColour (iconInk);
    g.setFont (getPanelFont (*this, fontHeight));
    g.drawText ("?", helpButton.getBounds(), juce::Justification::centred, false);
}
} // namespace klv2850
