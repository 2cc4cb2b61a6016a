// The editor's background: gradients and the darkened panel texture rendered once per geometry into a cache,
// and the racking strips drawn over it on every paint.
#include "ui/editor/VantrelEditor.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/Palette.h"

namespace klv2850
{
using namespace EditorLayout;

juce::String VantrelEditor::makeBackgroundKey() const
{
    const auto boundsText = [] (juce::Rectangle<int> r)
    {
        return juce::String (r.getX()) + "," + juce::String (r.getY()) + "," + juce::String (r.getWidth()) + ","
               + juce::String (r.getHeight());
    };

    juce::StringArray parts { juce::String (getWidth()),
                              juce::String (getHeight()),
                              juce::String ((int) eqKnobsShown),
                              juce::String ((int) eqCurveButton.isVisible()),
                              juce::String ((int) eqKnobButton.isVisible()),
                              boundsText (topBar->getBounds()),
                              juce::String (bottomBar->getY()),
                              juce::String (micLinePanel->getY()),
                              juce::String (micLinePanel->getBottom()),
                              juce::String (eqPanel->getY()),
                              juce::String (eqPanel->getBottom()),
                              juce::String ((int) eqPanel->isVisible()),
                              boundsText (eqCurveButton.getBounds()),
                              boundsText (eqKnobButton.getBounds()) };
    return parts.joinIntoString (",");
}

void VantrelEditor::paint (juce::Graphics& g)
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    const auto key = makeBackgroundKey();

    if (! backgroundCache.isValid() || key != backgroundCacheKey)
    {
        // Opaque: an image without alpha is copied where it is drawn rather than blended.
        backgroundCache = juce::Image (juce::Image::RGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        juce::Graphics cacheGraphics (backgroundCache);
        paintBackground (cacheGraphics);
        backgroundCacheKey = key;
    }

    drawBackgroundCache (g);
    paintRackingStrips (g);
}

void VantrelEditor::drawBackgroundCache (juce::Graphics& g)
{
    // The renderer clips an image through an edge table as large as the image, row by row, which costs more than
    // the pixels where only the meters and readouts repaint. Each panel's part is drawn from the part of the cache
    // under it, the rest after them.
    const auto drawPart = [&g, this] (juce::Rectangle<int> area)
    {
        area = area.getIntersection (g.getClipBounds()).getIntersection (backgroundCache.getBounds());

        if (! area.isEmpty())
            g.drawImageAt (backgroundCache.getClippedImage (area), area.getX(), area.getY());
    };

    juce::Graphics::ScopedSaveState state (g);

    for (auto* child : getChildren())
    {
        if (! child->isVisible() || ! g.clipRegionIntersects (child->getBounds()))
            continue;

        drawPart (child->getBounds());
        g.excludeClipRegion (child->getBounds());
    }

    drawPart (getLocalBounds());
}

void VantrelEditor::paintBackground (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto w = getWidth();
    const auto h = getHeight();

    juce::ColourGradient gradient (juce::Colour (Palette::steelMid).brighter (0.05f), 0.0f, 0.0f,
                                   juce::Colour (Palette::steelDark).brighter (0.02f), (float) w, (float) h, false);
    const juce::Colour middleGrey (Palette::steelLight);
    gradient.addColour (0.48, middleGrey.withBrightness (middleGrey.getBrightness() * 0.78f));
    g.setGradientFill (gradient);
    g.fillRect (bounds);

    // Between the bars, across the whole window (wider than the panels' column when a host keeps it lower).
    const auto t = topBar->getBottom();
    const juce::Rectangle<int> middle (0, t, w, juce::jmax (0, bottomBar->getY() - t));
    auto y = t;

    // The texture fills the middle except the fold buttons' bands.
    for (auto* button : { &eqKnobButton, &eqCurveButton })
    {
        if (button->isVisible() && ! button->getBounds().isEmpty())
        {
            fillTexturedBand (g, { 0, y, w, button->getY() - y }, middle);
            y = juce::jmax (y, button->getBottom());
        }
    }

    fillTexturedBand (g, { 0, y, w, middle.getBottom() - y }, middle);

    // Beside a column narrower than the window (a host keeps the window lower than the layout needs), the texture
    // runs from top to bottom, framing the panels.
    const auto columnRight = contentColumn.x + contentColumn.width;

    for (const auto margin :
         { juce::Rectangle<int> (0, 0, contentColumn.x, h), juce::Rectangle<int> (columnRight, 0, w - columnRight, h) })
        fillTexturedBand (g, margin, bounds);

    const auto centreY = (float) middle.getCentreY();
    juce::ColourGradient sides (juce::Colours::black.withAlpha (0.08f), 0.0f, centreY,
                                juce::Colours::black.withAlpha (0.08f), (float) w, centreY, false);
    sides.addColour (0.32, juce::Colours::transparentBlack);
    sides.addColour (0.68, juce::Colours::transparentBlack);
    g.setGradientFill (sides);
    g.fillRect (middle);

    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.0f), 0.0f, centreY,
                                juce::Colours::white.withAlpha (0.0f), (float) w, centreY, false);
    sheen.addColour (0.5, juce::Colours::white.withAlpha (0.08f));
    g.setGradientFill (sheen);
    g.fillRect (middle);
}

void VantrelEditor::fillTexturedBand (juce::Graphics& g, juce::Rectangle<int> band, juce::Rectangle<int> area)
{
    band = band.getIntersection (area);
    const auto& texture = CachedImages::panelTexture();

    if (band.isEmpty() || ! texture.isValid())
        return;

    // Anchored to the top-level window, so the grain stays put when the editor sits inside another component.
    const auto offset = getTopLevelComponent()->getLocalPoint (this, juce::Point<int>());

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (band);
    g.setTiledImageFill (texture, -offset.x, -offset.y, 0.7f);
    g.fillRect (band);
}

void VantrelEditor::paintRackingStrips (juce::Graphics& g)
{
    // Strips span the whole window; their height follows the panels' column.
    const auto w = getWidth();
    const auto s = juce::roundToInt (8.0 * contentColumn.width / baseWidth);

    const auto strip = [&g, w] (const juce::Image& image, int top, int height)
    {
        if (image.isValid() && height > 0 && g.clipRegionIntersects ({ 0, top, w, height }))
            g.drawImage (image, { 0.0f, (float) top, (float) w, (float) height },
                         juce::RectanglePlacement::stretchToFit);
    };

    const auto trimTop = trimMeterRow->getY();
    const auto micTop = micLinePanel->getY();
    const auto micBottom = micLinePanel->getBottom();

    g.setOpacity (1.0f);
    strip (CachedImages::topWood(), topBar->getBottom(), trimTop - s - topBar->getBottom());
    strip (CachedImages::rackingTop (0), trimTop - s, s);
    strip (CachedImages::rackingBottom (0), trimMeterRow->getBottom(), s);
    strip (CachedImages::rackingTop (1), micTop - s, s);
    strip (CachedImages::rackingBottom (1), micBottom, s);

    if (eqPanel->isVisible() && eqKnobsShown)
    {
        strip (CachedImages::rackingTop (2), eqPanel->getY() - s, s);
        strip (CachedImages::rackingBottom (2), eqPanel->getBottom(), s);

        const auto woodTop = eqPanel->getBottom() + s;
        const auto woodBottom =
            eqCurveButton.isVisible() ? eqCurveButton.getY() : woodTop + scaled (24, contentColumn.scale);
        strip (CachedImages::bottomWood(), woodTop, woodBottom - woodTop);
    }
    else
    {
        if (! eqKnobButton.isVisible())
            return;

        strip (CachedImages::bottomWood(), micBottom + s, eqKnobButton.getY() - micBottom - s);
    }

    if (eqKnobButton.isVisible() && eqKnobsShown)
    {
        // The narrow gaps between the strips and the knob fold button.
        g.setColour (juce::Colours::black);
        g.fillRect (0, micBottom + s, w, eqKnobButton.getY() - micBottom - s);
        g.fillRect (0, eqKnobButton.getBottom(), w, eqPanel->getY() - s - eqKnobButton.getBottom());
    }
}
} // namespace klv2850
