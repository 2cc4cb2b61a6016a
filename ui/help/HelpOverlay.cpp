/*
 * Turns a control's two-language help text into a drawn strip. selectHelpLanguage picks one
 * language's half, parseHelpSegments splits it into plain and warning runs, makeHelpOverlayFonts
 * and layoutHelpOverlay size the text for a UI scale of editor width over 1100, and
 * getHelpStripHeight and placeHelpStrip pick the strip's height and edge. updateHelpOverlayCache
 * runs that chain only when its key (control, language, editor width and height) changes, so
 * paintHelpOverlay just draws the stored layout through drawHelpStrip. getHelpOverlayRepaintArea
 * names what each fade step must repaint.
 */
#include "ui/help/HelpOverlay.h"

#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace
{
constexpr const char* kWarnOpen = "{warn}";
constexpr const char* kWarnClose = "{/warn}";
// These lengths must match the character counts of the two marker strings above; parseHelpSegments
// skips markers by them, so changing a marker without its length would leave marker characters in
// the text or cut real ones.
constexpr int kWarnOpenLength = 6;
constexpr int kWarnCloseLength = 7;

constexpr float kBaseFontHeight = 14.0f;
constexpr float kBaseLineSpacing = 6.0f;
/** The Japanese face's height per main face height. A font's height is its line, which is 1.157 em in the main
    face and 1.5 em in the Japanese one: at one height the Japanese glyphs would come out 0.77 times the size of the
    Latin ones, kanji and kana 8 pixels tall against 11 for the Latin letters from ascender to descender at 14. At
    this ratio both faces have one em, and the ideographs stand as tall as the Latin text. The lines keep the main
    face's height and baseline: the Japanese face's taller line is mostly room below its glyphs. */
constexpr float kJapaneseHeightRatio = 1.5f / 1.157f;
// The strip's black at full opacity; drawHelpStrip multiplies it by the fade's alpha.
constexpr float kStripOpacity = 0.85f;
const juce::Colour kDividerColour { Palette::dividerGrey };
} // namespace

juce::String selectHelpLanguage (const juce::String& helpText, bool japanese)
{
    // Only the first blank line splits, so the Japanese half keeps any later blank line as text.
    // "A\n\nB" gives split 1: English "A", Japanese "B".
    const auto split = helpText.indexOf ("\n\n");

    if (split < 0)
        return helpText;

    // split + 2 steps over both newline characters.
    return japanese ? helpText.substring (split + 2) : helpText.substring (0, split);
}

std::vector<OverlaySegment> parseHelpSegments (const juce::String& shownText)
{
    std::vector<OverlaySegment> segments;

    auto add = [&segments] (const juce::String& text, bool warning)
    {
        // A closing marker without its opening one is dropped rather than shown.
        const auto clean = warning ? text : text.replace (kWarnClose, "");

        // Empty runs are dropped, e.g. the plain run before a text that starts with "{warn}", or
        // the run between two adjacent passages.
        if (clean.isNotEmpty())
            segments.push_back ({ clean, warning });
    };

    auto rest = shownText;

    while (rest.isNotEmpty())
    {
        const auto open = rest.indexOf (kWarnOpen);

        if (open < 0)
        {
            add (rest, false);
            break;
        }

        add (rest.substring (0, open), false);

        // The search for the closing marker starts after the opening one, so it pairs with the
        // first "{/warn}" behind it. Tracing "a{warn}b{/warn}c": open 1 adds plain "a", close 8
        // adds warning "b" (characters 7 to 8), and the rest from 15 is plain "c".
        const auto close = rest.indexOf (open + kWarnOpenLength, kWarnClose);

        if (close < 0)
        {
            add (rest.substring (open + kWarnOpenLength), true);
            break;
        }

        add (rest.substring (open + kWarnOpenLength, close), true);
        rest = rest.substring (close + kWarnCloseLength);
    }

    return segments;
}

int getHelpStripHeight (bool hasWarning, float textHeight)
{
    const auto base = hasWarning ? kHelpWarningStripHeight : kHelpStripHeight;

    // The negated comparison also returns the base height when textHeight is NaN. A warning text
    // 100.3 pixels tall gives ceil 101 plus 2 x 8, so 117.
    if (! (textHeight > (float) base))
        return base;

    return (int) std::ceil (textHeight) + 2 * kHelpStripVerticalMargin;
}

HelpStripPlacement placeHelpStrip (int editorWidth, int editorHeight, int stripHeight,
                                   juce::Rectangle<int> controlBounds)
{
    // A negative editor width gives an empty strip instead of a negative width.
    const auto width = juce::jmax (editorWidth, 0);
    const auto bottomTop = editorHeight - stripHeight;

    // Editor height 600 and strip 60 give a bottom strip from y 540; a control whose bottom is at
    // 560 would be covered, so the strip goes to the top.
    if (bottomTop < controlBounds.getBottom())
        return { { 0, 0, width, stripHeight }, true };

    return { { 0, bottomTop, width, stripHeight }, false };
}

HelpTextFonts makeHelpOverlayFonts (const HelpOverlayTypefaces& typefaces, bool japanese, float scale)
{
    // Without a Japanese face the main face is used even in Japanese; without a main face the
    // Japanese face is primary whatever the language. Both may still be null.
    const bool useJapanese = japanese && typefaces.japanese != nullptr;
    auto primary = useJapanese ? typefaces.japanese : typefaces.main;

    if (primary == nullptr)
        primary = typefaces.japanese;

    const auto fallback = primary == typefaces.main ? typefaces.japanese : typefaces.main;
    // The Japanese face is scaled up by about 1.297: at scale 1 it is about 18.16 pixels against
    // 14 for the main face.
    const auto heightOf = [&typefaces, scale] (const juce::Typeface::Ptr& face)
    {
        const auto japaneseFace = face != nullptr && face == typefaces.japanese;
        return kBaseFontHeight * scale * (japaneseFace ? kJapaneseHeightRatio : 1.0f);
    };
    const auto boldRatio = primary != nullptr && primary == typefaces.japanese ? EmulatedBold::japaneseStrokeRatio
                                                                               : EmulatedBold::strokeRatio;
    auto fonts = makeHelpTextFonts (primary, fallback, heightOf (primary), boldRatio, heightOf (fallback));
    const auto height = kBaseFontHeight * scale;

    // This holds when the primary face is the Japanese one. Line height and baseline are then
    // reset to the main face's at 14 x scale, so lines keep the Latin spacing (the default font
    // stands in when there is no main face).
    if (fonts.regular.getHeight() != height)
    {
        fonts.lineHeight = height;
        fonts.baseline =
            (typefaces.main != nullptr ? juce::Font (typefaces.main) : juce::Font()).withHeight (height).getAscent();
    }

    return fonts;
}

HelpTextLayout layoutHelpOverlay (const std::vector<OverlaySegment>& segments, const HelpTextFonts& fonts, float scale,
                                  int stripWidth)
{
    // The text runs 16 pixels in from each side, e.g. 825 - 32 = 793 pixels of text width.
    const auto textWidth = (float) juce::jmax (stripWidth - 2 * kHelpStripSideMargin, 0);
    return layoutHelpText (segments, fonts, kBaseLineSpacing * scale, textWidth);
}

void drawHelpStrip (juce::Graphics& g, const HelpStripPlacement& strip, const HelpTextLayout& layout, float alpha)
{
    alpha = juce::jlimit (0.0f, 1.0f, alpha);

    const auto& r = strip.bounds;

    // The editor paints over its children on every repaint, most of them far from the strip.
    if (alpha <= 0.0f || r.isEmpty() || ! g.clipRegionIntersects (r.withHeight (r.getHeight() + 1)))
        return;

    g.setColour (juce::Colours::black.withAlpha (kStripOpacity * alpha));
    g.fillRect (r);

    g.setColour (kDividerColour.withMultipliedAlpha (alpha));
    // A top strip's divider is the row just below it, which is why the clip test and repaint areas
    // add one pixel of height; a bottom strip's divider is its own first row.
    g.fillRect (0, strip.atTop ? r.getBottom() : r.getY(), r.getRight(), 1);

    // The saved state restores the clip when drawing ends, so narrowing it to the strip does not
    // limit anything painted afterwards.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (r);

    const auto innerHeight = (float) juce::jmax (r.getHeight() - 2 * kHelpStripVerticalMargin, 0);
    // The text block is centred inside the 8-pixel margins: a 60-pixel strip has 44 inner pixels,
    // so a 40-pixel layout starts at top + 8 + 2.
    const juce::Point<float> origin { (float) (r.getX() + kHelpStripSideMargin),
                                      (float) (r.getY() + kHelpStripVerticalMargin)
                                          + (innerHeight - layout.height) * 0.5f };
    drawHelpText (g, layout, origin, alpha);
}

void drawHelpOverlay (juce::Graphics& g, const HelpStripPlacement& strip, const std::vector<OverlaySegment>& segments,
                      const HelpTextFonts& fonts, float alpha, float scale)
{
    // The layout is built anew on every call, unlike the cached path through
    // updateHelpOverlayCache.
    drawHelpStrip (g, strip, layoutHelpOverlay (segments, fonts, scale, strip.bounds.getWidth()), alpha);
}

bool updateHelpOverlayCache (HelpOverlayCache& cache, const HelpOverlayKey& key, const juce::String& helpText,
                             juce::Rectangle<int> controlBounds, const HelpOverlayTypefaces& typefaces)
{
    // With an equal key the cache is left untouched, so repeated paints over the same control cost
    // only the comparison.
    if (cache.key.has_value() && *cache.key == key)
        return false;

    // The scale is not clamped: 825 pixels give 0.75, 2200 give 2.
    const auto scale = (float) key.editorWidth / 1100.0f;
    const auto shown = selectHelpLanguage (helpText, key.japanese);

    cache.key = key;
    cache.segments = parseHelpSegments (shown);
    cache.fonts = makeHelpOverlayFonts (typefaces, key.japanese, scale);
    cache.lineSpacing = kBaseLineSpacing * scale;
    // The layout uses the editor width because placeHelpStrip makes the strip as wide as the
    // editor.
    cache.layout = layoutHelpOverlay (cache.segments, cache.fonts, scale, key.editorWidth);
    cache.textHeight = cache.layout.height;

    // The 90-pixel height depends only on a "{warn}" being present in the shown text, so an
    // unclosed or empty warning passage still gets it.
    const auto stripHeight = getHelpStripHeight (shown.contains (kWarnOpen), cache.textHeight);
    cache.strip = placeHelpStrip (key.editorWidth, key.editorHeight, stripHeight, controlBounds);
    return true;
}

void paintHelpOverlay (juce::Graphics& g, const HelpOverlayCache& cache, float alpha)
{
    if (cache.key.has_value())
        drawHelpStrip (g, cache.strip, cache.layout, alpha);
}

juce::RectangleList<int> getHelpOverlayRepaintArea (const HelpOverlayCache& cache, int editorWidth, int editorHeight)
{
    juce::RectangleList<int> area;
    // The fixed 90-pixel bands along both edges cover a strip of either standard height at either
    // edge, even after the cache moved on to another control.
    area.add ({ 0, 0, editorWidth, kHelpWarningStripHeight });
    area.add ({ 0, editorHeight - kHelpWarningStripHeight, editorWidth, kHelpWarningStripHeight });

    // The divider of a top strip lies one pixel below it.
    if (cache.key.has_value())
        area.add (cache.strip.bounds.withHeight (cache.strip.bounds.getHeight() + 1));

    return area;
}

} // namespace klv2850
