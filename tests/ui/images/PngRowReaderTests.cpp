/*
 * Tests PngRowReader and decodePngImage against PNG files built by CraftedPng. Valid files of
 * every colour type and several sizes, with rows cycling through filters 0 to 4, must decode to
 * exactly the bytes the framework's decoder gives. Whole and row-by-row inflation must yield
 * identical rows, and readNextRow returns null after the last row. Unsupported or damaged files
 * must leave the reader invalid, either from the header or once it stops early, with fewer than
 * all rows read, and decodePngImage must return an invalid image for them.
 */
#include "tests/support/CraftedPng.h"
#include "tests/support/UiEvents.h"
#include "ui/images/PngRowReader.h"

#include <gtest/gtest.h>

#include <cstring>

using klv2850::decodePngImage;
using klv2850::PngRowReader;
using testsupport::CraftedPng;

namespace
{
/** A small palette of n entries with distinct colours. */
std::vector<juce::uint8> paletteOf (int n)
{
    // Three bytes per entry; the casts wrap modulo 256, so entry 1 is (37, 244, 8) and entry 7's
    // red is 259 − 256 = 3.
    std::vector<juce::uint8> rgb;

    for (int i = 0; i < n; ++i)
        rgb.insert (rgb.end(), { (juce::uint8) (i * 37), (juce::uint8) (255 - i * 11), (juce::uint8) (i * 5 + 3) });

    return rgb;
}

/** Alphas for the first n palette entries: clear, partly clear and opaque ones. */
std::vector<juce::uint8> alphasOf (int n)
{
    std::vector<juce::uint8> alphas;

    for (int i = 0; i < n; ++i)
        alphas.push_back ((juce::uint8) (i % 3 == 0 ? 0 : i % 3 == 1 ? 128 + i : 255));

    return alphas;
}
} // namespace

// Every colour type through every row filter (rows cycle through filters 0 to 4), in pictures the framework's
// decoder reads too: the row reader's image must hold exactly the framework's bytes.
TEST (PngRowReader, DecodesEveryColourTypeAndFilterAsTheFrameworkDoes)
{
    struct Case
    {
        const char* what;
        int colourType;
        int paletteEntries, transparentEntries;
    };

    // The colour type numbers are PNG's: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. The
    // case with 40 alphas for 90 entries checks that palette entries beyond the transparency data
    // come out opaque, as the framework reads them.
    const Case cases[] = {
        { "grey", 0, 0, 0 },
        { "RGB", 2, 0, 0 },
        { "palette without transparency", 3, 200, 0 },
        { "palette, every entry with an alpha", 3, 256, 256 },
        { "palette, only the first entries with an alpha", 3, 90, 40 },
        { "grey with alpha", 4, 0, 0 },
        { "RGBA", 6, 0, 0 },
    };

    // A fixed seed makes every crafted picture the same on each run, so a failure can be
    // reproduced.
    juce::Random random (26);

    for (const auto& c : cases)
    {
        // A one-pixel-wide and a one-row picture are included next to a larger odd size.
        for (const auto& [width, height] : { std::pair { 1, 7 }, { 37, 11 }, { 5, 1 } })
        {
            SCOPED_TRACE (std::string (c.what) + " " + std::to_string (width) + "x" + std::to_string (height));
            CraftedPng png;
            png.width = width;
            png.height = height;
            png.colourType = c.colourType;
            png.palette = paletteOf (c.paletteEntries);
            png.transparency = alphasOf (c.transparentEntries);
            png.randomise (random);
            const auto data = png.build();

            // The framework's decoder is the reference for both the image format and the stored
            // pixels.
            const auto expected = testsupport::frameworkDecode (data);
            ASSERT_TRUE (expected.isValid());

            const auto image = decodePngImage (data.getData(), data.getSize());
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getFormat(), expected.getFormat());
            std::string why;
            EXPECT_TRUE (testsupport::sameStoredPixels (image, expected, why)) << why;

            const PngRowReader reader (data.getData(), data.getSize());
            // Alpha is expected for colour types 4 and 6, and for a palette only when transparency
            // entries are present.
            EXPECT_EQ (reader.hasAlpha(), c.colourType >= 4 || c.transparentEntries > 0);

            // Inflated whole or row by row, the rows are the same.
            PngRowReader whole (data.getData(), data.getSize());
            // whole uses the constructor's default inflation and rowByRow forces row-by-row
            // inflation, so the comparison below checks that both paths unfilter to the same
            // bytes.
            PngRowReader rowByRow (data.getData(), data.getSize(), PngRowReader::Inflation::rowByRow);
            // The number of bytes compared in each row: the width times the crafted picture's
            // samples per pixel.
            const auto rowBytes = (size_t) (width * png.samplesPerPixel());

            for (int y = 0; y < height; ++y)
            {
                const auto* a = whole.readNextRow();
                const auto* b = rowByRow.readNextRow();
                ASSERT_TRUE (a != nullptr && b != nullptr) << "row " << y;
                EXPECT_EQ (std::memcmp (a, b, rowBytes), 0) << "row " << y;
            }

            // After the last row, both readers return null instead of reading past the image data.
            EXPECT_EQ (whole.readNextRow(), nullptr);
            EXPECT_EQ (rowByRow.readNextRow(), nullptr);
        }
    }
}

// What the row reader does not read is refused as a whole (the framework's decoder is then used), and damage is
// reported rather than shown as part of a picture.
TEST (PngRowReader, RefusesWhatItDoesNotReadAndDamagedData)
{
    // A fixed seed keeps every damaged file the same on each run.
    juce::Random random (7);

    // Builds a 9×6 picture with a 16-entry palette, every entry with an alpha. change runs before
    // randomise and build, so the altered settings shape the file that is produced.
    const auto crafted = [&random] (auto change)
    {
        CraftedPng png;
        png.width = 9;
        png.height = 6;
        png.colourType = 3;
        png.palette = paletteOf (16);
        png.transparency = alphasOf (16);
        change (png);
        png.randomise (random);
        return png.build();
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        bool headerReads; ///< the reader is valid, but the rows are not all there or not all readable
    };

    // Dropping the last 30 bytes cuts into the final chunks, so the file ends before the picture
    // does.
    auto truncated = crafted ([] (CraftedPng&) {});
    truncated.setSize (truncated.getSize() - 30);
    auto notPng = crafted ([] (CraftedPng&) {});
    // Changing the second signature byte makes the data fail the PNG signature check.
    notPng[1] = 'X';

    const Case cases[] = {
        { "16 bits a sample",
          crafted (
              [] (CraftedPng& p)
              {
                  p.colourType = 6;
                  // 16 bits a sample is refused at the header, not read wrongly.
                  p.bitDepth = 16;
              }),
          false },
        { "interlaced", crafted ([] (CraftedPng& p) { p.interlace = 1; }), false },
        { "a grey key colour",
          crafted (
              [] (CraftedPng& p)
              {
                  p.colourType = 0;
                  p.palette.clear();
                  // For a grey picture, the transparency chunk holds one two-byte key value, which
                  // the reader does not support and so refuses as a whole.
                  p.transparency = { 0, 9 };
              }),
          false },
        { "more alphas than palette entries", crafted ([] (CraftedPng& p) { p.transparency = alphasOf (17); }), false },
        { "two transparency chunks",
          crafted (
              [] (CraftedPng& p) {
                  // This chunk comes in addition to the one built from transparency, so the file
                  // holds two.
                  p.extraChunks.push_back ({ "tRNS", { 1, 2 } });
              }),
          false },
        { "a palette picture without a palette",
          crafted (
              [] (CraftedPng& p)
              {
                  p.palette.clear();
                  // A colour type 3 picture with neither palette nor transparency data leaves the
                  // palette indexes with nothing to refer to.
                  p.transparency.clear();
              }),
          false },
        { "an unknown critical chunk",
          crafted (
              [] (CraftedPng& p) {
                  // An upper-case first letter marks a chunk as critical, so an unknown one must
                  // cause a refusal rather than be skipped.
                  p.extraChunks.push_back ({ "ZZZZ", { 1, 2 } });
              }),
          false },
        { "a file cut short", truncated, false },
        // Signature 8, header chunk 25, the palette chunk's length and type 8: byte 41 lies in the palette.
        { "a palette entry that does not match its checksum",
          crafted ([] (CraftedPng& p) { p.damagedFileByte = 8 + 25 + 8 + 2; }), false },
        { "a header checksum that does not match", crafted ([] (CraftedPng& p) { p.damagedFileByte = 8 + 24; }),
          false },
        { "a header claiming far more rows than the data holds",
          crafted (
              [] (CraftedPng& p)
              {
                  p.claimedWidth = 1000000;
                  // The header must not be trusted to size the image when the data cannot hold
                  // those rows, so such a file is refused at the header.
                  p.claimedHeight = 1000000;
              }),
          false },
        { "compressed data the decompressor refuses", crafted ([] (CraftedPng& p) { p.damagedCompressedByte = 0; }),
          true },
        { "a damaged signature", notPng, false },
        { "rows missing from the data", crafted ([] (CraftedPng& p) { p.missingRows = 2; }), true },
        { "a row filter that does not exist",
          crafted ([] (CraftedPng& p) { p.filterOfRow = [] (int row) { return row == 3 ? 7 : 0; }; }), true },
    };

    for (const auto& c : cases)
    {
        // Each case is read under both inflation modes, since damage can be found at different
        // points in each.
        for (const auto inflation : { PngRowReader::Inflation::wholeWherePossible, PngRowReader::Inflation::rowByRow })
        {
            SCOPED_TRACE (std::string (c.what)
                          + (inflation == PngRowReader::Inflation::rowByRow ? ", row by row" : ", whole"));
            PngRowReader reader (c.data.getData(), c.data.getSize(), inflation);
            // Only damage inside the compressed rows lets the header read; every other case must
            // leave the reader invalid from the start.
            EXPECT_EQ (reader.isValid(), c.headerReads);

            int rows = 0;
            // Counts the rows handed out before the reader stops.
            while (reader.readNextRow() != nullptr)
                ++rows;

            // No damaged file yields all six rows.
            EXPECT_LT (rows, 6);
            // Even when the header read, a reader that stopped early must end invalid, so a caller
            // cannot mistake a partial picture for a whole one.
            EXPECT_FALSE (reader.isValid()) << "a reader that stopped early says so";
        }

        // decodePngImage gives no partial image for any of these files.
        EXPECT_FALSE (decodePngImage (c.data.getData(), c.data.getSize()).isValid());
    }

    // An ancillary chunk the reader does not know is skipped.
    const auto withNote = crafted ([] (CraftedPng& p) { p.extraChunks.push_back ({ "zzZz", { 1, 2, 3 } }); });
    // A lower-case first letter marks the chunk as ancillary, so an unknown one is skipped and the
    // picture still decodes.
    EXPECT_TRUE (decodePngImage (withNote.getData(), withNote.getSize()).isValid());
    // No data at all gives an invalid image.
    EXPECT_FALSE (decodePngImage (nullptr, 0).isValid());
}
