// The embedded faces read straight through FreeType must draw exactly as the framework's own memory typeface.
#include "resources/NamedResource.h"
#include "ui/text/FreeTypeMemoryTypeface.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_BSD

namespace klv2850
{
namespace
{
/** Path data, advances and kerned positions of a text: equal for two typefaces only when they draw it alike. */
struct Drawn
{
    // pathData holds, for each glyph, its glyph number followed by seven floats per outline
    // element (the element type and three points); positions holds the x offsets from
    // getGlyphPositions.
    std::vector<float> pathData, positions;
    float width = 0.0f;
};

// Flattens everything the typeface yields for the text into plain vectors, so two results can be
// compared with == and a failure pins down whether outlines, offsets or width differ.
Drawn drawnWith (juce::Typeface& typeface, const juce::String& text)
{
    Drawn drawn;
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (text, glyphs, offsets);
    drawn.positions.assign (offsets.begin(), offsets.end());
    drawn.width = typeface.getStringWidth (text);

    for (const auto glyph : glyphs)
    {
        juce::Path path;
        typeface.getOutlineForGlyph (glyph, path);
        // The glyph number goes in before its outline, so a glyph with an empty outline, such as a
        // space, still shows up and a different glyph choice cannot hide behind matching shapes.
        drawn.pathData.push_back ((float) glyph);

        for (juce::Path::Iterator it (path); it.next();)
            for (const auto v : { (float) it.elementType, it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
                drawn.pathData.push_back (v);
    }

    return drawn;
}
} // namespace

TEST (FreeTypeMemoryTypeface, DrawsLikeTheFrameworksMemoryTypeface)
{
    // One Latin face with kerning pairs, digits and a sign, and one Japanese face with kana,
    // kanji, symbols and arrows.
    const std::pair<const char*, const char*> cases[] = {
        { "PlayRegular_ttf", u8"AVAWAY To Kerning: -36 dB 0.707 ÷ Hz" },
        { "IBMPlexSansJPRegular_ttf", u8"日本語のヘルプ ▲▼▶ AVATAR (ゲイン) →" },
    };

    for (const auto& [resource, text] : cases)
    {
        // Both resources run inside one test, so each failure is tagged with the resource it came
        // from.
        SCOPED_TRACE (resource);
        int size = 0;
        const auto* data = getNamedResource (resource, size);
        ASSERT_NE (data, nullptr);

        auto ours = createFreeTypeMemoryTypeface (data, (size_t) size);
        auto framework = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (framework, nullptr);

        EXPECT_EQ (ours->getName(), framework->getName());
        EXPECT_EQ (ours->getStyle(), framework->getStyle());
        EXPECT_EQ (ours->getAscent(), framework->getAscent());
        EXPECT_EQ (ours->getDescent(), framework->getDescent());

        const auto s = juce::String::fromUTF8 (text);
        const auto a = drawnWith (*ours, s), b = drawnWith (*framework, s);
        // Without this, two typefaces that both yield no outlines would compare equal and pass.
        EXPECT_FALSE (a.pathData.empty());
        EXPECT_EQ (a.pathData, b.pathData);
        EXPECT_EQ (a.positions, b.positions);
        EXPECT_EQ (a.width, b.width);
    }
}

TEST (FreeTypeMemoryTypeface, DataFreeTypeCannotReadGivesNull)
{
    const char notAFont[] = "not a font file";
    // sizeof counts the terminating null, so 16 bytes of plain text are handed over.
    EXPECT_EQ (createFreeTypeMemoryTypeface (notAFont, sizeof (notAFont)), nullptr);
    EXPECT_EQ (createFreeTypeMemoryTypeface (nullptr, 0), nullptr);
}
} // namespace klv2850

#endif
