#pragma once

// PNG files built byte by byte, so a decoder can be shown every colour type, every row filter and damaged data
// that no embedded image holds.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport
{
struct CraftedPng
{
    int width = 1, height = 1;
    int colourType = 6; ///< 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA
    int bitDepth = 8;
    int interlace = 0;
    /** Raw samples, height rows of width x samples-per-pixel bytes (16-bit depths: two bytes a sample). */
    std::vector<juce::uint8> samples;
    /** Row r is stored with filter filterOfRow (r); 5 and above are not filters at all. */
    std::function<int (int)> filterOfRow = [] (int row) { return row % 5; };
    std::vector<juce::uint8> palette;      ///< PLTE body: r, g, b per entry
    std::vector<juce::uint8> transparency; ///< tRNS body; none when empty
    /** Chunks written after the palette and its alphas (type, body), e.g. an ancillary or unknown critical one. */
    std::vector<std::pair<std::string, std::vector<juce::uint8>>> extraChunks;
    /** Rows left out of the compressed data at its end. */
    int missingRows = 0;
    /** The size the header states in place of width x height, when above 0 (the rows are still width x height). */
    juce::uint32 claimedWidth = 0, claimedHeight = 0;
    /** A byte of the compressed data flipped before the data chunks and their checksums are written: damage that
        only the decompressor can see. */
    int damagedCompressedByte = -1;
    /** A byte of the finished file flipped: damage that a chunk's checksum shows. */
    int damagedFileByte = -1;

    /** Samples per pixel of the colour type. */
    int samplesPerPixel() const;

    /** Random samples for the size and colour type (palette indices below the palette's size). */
    CraftedPng& randomise (juce::Random& random);

    /** The file's bytes. */
    juce::MemoryBlock build() const;
};

/** The framework's own decode of PNG data, as a software image. */
juce::Image frameworkDecode (const void* data, size_t size);
inline juce::Image frameworkDecode (const juce::MemoryBlock& png)
{
    return frameworkDecode (png.getData(), png.getSize());
}

} // namespace testsupport
