#pragma once

#include "ui/help/HelpTextLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// The help overlay's text side. The editor keeps a HelpOverlayCache; in paintOverChildren, with help on, the
// opacity above 0 and a hovered control that has a text, it calls updateHelpOverlayCache with (control, language,
// width, height) and the control's bounds in its own coordinates, then paintHelpOverlay with the opacity. The fade
// repaints getHelpOverlayRepaintArea.

namespace klv2850
{

/** The part of a help text shown in one language: before the first blank line in English, after it in Japanese;
    a text without a blank line is shown whole in both. Any thread. */
juce::String selectHelpLanguage (const juce::String& helpText, bool japanese);

/** Splits shown text into plain and warning segments at "{warn}" and the next "{/warn}"; a "{warn}" without its
    "{/warn}" makes the rest of the text one warning segment. Markers are never part of a segment (a stray "{/warn}"
    is dropped) and empty segments are left out. Any thread. */
std::vector<OverlaySegment> parseHelpSegments (const juce::String& shownText);

/** Strip height for a text without a warning, in pixels. */
inline constexpr int kHelpStripHeight = 60;

/** Strip height for a text with a warning, in pixels. */
inline constexpr int kHelpWarningStripHeight = 90;

/** Distance of the text from the strip's left and right edges, in pixels. */
inline constexpr int kHelpStripSideMargin = 16;

/** Distance of the text from the strip's top and bottom edges when it is centred, in pixels. */
inline constexpr int kHelpStripVerticalMargin = 8;

/** Height of the strip for text of textHeight pixels: 90 with a warning, else 60, or, when the text is taller than
    that, the text height plus the two vertical margins, so the text is never cut. Any thread. */
int getHelpStripHeight (bool hasWarning, float textHeight);

/** Place of the strip in the editor. */
struct HelpStripPlacement
{
    juce::Rectangle<int> bounds;
    bool atTop = false;
};

/** The strip across the editor's full width at the bottom, or at the top when its top edge would lie above the
    bottom of the control it explains (so it never covers that control). Any thread. */
HelpStripPlacement placeHelpStrip (int editorWidth, int editorHeight, int stripHeight,
                                   juce::Rectangle<int> controlBounds);

/** The two typefaces of the look and feel; either may be null. */
struct HelpOverlayTypefaces
{
    juce::Typeface::Ptr main;
    juce::Typeface::Ptr japanese;
};

/** The overlay fonts for a language at UI scale a (width / 1100, not clamped): the Japanese typeface in Japanese
    when it exists, else the main typeface, the other typeface standing in for missing characters. The main face is
    set at 14 a pixels, the Japanese face at the height that gives it the same em, so that its kanji and kana stand
    as tall as the Latin text. Message thread. */
HelpTextFonts makeHelpOverlayFonts (const HelpOverlayTypefaces& typefaces, bool japanese, float scale);

/** Lays segments out for a strip of stripWidth pixels at UI scale a: a text width of max(stripWidth - 32, 0) and
    6 a pixels between lines. Message thread. */
HelpTextLayout layoutHelpOverlay (const std::vector<OverlaySegment>& segments, const HelpTextFonts& fonts, float scale,
                                  int stripWidth);

/** Draws a strip: black at 0.85 x alpha, a grey divider on its edge towards the editor (x 0 to its right edge),
    and the text 16 pixels in from the sides and vertically centred within 8-pixel margins, clipped to the strip.
    alpha is the overlay's opacity, 0..1. Message thread. */
void drawHelpStrip (juce::Graphics& g, const HelpStripPlacement& strip, const HelpTextLayout& layout, float alpha);

/** Lays out and draws segments in one go, for a strip at UI scale a. Message thread. */
void drawHelpOverlay (juce::Graphics& g, const HelpStripPlacement& strip, const std::vector<OverlaySegment>& segments,
                      const HelpTextFonts& fonts, float alpha, float scale);

/** What a cached overlay was built for. The editor's height is part of it, since folding a panel moves the strip
    without changing the width. */
struct HelpOverlayKey
{
    const juce::Component* control = nullptr;
    bool japanese = false;
    int editorWidth = 0;
    int editorHeight = 0;

    bool operator== (const HelpOverlayKey& other) const
    {
        return control == other.control && japanese == other.japanese && editorWidth == other.editorWidth
               && editorHeight == other.editorHeight;
    }

    bool operator!= (const HelpOverlayKey& other) const { return ! operator== (other); }
};

/** The overlay's text, fonts, strip and layout for one hovered control, kept by the editor between paints. */
struct HelpOverlayCache
{
    std::optional<HelpOverlayKey> key;
    std::vector<OverlaySegment> segments;
    HelpTextFonts fonts;
    float lineSpacing = 0.0f;
    float textHeight = 0.0f;
    HelpStripPlacement strip;
    HelpTextLayout layout;

    /** Forgets the cached overlay, so the next update rebuilds it. */
    void clear() { *this = HelpOverlayCache(); }
};

/** Rebuilds the cache for key unless it was built for exactly that key: the language's part of helpText, its
    segments, fonts, layout and strip. controlBounds is the hovered control's bounds in editor coordinates.
    Returns whether it rebuilt. Message thread. */
bool updateHelpOverlayCache (HelpOverlayCache& cache, const HelpOverlayKey& key, const juce::String& helpText,
                             juce::Rectangle<int> controlBounds, const HelpOverlayTypefaces& typefaces);

/** Draws the cached strip at the overlay's opacity (0..1); nothing before the cache was built. Message thread. */
void paintHelpOverlay (juce::Graphics& g, const HelpOverlayCache& cache, float alpha);

/** What a change of the overlay's opacity must repaint: the 90-pixel bands along the top and bottom edges, and the
    cached strip, which is taller when its text needs the room. Message thread. */
juce::RectangleList<int> getHelpOverlayRepaintArea (const HelpOverlayCache& cache, int editorWidth, int editorHeight);

} // namespace klv2850
