#pragma once

#include "ui/images/LargePages.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace klv2850
{
/** A knob filmstrip (a 256-colour palette PNG of square frames side by side) kept as palette indices with the
    palette beside them, and without the see-through margins around each frame's knob: a fraction of the memory
    of the decoded ARGB picture, read from the PNG without converting a single colour. A knob expands only the
    frame it draws, into pixels equal to those of the framework's full decode. Immutable once made, so any thread
    may read it. */
class KnobFilmstrip
{
public:
    /** An invalid strip (no pixels). */
    KnobFilmstrip() = default;
    KnobFilmstrip (KnobFilmstrip&&) = default;
    KnobFilmstrip& operator= (KnobFilmstrip&&) = default;

    /** Reads a palette PNG; invalid when the data is not one (or is damaged). Any thread. */
    static KnobFilmstrip fromPng (const void* data, size_t size);

    bool isValid() const noexcept { return width > 0 && height > 0; }
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    /** Whether the framework decodes the strip as ARGB (the palette has a transparency chunk) or else as RGB. */
    bool hasAlpha() const noexcept { return alpha; }

    /** Frames side by side (KnobImages::frameCountOf) and where frame 0..frames-1 lies in the strip. */
    int getFrameCount() const noexcept { return frames; }
    juce::Rectangle<int> getFrameArea (int frame) const noexcept;

    /** Bytes held: the kept indices, their row tables and the palette. */
    std::int64_t getBytes() const noexcept;

    /** A frame's pixels as the framework's full decode holds them, written into the top-left of dest, which must
        be at least the frame's size and of the strip's format (ARGB or RGB). Any thread. */
    void expandFrame (int frame, const juce::Image::BitmapData& dest) const;

    /** A frame as an image of its own, in a scratch image that the next call reuses (the knobs resample it at
        once into their own frame cache); invalid for a frame outside the strip. Message thread. */
    const juce::Image& expandFrameIntoScratch (int frame) const;

private:
    /** The kept part of one frame's row: pixels [start, start + length) of the frame's row, found at offset in
        the kept indices; the pixels around it are fully transparent. */
    struct Span
    {
        std::uint32_t start = 0, length = 0, offset = 0;
    };

    int width = 0, height = 0, frames = 0;
    bool alpha = false;
    std::array<juce::PixelARGB, 256> palette {};
    /** height x frames spans, row by row. */
    std::vector<Span> spans;
    /** The kept indices, strip row by strip row and within a row frame by frame. */
    ResidentPages kept;
    size_t keptBytes = 0;
};
} // namespace klv2850
