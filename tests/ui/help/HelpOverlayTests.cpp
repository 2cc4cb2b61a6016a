/*
 * Unit tests for the help overlay: choosing the English or Japanese half of a help text, splitting
 * warning spans, line breaking, strip height and placement, fonts, layout, caching and painting.
 * The pure functions are checked against tables of cases. The rendering tests use a fixture that
 * supplies the two embedded typefaces, builds a HelpOverlayCache with updateHelpOverlayCache and
 * paints it over a solid background. Pixel counts then check where text and colours land. Each
 * cache must be built before it is painted, and an empty cache must paint nothing.
 */
#include "tests/support/EmbeddedTypefaces.h"
#include "ui/help/HelpOverlay.h"
#include "ui/help/HelpTexts.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace klv2850;

namespace
{
// Wraps the source bytes in CharPointer_UTF8 so the Japanese literals are decoded as UTF-8 rather
// than read as single-byte characters.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// Returns a reference into the shared help-text table. The id must exist; the jassert flags a
// missing one in debug builds.
const juce::String& helpText (const char* id)
{
    const auto* text = getHelpTexts().find (id);
    jassert (text != nullptr);
    return *text;
}

/** Counts pixels close to a colour, as drawn over black. */
int countPixelsNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 40)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    // The area is half-open: rows from getY up to but not including getBottom, and likewise for
    // columns.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = pixels.getPixelColour (x, y);

            // Each RGB channel must be within the tolerance on its own. Alpha is not compared, so
            // a fully painted image is expected.
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance
                && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }

    return count;
}
/** Counts pixels bright enough to be text (the strip and the test background are dark or mid blue). */
int countBrightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    // A perceived brightness of 0.45 separates text from both the dark strip and the mid-blue test
    // background.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.45f)
                ++count;

    return count;
}
} // namespace

// A blank line (two newlines) separates the English part from the Japanese part.
TEST (HelpOverlayText, ShowsTheLanguagesPartOfTheText)
{
    struct Case
    {
        const char* text;
        const char* english;
        const char* japanese;
    };

    // Per the cases, only the first blank line splits, so the Japanese side keeps later blank
    // lines ("Second\n\nThird"). With no blank line, both languages get the whole text, and a
    // leading blank line leaves the English side empty.
    const Case cases[] {
        { "Plain.\n\nプレーン。", "Plain.", "プレーン。" },
        { "No blank line at all", "No blank line at all", "No blank line at all" },
        { "One\nline break", "One\nline break", "One\nline break" },
        { "First\n\nSecond\n\nThird", "First", "Second\n\nThird" },
        { "\n\nOnly Japanese", "", "Only Japanese" },
        { "", "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (selectHelpLanguage (utf8 (c.text), false), utf8 (c.english)) << c.text;
        EXPECT_EQ (selectHelpLanguage (utf8 (c.text), true), utf8 (c.japanese)) << c.text;
    }
}

// Checks that {warn} and {/warn} become segment flags and never reach the shown text.
TEST (HelpOverlayText, SplitsWarningSpansAndHidesTheMarkers)
{
    using Segments = std::vector<OverlaySegment>;

    struct Case
    {
        const char* shown;
        Segments expected;
    };

    // The cases expect these rules: an unclosed {warn} runs to the end; an empty warning span
    // yields no segment; a stray {/warn} outside a span is dropped; an empty input gives no
    // segments at all.
    const Case cases[] {
        { "Plain only.", { { "Plain only.", false } } },
        { "Lead. {warn}Careful.{/warn}", { { "Lead. ", false }, { "Careful.", true } } },
        { "{warn}At the start.{/warn} Then plain.", { { "At the start.", true }, { " Then plain.", false } } },
        { "Before {warn}runs to the end", { { "Before ", false }, { "runs to the end", true } } },
        { "{warn}Whole text", { { "Whole text", true } } },
        { "a{warn}b{/warn}c{warn}d{/warn}e",
          { { "a", false }, { "b", true }, { "c", false }, { "d", true }, { "e", false } } },
        { "{warn}{/warn}Empty span", { { "Empty span", false } } },
        { "Stray{/warn} close, then {warn}warning{/warn}", { { "Stray close, then ", false }, { "warning", true } } },
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseHelpSegments (c.shown), c.expected) << c.shown;
}

TEST (HelpOverlayStrip, HeightAndPlacementFollowTheControl)
{
    // Base heights are 60 for plain text and 90 for text with a warning. Text up to 60 px keeps
    // the strip. At 60.5 px the strip becomes ceil(60.5) = 61 plus 8 px of margin above and below,
    // giving 77. Likewise 108 becomes 124.
    EXPECT_EQ (getHelpStripHeight (false, 40.0f), 60);
    EXPECT_EQ (getHelpStripHeight (true, 40.0f), 90);
    EXPECT_EQ (getHelpStripHeight (false, 60.0f), 60) << "text that fits the strip keeps it";
    EXPECT_EQ (getHelpStripHeight (false, 60.5f), 77) << "taller text gets its height plus both margins";
    EXPECT_EQ (getHelpStripHeight (true, 108.0f), 124);

    struct Case
    {
        juce::Rectangle<int> control;
        int stripHeight;
        bool atTop;
    };

    // An editor of 1100 x 700: a top-bar control, a panel control just clear of the strip, one reaching into it,
    // and a bottom-bar control.
    const Case cases[] {
        { { 10, 6, 26, 28 }, 60, false },   { { 300, 600, 40, 40 }, 60, false }, { { 300, 600, 40, 41 }, 60, true },
        { { 300, 600, 40, 40 }, 90, true }, { { 684, 666, 84, 28 }, 60, true },
    };

    // With a 60-px strip at the bottom of a 700-px editor, the strip spans y 640 to 700. The
    // control at y 600 with height 40 ends exactly at 640 and leaves the strip at the bottom,
    // while height 41 ends at 641 and moves it to the top. A 90-px strip starts at 610, so the
    // first control already overlaps it.
    for (const auto& c : cases)
    {
        const auto strip = placeHelpStrip (1100, 700, c.stripHeight, c.control);
        EXPECT_EQ (strip.atTop, c.atTop) << c.control.toString();
        // Whichever edge is chosen, the strip spans the full editor width and has exactly the
        // requested height.
        EXPECT_EQ (strip.bounds, juce::Rectangle<int> (0, c.atTop ? 0 : 700 - c.stripHeight, 1100, c.stripHeight));
    }
}

TEST (HelpOverlayLineBreaking, BreaksBetweenJapaneseCharactersButNotAroundPunctuation)
{
    struct Case
    {
        const char* pair;
        bool canBreak;
    };

    // The cases expect these rules. A break is allowed between two kana or kanji, but not before
    // closing punctuation or small kana and the long-vowel mark, and not after an opening bracket.
    // Latin letters stay together, and a break may follow a space but not precede it. A break is
    // allowed between Latin and Japanese in either order, but not around the wave dash next to a
    // digit.
    const Case cases[] {
        { "あい", true },  { "漢字", true },  { "す。", false }, { "す、", false }, { "す）", false },
        { "す」", false }, { "（あ", false }, { "「あ", false }, { "。あ", true },  { "）あ", true },
        { "ャン", true },  { "チャ", false }, { "ルー", false }, { "ab", false },   { "a ", false },
        { " a", true },    { "Qの", true },   { "のQ", true },   { "+ク", false },  { "0〜", false },
        { "〜1", false },  { " %", false },   { "n（", true },   { "す.", false },
    };

    for (const auto& c : cases)
    {
        const auto pair = utf8 (c.pair);
        // operator[] yields whole code points, so each two-character Japanese pair is compared as
        // two characters, not as UTF-8 bytes.
        EXPECT_EQ (LineBreaking::canBreakBetween (pair[0], pair[1]), c.canBreak) << c.pair;
    }
}

// The typefaces named play and japanese come from the embedded-typeface base fixture, and each
// test here uses them.
class HelpOverlayLayout : public test::EmbeddedTypefacesTest
{
protected:
    // The Latin face is given first and the Japanese face second.
    static HelpOverlayTypefaces typefaces() { return { play, japanese }; }

    /** The overlay of one help text in one language at an editor width, as the cache builds it. */
    static HelpOverlayCache overlayFor (const char* id, bool isJapanese, int width, int height = 900)
    {
        // A fresh cache per call, so the update always builds instead of reusing an earlier
        // result.
        HelpOverlayCache cache;
        // There is no component. The fixed control bounds sit in the top bar, so the strip ends up
        // at the bottom edge.
        updateHelpOverlayCache (cache, { nullptr, isJapanese, width, height }, helpText (id), { 10, 6, 26, 28 },
                                typefaces());
        return cache;
    }

    static juce::Image render (const HelpOverlayCache& cache, int width, int height, float alpha = 1.0f)
    {
        // The image is cleared and then filled with the blue background, so every pixel the
        // overlay leaves untouched keeps that exact colour.
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff4e5dbd));
        paintHelpOverlay (g, cache, alpha);
        return image;
    }
};

TEST_F (HelpOverlayLayout, FontGrowsWithTheWindowWithoutClamp)
{
    // The font is 14 px at 1100 px of width and scales linearly with no upper or lower bound: 825
    // / 1100 × 14 = 10.5, 2200 / 1100 × 14 = 28.
    for (const auto& [width, height] : { std::pair { 825, 10.5f }, { 1100, 14.0f }, { 1650, 21.0f }, { 2200, 28.0f } })
    {
        const auto cache = overlayFor ("bypass", false, width);
        EXPECT_FLOAT_EQ (cache.fonts.regular.getHeight(), height) << width;
        // Line spacing scales the same way from 6 px at 1100.
        EXPECT_FLOAT_EQ (cache.lineSpacing, 6.0f * (float) width / 1100.0f) << width;
        EXPECT_EQ (cache.fonts.regular.getTypefacePtr(), play);
        EXPECT_EQ (overlayFor ("bypass", true, width).fonts.regular.getTypefacePtr(), japanese);
    }

    // Without the Japanese typeface, Japanese is set in the main one; without either, in the default font.
    HelpOverlayCache cache;
    // Without a Japanese typeface, the Japanese text is still set in the main one.
    updateHelpOverlayCache (cache, { nullptr, true, 1100, 700 }, helpText ("bypass"), {}, { play, nullptr });
    EXPECT_EQ (cache.fonts.regular.getTypefacePtr(), play);
    // Clearing is needed because the next call has the same control, language and size; an
    // unchanged key would skip the rebuild, as the caching test shows.
    cache.clear();
    // Even with no typefaces at all, the size rule holds and the text is still laid out.
    updateHelpOverlayCache (cache, { nullptr, true, 1100, 700 }, helpText ("bypass"), {}, {});
    EXPECT_FLOAT_EQ (cache.fonts.regular.getHeight(), 14.0f);
    EXPECT_FALSE (cache.layout.lines.empty());
}

TEST_F (HelpOverlayLayout, LinesWrapInsideTheStripWithoutBreakingAroundPunctuation)
{
    for (const int width : { 825, 2200 })
    {
        for (const bool isJapanese : { true, false })
        {
            for (const auto& id : getHelpTexts().getIds())
            {
                const auto cache = overlayFor (id.toRawUTF8(), isJapanese, width);
                const auto& layout = cache.layout;
                // The wrap width is the editor width less 32 px of horizontal padding, for example
                // 793 px at 825.
                const auto maxWidth = (float) (width - 32);
                const auto where = id + (isJapanese ? " (ja) at " : " (en) at ") + juce::String (width);

                ASSERT_FALSE (layout.lines.empty()) << where;
                // The small epsilon absorbs float rounding in measured glyph widths.
                EXPECT_LE (layout.getMaxLineWidth(), maxWidth + 0.01f) << where;

                for (size_t l = 0; l < layout.lines.size(); ++l)
                {
                    const auto line = layout.text.substring (layout.lines[l].start, layout.lines[l].end);
                    // No line may begin with a character that forbids a break before it, or with a
                    // space.
                    EXPECT_FALSE (LineBreaking::isNoBreakBefore (line[0])) << where << ": line starts " << line;
                    EXPECT_FALSE (line.startsWithChar (' ')) << where;

                    if (l + 1 < layout.lines.size())
                    {
                        // Trailing spaces are trimmed first, because a line may end in the space
                        // it broke after. The last line is exempt because it ends the text rather
                        // than at a break.
                        EXPECT_FALSE (LineBreaking::isNoBreakAfter (line.trimEnd().getLastCharacter()))
                            << where << ": line ends " << line;
                    }
                }

                // Lines cover the text in order, nothing dropped.
                EXPECT_EQ (layout.lines.front().start, 0);
                // Together with the contiguity loop below, the lines must tile the text exactly,
                // from index 0 to the full length.
                EXPECT_EQ (layout.lines.back().end, layout.text.length());

                for (size_t l = 1; l < layout.lines.size(); ++l)
                    EXPECT_EQ (layout.lines[l].start, layout.lines[l - 1].end);
            }
        }
    }

    // A long Japanese text really wraps, and fills its lines rather than breaking early.
    const auto lecf = overlayFor ("lecf", true, 825);
    ASSERT_GE (lecf.layout.lines.size(), 2u);
    // At 825 px, the first line must use over 90% of the 793-px wrap width, that is more than
    // about 714 px.
    EXPECT_GT (lecf.layout.lines.front().width, (825.0f - 32.0f) * 0.9f);
}

TEST_F (HelpOverlayLayout, EveryTextFitsItsStripAtTheSmallestWidth)
{
    for (const auto& id : getHelpTexts().getIds())
    {
        for (const bool isJapanese : { false, true })
        {
            const auto cache = overlayFor (id.toRawUTF8(), isJapanese, 825);
            // The base height is chosen the same way the overlay does: 90 if the shown language
            // half contains a warning marker, else 60.
            const bool warning = selectHelpLanguage (helpText (id.toRawUTF8()), isJapanese).contains ("{warn}");
            const auto base = warning ? kHelpWarningStripHeight : kHelpStripHeight;

            EXPECT_EQ (cache.strip.bounds.getHeight(), base) << id;
            // At the narrowest width tested, every text must fit inside the base strip minus both
            // vertical margins, so no strip grows there.
            EXPECT_LE (cache.textHeight, (float) (base - 2 * kHelpStripVerticalMargin))
                << id << (isJapanese ? " (ja)" : " (en)") << ": " << (int) cache.layout.lines.size() << " lines";
        }
    }
}

TEST_F (HelpOverlayLayout, StripGrowsWhenLargeTextWouldBeCut)
{
    // At 2200 px the font is 28 px: the warning text of lecf needs more than the 90-pixel strip.
    const auto cache = overlayFor ("lecf", false, 2200);
    // At 2200 px the warning text needs more than 90 px, so the strip must grow.
    EXPECT_GT (cache.textHeight, 90.0f);
    // The grown height is the text height rounded up plus 16 px, which is 8 px of margin on each
    // side.
    EXPECT_EQ (cache.strip.bounds.getHeight(), (int) std::ceil (cache.textHeight) + 16);

    // The whole text is drawn inside the strip.
    const auto image = render (cache, 2200, 900);
    const auto strip = cache.strip.bounds;
    const auto above = juce::Rectangle<int> (0, 0, 2200, strip.getY());
    EXPECT_EQ (countPixelsNear (image, kHelpWarningColour, above), 0);
    // Warning-coloured ink just below the top margin shows the first line is drawn. Ink in the
    // bottom 48 px shows the last line is not clipped.
    EXPECT_GT (countPixelsNear (image, kHelpWarningColour, strip.withTrimmedTop (8).withHeight (40)), 0)
        << "first line drawn";
    EXPECT_GT (countPixelsNear (image, kHelpWarningColour, strip.withTrimmedTop (strip.getHeight() - 48)), 0)
        << "last line drawn";

    // The fade repaints the taller strip as well.
    const auto repaint = getHelpOverlayRepaintArea (cache, 2200, 900);
    // The repaint area must cover the grown strip, otherwise a fade would leave part of it stale.
    EXPECT_TRUE (repaint.containsRectangle (strip));
}

TEST_F (HelpOverlayLayout, LecfOverlayDrawsItsThreeSentencesAsAWarningInBothLanguages)
{
    for (const bool isJapanese : { false, true })
    {
        const auto cache = overlayFor ("lecf", isJapanese, 1100);
        const auto shown = selectHelpLanguage (helpText ("lecf"), isJapanese);
        const auto open = shown.indexOf ("{warn}");
        const auto close = shown.indexOf ("{/warn}");

        ASSERT_EQ (cache.segments.size(), 2u);
        EXPECT_FALSE (cache.segments[0].warning);
        EXPECT_EQ (cache.segments[0].text, shown.substring (0, open));
        EXPECT_TRUE (cache.segments[1].warning);
        // 6 is the length of "{warn}", so the expected warning text starts just past the opening
        // marker.
        EXPECT_EQ (cache.segments[1].text, shown.substring (open + 6, close));
        EXPECT_EQ (cache.layout.text, shown.replace ("{warn}", "").replace ("{/warn}", ""));
        EXPECT_FALSE (cache.layout.text.containsChar ('{'));
        // The lecf text at 1100 px fits the 90-px warning strip without growing it.
        EXPECT_EQ (cache.strip.bounds.getHeight(), 90);

        if (! isJapanese)
        {
            EXPECT_EQ (cache.segments[1].text.upToFirstOccurrenceOf (". ", false, false),
                       "Especially at high Drive settings, the analog modeling produces strong low-frequency "
                       "distortion just like the real hardware");
        }

        // Drawn: the lead-in in white, the warning in orange-red, which makes up most of the ink.
        const auto image = render (cache, 1100, 900);
        // A wider tolerance of 60 accepts antialiased edges of the white and orange-red glyphs.
        const auto white = countPixelsNear (image, juce::Colours::white, cache.strip.bounds, 60);
        const auto orange = countPixelsNear (image, kHelpWarningColour, cache.strip.bounds, 60);
        EXPECT_GT (white, 20);
        // Most of the ink is warning colour: more than three times the white pixel count.
        EXPECT_GT (orange, 3 * white);
        EXPECT_FALSE (cache.layout.warningGlyphs.isEmpty());
    }
}

TEST_F (HelpOverlayLayout, WordsLongerThanALineBreakInsideWithoutPassingTheWidth)
{
    const auto fonts = makeHelpTextFonts (play, japanese, 14.0f);

    // A width of 0 forces a break after every character. 30 and 75 px force breaks inside the long
    // word.
    for (const float maxWidth : { 0.0f, 30.0f, 75.0f })
    {
        const std::vector<OverlaySegment> text { { "Short Overlongunbreakableword", false }, { " and bold", true } };
        const auto layout = layoutHelpText (text, fonts, 6.0f, maxWidth);

        ASSERT_GE (layout.lines.size(), 3u) << maxWidth;
        EXPECT_EQ (layout.lines.back().end, layout.text.length());

        for (const auto& line : layout.lines)
        {
            EXPECT_GT (line.end, line.start) << maxWidth;
            const auto shown = layout.text.substring (line.start, line.end);
            // A line may exceed the width only when it holds a single visible character, so layout
            // still progresses at zero width.
            EXPECT_TRUE (line.width <= maxWidth || shown.trimEnd().length() == 1) << maxWidth << ": " << shown;
        }
    }

    // An empty segment list gives no lines and zero height.
    const auto empty = layoutHelpText ({}, fonts, 6.0f, 100.0f);
    EXPECT_TRUE (empty.lines.empty());
    EXPECT_EQ (empty.height, 0.0f);
}

TEST_F (HelpOverlayLayout, MissingCharactersFallBackToTheOtherTypeface)
{
    const std::vector<OverlaySegment> arrow { { utf8 ("Off \xe2\x86\x92 Unity \xe6\x97\xa5"), false } };
    const auto withFallback = makeHelpTextFonts (play, japanese, 14.0f);
    const auto withoutFallback = makeHelpTextFonts (play, nullptr, 14.0f);

    // A wide limit of 1000 px keeps the text on one line, so the glyph bounds compare a single
    // run.
    const auto drawn = layoutHelpText (arrow, withFallback, 6.0f, 1000.0f);
    const auto blank = layoutHelpText (arrow, withoutFallback, 6.0f, 1000.0f);

    // The arrow and the ideograph are drawn from the Japanese face; the Latin face alone leaves them out.
    EXPECT_GT (drawn.plainGlyphs.getBounds().getRight(), blank.plainGlyphs.getBounds().getRight() + 5.0f);
    // The missing glyphs taken from the Japanese face also add to the measured line width.
    EXPECT_GT (drawn.lines.front().width, blank.lines.front().width);
}

TEST_F (HelpOverlayLayout, CacheRebuildsOnlyForANewControlLanguageOrSize)
{
    juce::Component knob, other;
    HelpOverlayCache cache;
    const juce::Rectangle<int> inPanel { 300, 400, 60, 60 };

    // The first update builds and returns true. The identical second update returns false and
    // reuses the cache.
    EXPECT_TRUE (updateHelpOverlayCache (cache, { &knob, false, 1100, 700 }, helpText ("drive"), inPanel, typefaces()));
    EXPECT_FALSE (
        updateHelpOverlayCache (cache, { &knob, false, 1100, 700 }, helpText ("drive"), inPanel, typefaces()));
    // drive gets the 90-px warning strip. The control ends at y 460, clear of the strip at 610, so
    // the strip stays at the bottom.
    EXPECT_EQ (cache.strip.bounds, juce::Rectangle<int> (0, 610, 1100, 90));

    // Folding a panel changes only the height: the strip follows the new bottom edge.
    EXPECT_TRUE (updateHelpOverlayCache (cache, { &knob, false, 1100, 500 }, helpText ("drive"), inPanel, typefaces()));
    // At height 500 a bottom strip would start at 410, which the control (ending at 460) overlaps,
    // so the strip moves to the top.
    EXPECT_EQ (cache.strip.bounds, juce::Rectangle<int> (0, 0, 1100, 90)) << "the knob now reaches into the bottom";

    EXPECT_TRUE (updateHelpOverlayCache (cache, { &knob, true, 1100, 500 }, helpText ("drive"), inPanel, typefaces()));
    EXPECT_TRUE (cache.segments.front().text.contains (utf8 ("ドライブ")));

    // A new component and text rebuild the cache. home has no warning, so the strip is 60 px.
    EXPECT_TRUE (updateHelpOverlayCache (cache, { &other, true, 1100, 500 }, helpText ("home"), inPanel, typefaces()));
    EXPECT_EQ (cache.strip.bounds.getHeight(), 60);

    EXPECT_TRUE (updateHelpOverlayCache (cache, { &other, true, 1650, 750 }, helpText ("home"), inPanel, typefaces()));
    EXPECT_EQ (cache.fonts.regular.getTypefacePtr(), japanese);
    // A size change alone rebuilds the cache with the same font a fresh build at 1650 would get.
    // The Japanese font there exceeds the 21-px Latin size.
    EXPECT_FLOAT_EQ (cache.fonts.regular.getHeight(), overlayFor ("home", true, 1650).fonts.regular.getHeight());
    EXPECT_GT (cache.fonts.regular.getHeight(), 21.0f);
}

TEST_F (HelpOverlayLayout, JapaneseGlyphsStandAsTallAsTheLatinText)
{
    // Kanji and kana are drawn as tall as the English text's letters from ascender to descender, at every size;
    // Latin letters and the other face's characters inside each text keep the size of their own face.
    const auto inkHeight = [] (const HelpTextFonts& fonts, const char* text)
    {
        // Zero line spacing and a very wide limit keep one line, so the glyph bounds give pure ink
        // height.
        const auto layout = layoutHelpText ({ { utf8 (text), false } }, fonts, 0.0f, 10000.0f);
        return layout.plainGlyphs.getBounds().getHeight();
    };

    for (const int width : { 825, 1100, 2200 })
    {
        // The scale passed is width over 1100, matching the font growth test.
        const auto english = makeHelpOverlayFonts (typefaces(), false, (float) width / 1100.0f);
        const auto japaneseFonts = makeHelpOverlayFonts (typefaces(), true, (float) width / 1100.0f);
        const auto latin = inkHeight (english, "lg");
        SCOPED_TRACE (width);

        // "lg" spans ascender to descender and measures about 11.1 px at 1100, scaled with width,
        // within half a pixel.
        EXPECT_NEAR (latin, 11.1f * (float) width / 1100.0f, 0.5f);

        for (const auto* text :
             { "\xe6\xbc\xa2", "\xe8\xa8\xad\xe5\xae\x9a", "\xe3\x81\x82", "\xe3\x82\xaf\xe3\x83\xaa" })
            EXPECT_NEAR (inkHeight (japaneseFonts, text), latin, 0.12f * latin) << text;

        // Each fallback font takes the other language's regular height, so characters from the
        // other face keep that face's size.
        EXPECT_FLOAT_EQ (japaneseFonts.fallback.getHeight(), english.regular.getHeight());
        EXPECT_FLOAT_EQ (english.fallback.getHeight(), japaneseFonts.regular.getHeight());
    }
}

TEST_F (HelpOverlayLayout, StripIsDarkWithADividerOnItsInnerEdgeAndFades)
{
    const int width = 1100, height = 400;
    juce::Component control;

    for (const bool atTop : { false, true })
    {
        HelpOverlayCache cache;
        const auto controlBounds =
            atTop ? juce::Rectangle<int> (684, 366, 84, 28) : juce::Rectangle<int> (10, 6, 26, 28);
        updateHelpOverlayCache (cache, { &control, false, width, height }, helpText ("home"), controlBounds,
                                typefaces());
        ASSERT_EQ (cache.strip.atTop, atTop);

        const auto image = render (cache, width, height);
        // The divider lies on the strip's inner edge, 60 px from the top or from the bottom.
        const auto dividerY = atTop ? 60 : height - 60;
        const auto background = juce::Colour (0xff4e5dbd);

        EXPECT_EQ (image.getPixelAt (5, dividerY), juce::Colour (0xff606060)) << "divider";
        EXPECT_EQ (image.getPixelAt (width - 1, dividerY), juce::Colour (0xff606060));
        // The strip fill is the background blended 85% toward black.
        EXPECT_EQ (image.getPixelAt (5, atTop ? 30 : height - 30),
                   background.interpolatedWith (juce::Colours::black, 0.85f))
            << "strip";
        EXPECT_EQ (image.getPixelAt (5, atTop ? 100 : height - 100), background) << "outside the strip";

        // At half opacity the strip is half as dark and the text half as bright.
        const auto half = render (cache, width, height, 0.5f);
        // At alpha 0.5 the blend halves to 42.5%, and almost no pixels remain near white.
        EXPECT_EQ (half.getPixelAt (5, atTop ? 30 : height - 30),
                   background.interpolatedWith (juce::Colours::black, 0.425f));
        EXPECT_LT (countPixelsNear (half, juce::Colours::white, cache.strip.bounds, 60), 3);
    }

    // Nothing at all at zero opacity, or before the cache is built.
    const auto empty = render (HelpOverlayCache(), width, height);
    // Tolerance 0 requires every one of the 440,000 pixels to be exactly the background.
    EXPECT_EQ (countPixelsNear (empty, juce::Colour (0xff4e5dbd), { 0, 0, width, height }, 0), width * height);
}

TEST_F (HelpOverlayLayout, PreviewImages)
{
    // Renders a few overlays at three widths in both languages. With VANTREL_PREVIEW_DIR set, each picture is
    // written there as a PNG file to look at, with a two-times enlargement of the strip's left part; either way
    // each must show text inside its strip and nothing outside it.
    const juce::File previewDir (juce::SystemStats::getEnvironmentVariable ("VANTREL_PREVIEW_DIR", {}));

    // The fatal assertion inside this lambda returns only from the lambda, so the loop continues
    // to the next preview.
    auto write = [&previewDir] (const juce::Image& image, const juce::String& name)
    {
        auto file = previewDir.getChildFile (name + ".png");
        // The file is deleted first because FileOutputStream appends to an existing file.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat().writeImageToStream (image, out);
    };

    for (const auto* id : { "lecf", "unityGain", "settings", "shelfBell" })
    {
        for (const int width : { 825, 1100, 2200 })
        {
            for (const bool isJapanese : { false, true })
            {
                // The height is a quarter of the width, rounded up: 825 gives 207, 1100 gives 275,
                // 2200 gives 550.
                const auto height = (int) std::ceil (width * 0.25);
                const auto cache = overlayFor (id, isJapanese, width, height);
                const auto image = render (cache, width, height);
                const auto strip = cache.strip.bounds;

                EXPECT_GT (countBrightPixels (image, strip), 30) << id << " at " << width;
                // There must be no bright pixel above the strip. For a strip at the top this area
                // is empty and the check holds trivially.
                EXPECT_EQ (countBrightPixels (image, { 0, 0, width, strip.getY() }), 0) << id << " at " << width;

                if (previewDir.getFullPathName().isNotEmpty())
                {
                    const auto name = juce::String (id) + "_" + juce::String (width) + (isJapanese ? "_ja" : "_en");
                    write (image, name);
                    // The zoom takes the strip's left part, at most 780 px wide, and doubles it
                    // with low-quality resampling.
                    const auto part = image.getClippedImage (strip.withWidth (juce::jmin (780, width)));
                    write (
                        part.rescaled (part.getWidth() * 2, part.getHeight() * 2, juce::Graphics::lowResamplingQuality),
                        name + "_zoom");
                }
            }
        }
    }
}
