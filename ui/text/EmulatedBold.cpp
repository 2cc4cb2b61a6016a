/*
 * Emulates bold from regular glyphs by filling each outline and stroking it with a round pen whose
 * width scales with the font height. widened adds that width to every advance, and drawText lays
 * out the widened font, places the line as Graphics::drawText would, and then calls draw.
 */
#include "ui/text/EmulatedBold.h"

namespace klv2850::EmulatedBold
{
juce::PathStrokeType pen (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

juce::Path createStroke (const juce::Path& outlines, float width)
{
    juce::Path stroke;

    if (! outlines.isEmpty() && width > 0.0f)
        pen (width).createStrokedPath (stroke, outlines);

    return stroke;
}

juce::Font widened (const juce::Font& font)
{
    // The kerning factor is a fraction of the font height, so adding strokeRatio widens each
    // advance by exactly the pen width.
    return font.withExtraKerningFactor (font.getExtraKerningFactor() + strokeRatio);
}

void draw (juce::Graphics& g, const juce::GlyphArrangement& glyphs, float fontHeight)
{
    const auto boldPen = pen (strokeWidth (fontHeight));

    for (const auto& glyph : glyphs)
    {
        // Whitespace has no outline to thicken.
        if (glyph.isWhitespace())
            continue;

        juce::Path outline;
        glyph.createPath (outline);
        // Filling before stroking puts the pen's outer half outside the glyph, which thickens
        // every stem by the full pen width.
        g.fillPath (outline);
        g.strokePath (outline, boldPen);
    }
}

void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
               juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (widened (font), text, 0.0f, 0.0f);

    // Place the line inside the area the same way Graphics::drawText does.
    const auto width = glyphs.getNumGlyphs() > 0 ? glyphs.getGlyph (glyphs.getNumGlyphs() - 1).getRight() : 0.0f;
    // The glyphs sit on a baseline at y = 0, so the line's box starts one ascent above it.
    const juce::Rectangle<float> line (0.0f, -font.getAscent(), width, font.getHeight());
    const auto placed = justification.appliedToRectangle (line, area);
    // Every glyph moves by the box's offset, which keeps the baseline in the same place inside the
    // placed box.
    glyphs.moveRangeOfGlyphs (0, -1, placed.getX() - line.getX(), placed.getY() - line.getY());

    // The pen follows the unwidened font's height; widening changes only the advances.
    draw (g, glyphs, font.getHeight());
}
} // namespace klv2850::EmulatedBold
