#pragma once

#include "ui/images/WholeInflate.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <vector>

namespace klv2850
{
/** Reads a PNG of 8 bits per sample without interlacing (grey, RGB, palette, grey with alpha, RGBA) row by row,
    unfiltering one row at a time, so a caller can keep the pixels in whatever form it needs without first holding
    the whole picture as ARGB. The compressed data is inflated whole at the first row where the build can (several
    times faster; the inflated rows take about a quarter of the ARGB picture's memory, for the reader's lifetime),
    otherwise, and for data the whole-buffer inflater refuses, one row at a time. Every chunk must match its checksum, and a header may not state more
    rows than its compressed data can hold. The embedded images are all of this kind; anything else reads as
    invalid and is left to the framework's decoder. The data must outlive the reader. Any thread, one reader per
    thread. */
class PngRowReader
{
public:
    enum class ColourType
    {
        grey = 0,
        rgb = 2,
        palette = 3,
        greyAlpha = 4,
        rgba = 6
    };

    /** How the compressed data is inflated: whole where the build can (the default), or always row by row. */
    enum class Inflation
    {
        wholeWherePossible,
        rowByRow
    };

    PngRowReader (const void* data, size_t size, Inflation inflation = Inflation::wholeWherePossible);
    ~PngRowReader();

    /** Whether the header and chunks were understood and every chunk matches its checksum; rows may still end
        early (readNextRow says so). */
    bool isValid() const noexcept { return valid; }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    ColourType getColourType() const noexcept { return colourType; }

    /** Whether the picture has an alpha channel or a transparency chunk (the framework decodes it as ARGB). */
    bool hasAlpha() const noexcept { return alphaChannel || transparencyChunk; }

    /** The 256 palette entries as the framework's premultiplied pixels: entries the palette lacks are black and
        entries past the transparency chunk opaque, as the framework's decoder gives them. */
    const std::array<juce::PixelARGB, 256>& getPalette() const noexcept { return palette; }

    /** The next row's pixel bytes, unfiltered (width x bytes per pixel), valid until the next call; null once the
        rows are done or when the data is damaged. */
    const juce::uint8* readNextRow();

private:
    bool readChunks (const juce::uint8* data, size_t size);
    void startReading();
    const juce::uint8* readNextStreamedRow();

    bool valid = false, alphaChannel = false, transparencyChunk = false;
    int width = 0, height = 0, bytesPerPixel = 0, rowsRead = 0;
    ColourType colourType = ColourType::grey;
    std::array<juce::PixelARGB, 256> palette {};

    /** The image data chunks, read in place. */
    std::vector<std::pair<const juce::uint8*, size_t>> dataChunks;
    /** Every row with its filter byte, when the data was inflated whole; rows are unfiltered in place. */
    std::unique_ptr<InflateBuffer> inflated;
    juce::uint8* inflatedRows = nullptr;
    /** Otherwise the streaming inflater and the current and previous row. */
    std::unique_ptr<juce::InputStream> inflater;
    std::vector<juce::uint8> row, previousRow;
    bool started = false, wholeAllowed = true;

    JUCE_DECLARE_NON_COPYABLE (PngRowReader)
    JUCE_DECLARE_NON_MOVEABLE (PngRowReader)
};

/** Decodes PNG data into the very image the framework's decoder gives (ARGB, premultiplied, when the picture has
    alpha, else RGB; a software image), or an invalid image when the data is not of the kind PngRowReader reads or
    is damaged. Any thread. */
juce::Image decodePngImage (const void* data, size_t size);
} // namespace klv2850
