#pragma once

#include "ui/text/FontCoverage.h"

#include <juce_graphics/juce_graphics.h>

namespace klv2850
{
/** Loads an embedded font file as a typeface that draws only the characters the file really has and hands
    every other character to the framework's fallback typeface (see GlyphFallback), so a symbol or a Japanese
    character missing from the face still shows. Null when the resource is missing or unreadable.
    Message thread (the typeface loads its glyphs lazily on the thread that draws). */
juce::Typeface::Ptr loadEmbeddedTypeface (const char* resourceName);

/** The embedded font file as the platform's own memory typeface, with no fallback of its own (a missing
    character draws the face's empty "missing" glyph). Null when the resource is missing. Message thread. */
juce::Typeface::Ptr loadPlainEmbeddedTypeface (const char* resourceName);

/** The editor's two faces, each loaded on first use and kept until the framework shuts down. The
    framework caches laid-out text by typeface, so a new typeface object for every editor would pile up in that
    cache; one object per face is reused by every editor instead. Message thread. */
namespace EmbeddedTypefaces
{
/** Play, with missing characters handed to the fallback typeface; null when the resource is missing. */
juce::Typeface::Ptr main();
/** IBM Plex Sans JP; null when the resource is missing. */
juce::Typeface::Ptr japanese();
/** IBM Plex Sans JP as the face that draws the characters the main face lacks. The framework's custom typefaces
    (the main face is one) take the glyph numbers their fallback face hands back for characters, so the fallback
    must number its glyphs by character: the Linux faces do, and there this is japanese(); the Windows memory
    typeface numbers them by the font file's glyph index, which names some other character of the main face, and
    there this is the same file as a coverage-checked face that numbers by character. */
juce::Typeface::Ptr fallback();
} // namespace EmbeddedTypefaces

/** The character map of the embedded font file a typeface was made from, found by the face's name (the plain and
    the coverage-checked faces of one file share it); null for any other typeface. Message thread. */
const FontCoverage* findEmbeddedCoverage (const juce::Typeface& typeface);

/** Whether a typeface draws c with a glyph of its own. The embedded faces answer from their font file's character
    map; memory typefaces would otherwise answer a missing character with their "missing" glyph, which draws as
    nothing. Any other typeface is trusted for every character. Message thread. */
bool typefaceHasCharacter (const juce::Typeface& typeface, juce::juce_wchar c);
} // namespace klv2850
