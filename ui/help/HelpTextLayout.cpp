/*
 * Turns styled text segments into glyph outline paths that can be drawn at any position.
 * measureCharacters flattens the segments into one record per character, picks the regular or
 * fallback font for each, and measures runs that share a font. breakLines then fills lines
 * greedily at the break opportunities that LineBreaking allows; each line's start and end are
 * indices into that character vector. layoutHelpText places each glyph on a rounded baseline,
 * filling plain and warning paths plus a stroke that thickens the warning glyphs. Call
 * makeHelpTextFonts first, then layoutHelpText, then drawHelpText, which only fills the stored
 * paths.
 */
#include "ui/help/HelpTextLayout.h"

#include "ui/text/EmbeddedTypeface.h"

#include <cmath>

namespace klv2850
{
namespace
{
// Both ends are inclusive, and the comparison is made on the code point as an unsigned value.
bool inRange (juce::juce_wchar c, juce::uint32 first, juce::uint32 last) noexcept
{
    const auto code = (juce::uint32) c;
    return code >= first && code <= last;
}

// The string is built once, on the first call, and is then shared by every later call to
// isNoBreakBefore.
const juce::String& noBreakBeforeCharacters()
{
    // The arrow keeps a sequence such as "Off → Unity" from starting a line with "→".
    static const juce::String characters (
        juce::CharPointer_UTF8 ("、。，．・：；？！）」』】〕〉》］｝〙〗〟’”ー〜～…‥々〻ゝゞヽヾ゛゜"
                                "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                                ")]},.:;!?%→"));
    return characters;
}

const juce::String& noBreakAfterCharacters()
{
    // "〜" joins the two ends of a range ("0〜100"), "+" a key to the Japanese word after it ("Ctrl+クリック").
    static const juce::String characters (juce::CharPointer_UTF8 ("（「『【〔〈《［｛〘〖〝‘“〜([{+"));
    return characters;
}

bool isSpace (juce::juce_wchar c) noexcept { return juce::CharacterFunctions::isWhitespace (c); }

/** Whether a font's own typeface draws a character; the default font (no typeface) is trusted for all. */
class CharacterCheck
{
public:
    // No font, or a font without a typeface pointer, leaves present false, so has() then rejects
    // every character.
    explicit CharacterCheck (const juce::Font* font)
    {
        if (font != nullptr)
            if (auto typeface = font->getTypefacePtr())
            {
                present = true;
                coverage = findEmbeddedCoverage (*typeface);
            }
    }

    // If no embedded coverage table is found for the typeface, every character counts as drawn.
    bool has (juce::juce_wchar c) const { return present && (coverage == nullptr || coverage->contains (c)); }

private:
    bool present = false;
    const FontCoverage* coverage = nullptr;
};

// glyph and advance are filled in by measureRun; for warning characters, advance also carries the
// extra bold width.
struct LaidChar
{
    juce::juce_wchar character = 0;
    bool warning = false;
    bool fallback = false;
    int glyph = 0;
    float advance = 0.0f;
};

// Measures chars in [first, last) with one font. Shaping "abc" as a whole gives 3 glyphs and 4
// offsets, so the advance of 'b' is offsets[2] - offsets[1].
void measureRun (std::vector<LaidChar>& chars, size_t first, size_t last, const juce::Font& font)
{
    juce::String run;

    for (auto i = first; i < last; ++i)
        run += juce::String::charToString (chars[i].character);

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (run, glyphs, offsets);

    if ((size_t) glyphs.size() == last - first && offsets.size() == glyphs.size() + 1)
    {
        for (auto i = first; i < last; ++i)
        {
            const auto k = (int) (i - first);
            chars[i].glyph = glyphs[k];
            chars[i].advance = offsets[k + 1] - offsets[k];
        }

        return;
    }

    // A typeface that does not map one glyph per character: measure each on its own.
    for (auto i = first; i < last; ++i)
    {
        glyphs.clearQuick();
        offsets.clearQuick();
        font.getGlyphPositions (juce::String::charToString (chars[i].character), glyphs, offsets);
        // If measuring returns nothing, the character gets glyph 0 and zero advance.
        chars[i].glyph = glyphs.isEmpty() ? 0 : glyphs.getFirst();
        chars[i].advance = offsets.size() > 1 ? offsets[1] : 0.0f;
    }
}

// There are three passes: build the records, measure runs of consecutive characters that share a
// fallback flag, then widen the warning characters.
std::vector<LaidChar> measureCharacters (const std::vector<OverlaySegment>& segments, const HelpTextFonts& fonts)
{
    std::vector<LaidChar> chars;
    const CharacterCheck regular (&fonts.regular);
    const CharacterCheck fallback (fonts.hasFallback ? &fonts.fallback : nullptr);

    for (const auto& segment : segments)
    {
        for (auto p = segment.text.getCharPointer(); ! p.isEmpty();)
        {
            LaidChar item;
            item.character = p.getAndAdvance();
            item.warning = segment.warning;
            // Only a non-ASCII, non-space character that the regular font lacks and the fallback
            // font has is drawn with the fallback font. Any other missing character stays with the
            // regular font.
            item.fallback = fonts.hasFallback && item.character >= 0x80 && ! isSpace (item.character)
                            && ! regular.has (item.character) && fallback.has (item.character);
            chars.push_back (item);
        }
    }

    for (size_t first = 0; first < chars.size();)
    {
        auto last = first + 1;

        // With fallback flags R R F R, the runs are [0,2), [2,3) and [3,4), each measured with a
        // single font.
        while (last < chars.size() && chars[last].fallback == chars[first].fallback)
            ++last;

        measureRun (chars, first, last, chars[first].fallback ? fonts.fallback : fonts.regular);
        first = last;
    }

    // Spaces in warning segments get no extra width, because no glyph or stroke is drawn for them.
    for (auto& item : chars)
        if (item.warning && ! isSpace (item.character))
            item.advance += fonts.boldStrokeWidth;

    return chars;
}

/** Greedy line filling over the break opportunities; spaces hang past the end of a line. */
std::vector<HelpTextLayout::Line> breakLines (const std::vector<LaidChar>& chars, float maxWidth)
{
    std::vector<HelpTextLayout::Line> lines;
    // prefix[i] is the total advance before character i, so the width of [a, b) is prefix[b] -
    // prefix[a].
    std::vector<float> prefix (chars.size() + 1, 0.0f);

    for (size_t i = 0; i < chars.size(); ++i)
        prefix[i + 1] = prefix[i] + chars[i].advance;

    // Trailing spaces are left out of a line's recorded width.
    auto inkWidth = [&] (size_t start, size_t end)
    {
        while (end > start && isSpace (chars[end - 1].character))
            --end;

        return prefix[end] - prefix[start];
    };

    auto addLine = [&] (size_t start, size_t end) {
        lines.push_back ({ (int) start, (int) end, inkWidth (start, end) });
    };

    size_t lineStart = 0;
    size_t lastBreak = 0; // 0: no break opportunity on this line yet

    for (size_t i = 0; i < chars.size(); ++i)
    {
        // lastBreak = i means a new line may begin at character i.
        if (i > lineStart && LineBreaking::canBreakBetween (chars[i - 1].character, chars[i].character))
            lastBreak = i;

        // A space never triggers overflow, so it stays on the current line even past maxWidth.
        if (isSpace (chars[i].character))
            continue;

        // A break at the last opportunity may still leave a word too long for a line: break again, inside it.
        while (i > lineStart && prefix[i + 1] - prefix[lineStart] > maxWidth)
        {
            // With no opportunity on the line, the break falls just before i, splitting the word.
            // With advances of 4 and maxWidth 10, "abcd" overflows at i = 2 (width 12), giving
            // line [0,2). The loop condition i > lineStart keeps at least one character on every
            // line and ends the loop.
            const auto breakAt = lastBreak > lineStart ? lastBreak : i;
            addLine (lineStart, breakAt);
            lineStart = breakAt;
            lastBreak = 0;

            // Text between the break and this character may itself hold the next opportunity.
            for (auto k = lineStart + 1; k <= i; ++k)
                if (LineBreaking::canBreakBetween (chars[k - 1].character, chars[k].character))
                    lastBreak = k;
        }
    }

    // Empty input produces no lines.
    if (lineStart < chars.size())
        addLine (lineStart, chars.size());

    return lines;
}

// Outlines are scaled by the font height (times its horizontal scale for x) and placed with their
// origin at (x, baseline). A font with no typeface, or an empty outline, adds nothing.
void addGlyphOutline (juce::Path& target, const juce::Font& font, int glyph, float x, float baseline)
{
    auto typeface = font.getTypefacePtr();

    if (typeface == nullptr)
        return;

    juce::Path outline;
    typeface->getOutlineForGlyph (glyph, outline);

    if (outline.isEmpty())
        return;

    const auto height = font.getHeight();
    target.addPath (outline,
                    juce::AffineTransform::scale (height * font.getHorizontalScale(), height).translated (x, baseline));
}
} // namespace

namespace LineBreaking
{
// Any character in these inclusive ranges allows a break on either side of it, unless the
// punctuation lists forbid one.
bool isCjk (juce::juce_wchar c) noexcept
{
    return inRange (c, 0x2e80, 0x2fdf)       // radicals
           || inRange (c, 0x3000, 0x30ff)    // CJK punctuation, hiragana, katakana
           || inRange (c, 0x31f0, 0x31ff)    // katakana extensions
           || inRange (c, 0x3200, 0x4dbf)    // enclosed and compatibility forms, extension A
           || inRange (c, 0x4e00, 0x9fff)    // unified ideographs
           || inRange (c, 0xf900, 0xfaff)    // compatibility ideographs
           || inRange (c, 0xfe30, 0xfe4f)    // compatibility forms
           || inRange (c, 0xff00, 0xffef)    // full-width and half-width forms
           || inRange (c, 0x20000, 0x3ffff); // supplementary ideographs
}

bool isNoBreakBefore (juce::juce_wchar c) { return noBreakBeforeCharacters().containsChar (c); }

bool isNoBreakAfter (juce::juce_wchar c) { return noBreakAfterCharacters().containsChar (c); }

// The checks run in order. In "Off → Unity", a break before "→" is refused (no-break-before) and a
// break before the next space is refused, while a break between that space and "U" is allowed. In
// "Ctrl+クリック", "+" blocks the break even though "ク" is CJK.
bool canBreakBetween (juce::juce_wchar before, juce::juce_wchar after)
{
    if (isSpace (after) || isNoBreakBefore (after))
        return false;

    if (isSpace (before))
        return true;

    if (isNoBreakAfter (before))
        return false;

    return isCjk (before) || isCjk (after);
}
} // namespace LineBreaking

// The fallback font is set only when it is non-null and differs from the primary. A fallbackHeight
// of zero or less reuses height. The baseline is the regular font's ascent.
HelpTextFonts makeHelpTextFonts (juce::Typeface::Ptr primary, juce::Typeface::Ptr fallback, float height,
                                 float boldStrokeRatio, float fallbackHeight)
{
    HelpTextFonts fonts;
    fonts.regular = (primary != nullptr ? juce::Font (primary) : juce::Font()).withHeight (height);
    fonts.lineHeight = height;
    fonts.baseline = fonts.regular.getAscent();
    fonts.hasFallback = fallback != nullptr && fallback != primary;

    if (fonts.hasFallback)
        fonts.fallback = juce::Font (fallback).withHeight (fallbackHeight > 0.0f ? fallbackHeight : height);

    fonts.boldStrokeWidth = EmulatedBold::strokeWidth (height, boldStrokeRatio);
    return fonts;
}

// Line widths leave out trailing spaces, so this is the widest line's ink width.
float HelpTextLayout::getMaxLineWidth() const
{
    float widest = 0.0f;

    for (const auto& line : lines)
        widest = juce::jmax (widest, line.width);

    return widest;
}

HelpTextLayout layoutHelpText (const std::vector<OverlaySegment>& segments, const HelpTextFonts& fonts,
                               float lineSpacing, float maxWidth)
{
    HelpTextLayout layout;
    layout.boldStrokeWidth = fonts.boldStrokeWidth;
    layout.lineHeight = fonts.lineHeight;
    layout.lineSpacing = lineSpacing;

    for (const auto& segment : segments)
        layout.text += segment.text;

    const auto chars = measureCharacters (segments, fonts);
    // A negative width is clamped to zero. Because a line always keeps its first character, even a
    // width narrower than any glyph still lays out all the text.
    layout.lines = breakLines (chars, juce::jmax (maxWidth, 0.0f));

    if (layout.lines.empty())
        return layout;

    const auto pitch = layout.lineHeight + lineSpacing;
    const auto ascent = fonts.baseline;

    for (size_t l = 0; l < layout.lines.size(); ++l)
    {
        const auto& line = layout.lines[l];
        const auto baseline = std::round ((float) l * pitch + ascent);
        float x = 0.0f;

        for (auto i = (size_t) line.start; i < (size_t) line.end; ++i)
        {
            const auto& item = chars[i];

            if (! isSpace (item.character))
            {
                // A bold glyph's stroke reaches half a pen beyond its outline: start it that much further right.
                const auto inset = item.warning ? fonts.boldStrokeWidth * 0.5f : 0.0f;
                addGlyphOutline (item.warning ? layout.warningGlyphs : layout.plainGlyphs,
                                 item.fallback ? fonts.fallback : fonts.regular, item.glyph, x + inset, baseline);
            }

            // Spaces draw nothing but still move the pen.
            x += item.advance;
        }
    }

    // The stroke is built only after every warning glyph has been added to the path.
    layout.warningStroke = EmulatedBold::createStroke (layout.warningGlyphs, fonts.boldStrokeWidth);

    const auto count = (float) layout.lines.size();
    // Spacing is counted only between lines: 3 lines of height 14 with spacing 4 give 42 + 8 = 50.
    layout.height = count * layout.lineHeight + (count - 1.0f) * lineSpacing;
    return layout;
}

void drawHelpText (juce::Graphics& g, const HelpTextLayout& layout, juce::Point<float> origin, float alpha)
{
    // An alpha of zero or less, or a layout with no lines, draws nothing.
    alpha = juce::jlimit (0.0f, 1.0f, alpha);

    if (alpha <= 0.0f || layout.lines.empty())
        return;

    // Only y is rounded, so the rounded baselines stay on pixel rows.
    const auto transform = juce::AffineTransform::translation (origin.x, std::round (origin.y));

    // Bold runs are a fill and a stroke over it; drawn translucently the overlap would show darker, so a fading text
    // is drawn opaque into a layer that is then blended at the given opacity.
    const bool fading = alpha < 1.0f;

    if (fading)
        g.beginTransparencyLayer (alpha);

    // Plain glyphs are filled first, then the warning fill, then its stroke on top.
    g.setColour (kHelpTextColour);
    g.fillPath (layout.plainGlyphs, transform);

    g.setColour (kHelpWarningColour);
    g.fillPath (layout.warningGlyphs, transform);
    g.fillPath (layout.warningStroke, transform);

    if (fading)
        g.endTransparencyLayer();
}

} // namespace klv2850
