#pragma once

#include "ui/look/Palette.h"
#include "ui/text/EmulatedBold.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace klv2850
{

/** A run of help text drawn either plainly or as a warning. */
struct OverlaySegment
{
    juce::String text;
    bool warning = false;

    bool operator== (const OverlaySegment& other) const { return text == other.text && warning == other.warning; }
};

/** Where a line of mixed English and Japanese text may break. The framework's own layout breaks only at spaces,
    which leaves Japanese running off the edge; these rules add breaks between CJK characters, keeping closing
    punctuation and small kana off the start of a line and opening brackets off its end. Any thread. */
namespace LineBreaking
{
/** Ideographs, kana, CJK punctuation and full-width forms: characters a line may break around. */
bool isCjk (juce::juce_wchar c) noexcept;

/** Characters that must not start a line (closing brackets, 、。 and other stops, small kana, the long-vowel mark). */
bool isNoBreakBefore (juce::juce_wchar c);

/** Characters that must not end a line (opening brackets, and "+" before a Japanese word). */
bool isNoBreakAfter (juce::juce_wchar c);

/** Whether a line may end between before and after, after starting the next line. Spaces never start a line: a
    break after a run of spaces falls before the first character that follows it. */
bool canBreakBetween (juce::juce_wchar before, juce::juce_wchar after);
} // namespace LineBreaking

/** The fonts the overlay text is set in. A character the regular face lacks (by its font file's character map, see
    typefaceHasCharacter) is drawn from the fallback face. Warning runs use the same fonts in an emulated bold (see
    EmulatedBold): the framework's bold version of a memory typeface would be a system font. */
struct HelpTextFonts
{
    juce::Font regular;  ///< the language's typeface at the overlay height
    juce::Font fallback; ///< same height; draws characters the regular typeface lacks
    bool hasFallback = false;
    float boldStrokeWidth = 0.0f; ///< pen of the emulated bold, in pixels
    float lineHeight = 0.0f;      ///< height of a line, in pixels (the regular font's height unless set otherwise)
    float baseline = 0.0f;        ///< the baseline's distance below a line's top, in pixels
};

/** Builds the overlay fonts: primary (or the default font when it is null) at height, with the other typeface as the
    fallback for missing characters at fallbackHeight (height when 0 or less), and a bold pen of boldStrokeRatio x
    height. The framework's layout applies no OpenType substitutions, so ligatures never form and there is nothing
    to switch off. Message thread. */
HelpTextFonts makeHelpTextFonts (juce::Typeface::Ptr primary, juce::Typeface::Ptr fallback, float height,
                                 float boldStrokeRatio = EmulatedBold::strokeRatio, float fallbackHeight = 0.0f);

/** Overlay text broken into lines and turned into glyph outlines, ready to draw at any opacity. */
struct HelpTextLayout
{
    struct Line
    {
        int start = 0, end = 0; ///< character range in text; trailing spaces included
        float width = 0.0f;     ///< ink advance without trailing spaces, in pixels
    };

    juce::String text; ///< the segments' texts joined, markers removed
    std::vector<Line> lines;
    juce::Path plainGlyphs;   ///< outlines of the plain runs, origin at the text box's top left
    juce::Path warningGlyphs; ///< outlines of the warning runs
    juce::Path warningStroke; ///< the warning outlines stroked with the bold pen, filled over them
    float boldStrokeWidth = 0.0f;
    float lineHeight = 0.0f;  ///< font height
    float lineSpacing = 0.0f; ///< extra space between two lines
    float height = 0.0f;      ///< lines x lineHeight + (lines - 1) x lineSpacing; 0 without text

    /** The widest line's advance in pixels. */
    float getMaxLineWidth() const;
};

/** Lays the segments out in lines no wider than maxWidth (a character wider than the line still gets a line of its
    own), with lineSpacing pixels between lines. Message thread. */
HelpTextLayout layoutHelpText (const std::vector<OverlaySegment>& segments, const HelpTextFonts& fonts,
                               float lineSpacing, float maxWidth);

/** Plain text colour of the overlay. */
inline const juce::Colour kHelpTextColour { Palette::helpText };

/** Warning text colour (orange-red). */
inline const juce::Colour kHelpWarningColour { Palette::helpWarning };

/** Draws a laid-out text with its top left at origin, plain runs in white and warning runs in orange-red and bold,
    the whole at the given opacity (0..1). Message thread. */
void drawHelpText (juce::Graphics& g, const HelpTextLayout& layout, juce::Point<float> origin, float alpha);

} // namespace klv2850
