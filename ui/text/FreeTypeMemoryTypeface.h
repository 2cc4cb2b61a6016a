#pragma once

#include <juce_graphics/juce_graphics.h>

namespace klv2850
{
#if JUCE_LINUX || JUCE_BSD
/** A font file in memory as a typeface read straight through FreeType: the same outlines, advances, kerning and
    ascent as the framework's own memory typeface on this platform, without first listing every font installed on
    the system (the framework does that before it reads any font file, which costs a fresh process a noticeable
    fraction of a second). The data is read in place and must outlive the typeface. Null when FreeType cannot
    read the data. Message thread (glyphs load lazily on the thread that draws). */
juce::Typeface::Ptr createFreeTypeMemoryTypeface (const void* data, size_t size);
#endif
} // namespace klv2850
