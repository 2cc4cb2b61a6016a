// The bottom bar's layout at a base width of 1100 pixels, its background, meter bars and home icon.
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/EditorLayout.h"
#include "ui/look/Palette.h"
#include "ui/panels/BottomBar.h"

namespace klv2850
{
namespace
{
const juce::Colour backgroundColour { Palette::navy };
const juce::Colour topLineColour = juce::Colour (Palette::cyan).withAlpha (0.25f);
const juce::Colour meterTrackColour { Palette::meterTrack };
const juce::Colour iconColour { Palette::lightInk };
constexpr float meterCorner = 2.0f;

// Base lengths, in pixels at a width of 1100. Every control sits at y 6 and is 28 high.
constexpr int rowTop = 6, rowHeight = 28, margin = 2;
constexpr int homeX = 8, homeWidth = 30, creditWidth = 110;
constexpr int dbScaleWidth = 174, dbScaleGap = 6;
constexpr int fftWidth = 44, fftSizeWidth = 56, octaveWidth = 58, octaveGap = 4, lecfWidth = 88, lecfGap = 6;
constexpr int grBarX = 854, grCaptionWidth = 24, grValueWidth = 50;
constexpr int cpuBarX = 976, cpuCaptionWidth = 36, cpuValueWidth = 52;
constexpr int captionGap = 4, meterBarWidth = 6;

// The scale comes from the bar's own current width, so every layout and paint call follows the
// latest size.
float scaleOf (const juce::Component& c) { return EditorLayout::scaleForWidth (c.getWidth()); }
} // namespace

juce::Rectangle<int> BottomBar::getCpuBarArea() const
{
    // The lambda captures the scale once, and every base length below goes through it.
    const auto R = [s = scaleOf (*this)] (int n) { return EditorLayout::scaled (n, s); };
    // The bar keeps the row's height minus a margin at top and bottom. Where R (n) equals n, this
    // gives { 976, 8, 6, 24 }.
    return { R (cpuBarX), R (rowTop) + R (margin), R (meterBarWidth), R (rowHeight) - 2 * R (margin) };
}

juce::Rectangle<int> BottomBar::getGainReductionBarArea() const
{
    const auto R = [s = scaleOf (*this)] (int n) { return EditorLayout::scaled (n, s); };
    return { R (grBarX), R (rowTop) + R (margin), R (meterBarWidth), R (rowHeight) - 2 * R (margin) };
}

void BottomBar::resized()
{
    const float s = scaleOf (*this);
    const auto R = [s] (int n) { return EditorLayout::scaled (n, s); };
    // Each length goes through R on its own before it is added or subtracted, so the cells stay in
    // the same order at any scale.
    const int y = R (rowTop), h = R (rowHeight), m = R (margin);

    // Cells of the analyser controls and the LECF value, laid from the gain-reduction caption leftwards.
    const int a = R (grBarX) - R (lecfGap) - R (lecfWidth) - R (captionGap) - R (grCaptionWidth) - R (grValueWidth);
    // Where R (n) equals n: a = 854 - 6 - 88 - 4 - 24 - 50 = 682, b = 620, c = 564 and e = 520.
    // The dB scale toggle then starts at 520 + 2 - 174 - 6 = 342.
    const int b = a - R (octaveWidth) - R (octaveGap);
    const int c = b - R (fftSizeWidth);
    const int e = c - R (fftWidth);

    // A button is inset by the margin on both sides of its cell. Labels fill their whole cell.
    homeButton.setBounds (R (homeX) + m, y, R (homeWidth) - 2 * m, h);
    creditLabel.setBounds (R (homeX) + R (homeWidth), y, R (creditWidth), h);
    dbScaleToggle.setBounds (e + m - R (dbScaleWidth) - R (dbScaleGap), y, R (dbScaleWidth) - 2 * m, h);
    fftButton.setBounds (e + m, y, R (fftWidth) - 2 * m, h);
    fftSizeButton.setBounds (c + m, y, R (fftSizeWidth) - 2 * m, h);
    octaveButton.setBounds (b + m, y, R (octaveWidth) - 2 * m, h);

    // The caption and its value end one caption gap left of their meter bar. For the
    // gain-reduction bar that is 854 - 50 - 24 - 4 = 776, so the value spans 800 to 850.
    const int grCaptionX = R (grBarX) - R (grValueWidth) - R (grCaptionWidth) - R (captionGap);
    grCaption.setBounds (grCaptionX, y, R (grCaptionWidth), h);
    grValueLabel.setBounds (grCaptionX + R (grCaptionWidth), y, R (grValueWidth), h);

    const int cpuCaptionX = R (cpuBarX) - R (cpuValueWidth) - R (cpuCaptionWidth) - R (captionGap);
    cpuCaption.setBounds (cpuCaptionX, y, R (cpuCaptionWidth), h);
    cpuValueLabel.setBounds (cpuCaptionX + R (cpuCaptionWidth), y, R (cpuValueWidth), h);

    // The typeface is taken only when the current look-and-feel is a CustomLookAndFeel. Otherwise
    // nullptr is passed on.
    auto* customLookAndFeel = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel());
    const auto typeface = customLookAndFeel != nullptr ? customLookAndFeel->mainTypeface : nullptr;
    // The text follows the scale but is kept between 9 and 20 pixels. For example, s = 0.5 gives
    // 7, which is raised to 9.
    const float fontHeight = juce::jlimit (9.0f, 20.0f, 14.0f * s);

    dbScaleToggle.setTypeface (typeface);
    dbScaleToggle.fontHeight = fontHeight;
    dbScaleToggle.repaint();

    // The LECF control may be absent, so it is placed only when it exists.
    if (lecfControl != nullptr)
    {
        lecfControl->setBounds (a + m, y, R (lecfWidth) - 2 * m, h);
        lecfControl->setTypeface (typeface);
        lecfControl->fontHeight = fontHeight;
        lecfControl->repaint();
    }
}

void BottomBar::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (topLineColour);
    g.fillRect (0, 0, getWidth(), 1);

    // CPU load is kept as a percentage, while gain reduction already arrives as a fraction.
    drawMeterBar (g, getCpuBarArea(), cpuLoadPercent / 100.0f);
    drawMeterBar (g, getGainReductionBarArea(), grFraction);
}

void BottomBar::drawMeterBar (juce::Graphics& g, juce::Rectangle<int> bar, float fraction) const
{
    const auto area = bar.toFloat();
    g.setColour (meterTrackColour);
    g.fillRoundedRectangle (area, meterCorner);

    // The fill height is the clamped fraction of the bar's height. For example, 0.5 of a 24-pixel
    // bar fills 12 pixels.
    const float filled = juce::jlimit (0.0f, 1.0f, fraction) * area.getHeight();

    // A fill under half a pixel is not drawn, so only the track shows.
    if (filled > 0.5f)
    {
        g.setColour (meterColour (fraction));
        // The fill grows up from the bar's bottom. Its colour is chosen from the unclamped
        // fraction.
        g.fillRoundedRectangle (area.withTop (area.getBottom() - filled), meterCorner);
    }
}

void BottomBar::paintOverChildren (juce::Graphics& g)
{
    // The icon is drawn over the home button after the children, so the button's own painting
    // cannot hide it.
    const auto b = homeButton.getBounds().toFloat();
    // The icon is sized from the button's height and kept between 10 and 18 pixels. A 28-pixel
    // button gives 14.56.
    const float f = juce::jlimit (10.0f, 18.0f, 0.52f * b.getHeight());
    const float top = b.getCentreY() - f / 2.0f;
    const float left = b.getCentreX() - f / 2.0f;

    juce::Path house;
    // A roof triangle runs from the apex at the centre to 0.2 and 0.8 of the icon's width. Under
    // it, a body rectangle is 0.44 of the width and centred.
    house.addTriangle (b.getCentreX(), top + 0.1f * f, left + 0.8f * f, top + 0.45f * f, left + 0.2f * f,
                       top + 0.45f * f);
    house.addRectangle (left + 0.28f * f, top + 0.45f * f, 0.44f * f, 0.45f * f);

    g.setColour (iconColour);
    g.strokePath (house, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace klv2850
