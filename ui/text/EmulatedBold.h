#pragma once

#include <juce_graphics/juce_graphics.h>

namespace klv2850
{
/** Bold text from the regular embedded typefaces. Asking the framework for a bold version of a memory
    typeface swaps it for a system font, so bold is drawn instead: each glyph's outline is filled and then
    stroked with a pen proportional to the font height. The help overlay and the controls share this pen.
    Message thread. */
namespace EmulatedBold
{
/** Extra stem thickness of the emulated bold, as a fraction of the font height. */
inline constexpr float strokeRatio = 0.045f;

/** The same for Japanese text: ideographs are dense and the Japanese face is set smaller within its height, so the
    Latin pen would fill their strokes in. */
inline constexpr float japaneseStrokeRatio = 0.03f;

/** The pen width in pixels for a font of this height (pixels). */
inline float strokeWidth (float fontHeight, float ratio = strokeRatio) noexcept { return fontHeight * ratio; }

/** The pen that thickens glyph outlines: round joins and caps, so corners stay as soft as the face's own. */
juce::PathStrokeType pen (float width);

/** The outlines stroked with the pen, ready to be filled over the outlines themselves; empty for an empty path or a
    pen that is not wider than 0. */
juce::Path createStroke (const juce::Path& outlines, float width);

/** The same font with its advances widened by the stroke, so laid-out bold text does not crowd. */
juce::Font widened (const juce::Font& font);

/** Draws already laid-out glyphs in the current colour, filled and stroked. The stroke overlaps the fill, so a
    translucent colour shows the overlap; draw opaque into a transparency layer to fade bold text. */
void draw (juce::Graphics& g, const juce::GlyphArrangement& glyphs, float fontHeight);

/** Draws one line of text like juce::Graphics::drawText (no ellipsis), in emulated bold. */
void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
               juce::Justification justification);
} // namespace EmulatedBold
} // namespace klv2850
