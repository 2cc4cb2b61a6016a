/*
 * Writes PNG files chunk by chunk from a CraftedPng description, with settings for invalid
 * filters, truncated rows, false header sizes and flipped bytes. build filters each raw row and
 * compresses all rows as one stream. It then frames that stream in IHDR, optional PLTE, tRNS and
 * extra chunks, two IDATs and IEND, each with its length and checksum. randomise sizes samples to
 * what build reads, so it must run again after width, height, colour type or bit depth change.
 */
#include "tests/support/CraftedPng.h"

#include <cstring>

namespace testsupport
{
namespace
{
juce::uint32 crc32 (const juce::uint8* data, size_t size, juce::uint32 crc = 0xffffffffu)
{
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];

        // This is bitwise CRC-32 with PNG's reflected polynomial. 0u - (crc & 1u) is all ones when
        // the low bit is set, so the polynomial is XORed in only then.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }

    return crc;
}

void writeBigEndian (juce::MemoryOutputStream& out, juce::uint32 value)
{
    const juce::uint8 bytes[] = { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8),
                                  (juce::uint8) value };
    out.write (bytes, 4);
}

void writeChunk (juce::MemoryOutputStream& out, const std::string& type, const void* body, size_t size)
{
    juce::MemoryBlock typeAndBody (type.data(), 4);
    typeAndBody.append (body, size);
    writeBigEndian (out, (juce::uint32) size);
    out.write (typeAndBody.getData(), typeAndBody.getSize());
    // crc32 starts the running value at all ones and it is inverted here, giving the chunk
    // checksum over type and body but not the length.
    writeBigEndian (out, crc32 (static_cast<const juce::uint8*> (typeAndBody.getData()), typeAndBody.getSize())
                             ^ 0xffffffffu);
}

juce::uint8 paeth (int a, int b, int c)
{
    // Predicts from whichever neighbour is closest to a + b - c, with ties going to a, then b. For
    // a = 10, b = 20, c = 15, p = 15 and c is picked.
    const auto p = a + b - c, pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
    return (juce::uint8) (pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}
} // namespace

int CraftedPng::samplesPerPixel() const
{
    switch (colourType)
    {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            // Grey (0), palette (3) and any unlisted colour type count as one sample a pixel.
            return 1;
    }
}

CraftedPng& CraftedPng::randomise (juce::Random& random)
{
    const auto bytesPerSample = bitDepth == 16 ? 2 : 1;
    samples.resize ((size_t) (width * height * samplesPerPixel() * bytesPerSample));
    // Palette indices must stay below the entry count, at three palette bytes an entry. With no
    // palette this is 1, so nextInt gets a positive bound and every index is 0.
    const auto entries = juce::jmax (1, (int) palette.size() / 3);

    for (auto& sample : samples)
        sample = (juce::uint8) (colourType == 3 ? random.nextInt (entries) : random.nextInt (256));

    return *this;
}

juce::MemoryBlock CraftedPng::build() const
{
    const auto bytesPerPixel = samplesPerPixel() * (bitDepth == 16 ? 2 : 1);
    const auto rowBytes = (size_t) (width * bytesPerPixel);

    // Each row filtered against the raw row above it, as an encoder does.
    juce::MemoryBlock filtered;

    for (int y = 0; y < height - missingRows; ++y)
    {
        const auto* row = samples.data() + rowBytes * (size_t) y;
        const auto* up = y > 0 ? row - rowBytes : nullptr;
        const auto filter = filterOfRow (y);
        std::vector<juce::uint8> out (rowBytes + 1);
        out[0] = (juce::uint8) filter;

        for (size_t i = 0; i < rowBytes; ++i)
        {
            // a is the same byte of the pixel to the left and c of the pixel above-left,
            // bytesPerPixel bytes back, so 16-bit samples are predicted byte by byte.
            const int a = i >= (size_t) bytesPerPixel ? row[i - (size_t) bytesPerPixel] : 0;
            const int b = up != nullptr ? up[i] : 0;
            const int c = up != nullptr && i >= (size_t) bytesPerPixel ? up[i - (size_t) bytesPerPixel] : 0;
            // Filter values 5 and above predict 0, so the row's bytes stay unchanged under a
            // filter byte PNG does not define. The subtraction below wraps modulo 256.
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paeth (a, b, c)
                                                : 0;
            out[i + 1] = (juce::uint8) (row[i] - predicted);
        }

        filtered.append (out.data(), out.size());
    }

    juce::MemoryOutputStream compressed;
    {
        // The compressor flushes its output when this scope ends, before the memory block is read.
        juce::GZIPCompressorOutputStream zlib (compressed);
        zlib.write (filtered.getData(), filtered.getSize());
    }

    auto data = compressed.getMemoryBlock();

    if (damagedCompressedByte >= 0 && (size_t) damagedCompressedByte < data.getSize())
        data[damagedCompressedByte] = (char) (data[damagedCompressedByte] ^ 0xff);

    juce::MemoryOutputStream file;
    const juce::uint8 signature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };
    file.write (signature, sizeof (signature));

    juce::MemoryOutputStream header;
    writeBigEndian (header, claimedWidth > 0 ? claimedWidth : (juce::uint32) width);
    writeBigEndian (header, claimedHeight > 0 ? claimedHeight : (juce::uint32) height);
    // After the bit depth and colour type come compression method 0, filter method 0 and the
    // interlace flag.
    const juce::uint8 rest[] = { (juce::uint8) bitDepth, (juce::uint8) colourType, 0, 0, (juce::uint8) interlace };
    header.write (rest, sizeof (rest));
    writeChunk (file, "IHDR", header.getData(), header.getDataSize());

    if (! palette.empty())
        writeChunk (file, "PLTE", palette.data(), palette.size());

    if (! transparency.empty())
        writeChunk (file, "tRNS", transparency.data(), transparency.size());

    for (const auto& [type, body] : extraChunks)
        writeChunk (file, type, body.data(), body.size());

    // Two data chunks, so a reader must join them.
    const auto half = data.getSize() / 2;
    writeChunk (file, "IDAT", data.getData(), half);
    writeChunk (file, "IDAT", static_cast<const char*> (data.getData()) + half, data.getSize() - half);
    writeChunk (file, "IEND", nullptr, 0);
    auto bytes = file.getMemoryBlock();

    if (damagedFileByte >= 0 && (size_t) damagedFileByte < bytes.getSize())
        bytes[damagedFileByte] = (char) (bytes[damagedFileByte] ^ 0x10);

    return bytes;
}

juce::Image frameworkDecode (const void* data, size_t size)
{
    return juce::SoftwareImageType().convert (juce::ImageFileFormat::loadFrom (data, size));
}

} // namespace testsupport
