#pragma once

#include <juce_graphics/juce_graphics.h>

namespace klv2850
{
/** Bold text from the regular embedded typefaces. Asking the framework for a bold version of a memory
    typeface swaps it for a system font, so bold is drawn instead: each glyph's outline is filled and then
    stroked with a pen proportional to the font height. Message thread. */
namespace EmulatedBold
{
/** Extra stem thickness of the emulated bold, as a fraction of the font height. */
inline constexpr float strokeRatio = 0.045f;

/** The pen width in pixels for a font of this height. */
inline float strokeWidth (float fontHeight) noexcept { return fontHeight * strokeRatio; }

/** The same font with its advances widened by the stroke, so laid-out bold text does not crowd. */
juce::Font widened (const juce::Font& font);

/** Draws already laid-out glyphs in the current colour, filled and stroked. */
void draw (juce::Graphics& g, const juce::GlyphArrangement& glyphs, float fontHeight);

/** Draws one line of text like juce::Graphics::drawText (no ellipsis), in emulated bold. */
void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
               juce::Justification justification);
} // namespace EmulatedBold
} // namespace klv2850
