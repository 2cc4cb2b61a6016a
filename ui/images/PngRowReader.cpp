#include "ui/images/PngRowReader.h"

#include "ui/images/LargePages.h"

#include <cstring>

namespace klv2850
{
namespace
{
constexpr juce::uint8 pngSignature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };

/** The framework's decoder refuses pictures wider or taller than this. */
constexpr juce::uint32 maximumSide = 1000000;

juce::uint32 bigEndian32 (const juce::uint8* p) noexcept
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

/** The image data chunks of a PNG read one after another as one stream, where they lie. */
class ChunkSequenceStream final : public juce::InputStream
{
public:
    explicit ChunkSequenceStream (const std::vector<std::pair<const juce::uint8*, size_t>>& chunksToRead)
        : chunks (chunksToRead)
    {
        for (const auto& chunk : chunks)
            total += (juce::int64) chunk.second;
    }

    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return position >= total; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    int read (void* dest, int bytes) override
    {
        auto* out = static_cast<juce::uint8*> (dest);
        int done = 0;

        while (done < bytes && current < chunks.size())
        {
            const auto& [data, size] = chunks[current];
            const auto n = (int) juce::jmin ((size_t) (bytes - done), size - offsetInChunk);
            std::memcpy (out + done, data + offsetInChunk, (size_t) n);
            done += n;
            offsetInChunk += (size_t) n;

            if (offsetInChunk == size)
            {
                ++current;
                offsetInChunk = 0;
            }
        }

        position += done;
        return done;
    }

private:
    const std::vector<std::pair<const juce::uint8*, size_t>>& chunks;
    juce::int64 total = 0, position = 0;
    size_t current = 0, offsetInChunk = 0;
};

/** The CRC-32 of PNG chunks (reflected polynomial 0xedb88320), eight table lookups per eight bytes. */
class ChunkChecksum
{
public:
    ChunkChecksum() noexcept
    {
        for (juce::uint32 i = 0; i < 256; ++i)
        {
            auto c = i;

            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));

            tables[0][i] = c;
        }

        for (size_t t = 1; t < tables.size(); ++t)
            for (size_t i = 0; i < 256; ++i)
                tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xffu];
    }

    /** The checksum of size bytes (a chunk's type and body). */
    juce::uint32 of (const juce::uint8* p, size_t size) const noexcept
    {
        juce::uint32 crc = 0xffffffffu;

        for (; size >= 8; size -= 8, p += 8)
        {
            const auto low = crc
                             ^ ((juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16)
                                | ((juce::uint32) p[3] << 24));
            crc = tables[7][low & 0xffu] ^ tables[6][(low >> 8) & 0xffu] ^ tables[5][(low >> 16) & 0xffu]
                  ^ tables[4][low >> 24] ^ tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
        }

        for (; size > 0; --size, ++p)
            crc = (crc >> 8) ^ tables[0][(crc ^ *p) & 0xffu];

        return crc ^ 0xffffffffu;
    }

private:
    std::array<std::array<juce::uint32, 256>, 8> tables {};
};

bool checksumMatches (const juce::uint8* typeAndBody, size_t length) noexcept
{
    unsigned int crc = 0;

    if (fastChecksum (typeAndBody, length + 4, crc))
        return crc == bigEndian32 (typeAndBody + 4 + length);

    static const ChunkChecksum checksum;
    return checksum.of (typeAndBody, length + 4) == bigEndian32 (typeAndBody + 4 + length);
}

/** Deflate expands its input by at most 1032 times (a 258-byte match in little more than 2 bits), so data that
    would have to expand further than this cannot hold the rows its header claims. */
constexpr juce::uint64 maximumInflation = 1032;

bool chunkIs (const juce::uint8* type, const char* name) noexcept { return std::memcmp (type, name, 4) == 0; }

/** Critical chunks have an upper-case first letter; a decoder must understand every one it meets. */
bool isCritical (const juce::uint8* type) noexcept { return (type[0] & 0x20) == 0; }

int samplesPerPixel (int colourType) noexcept
{
    switch (colourType)
    {
        case 0:
        case 3:
            return 1;
        case 4:
            return 2;
        case 2:
            return 3;
        case 6:
            return 4;
        default:
            return 0;
    }
}

/** Reads exactly size bytes, or fewer only when the stream ends. */
bool readFully (juce::InputStream& in, juce::uint8* dest, size_t size)
{
    while (size > 0)
    {
        const auto got = in.read (dest, (int) juce::jmin (size, (size_t) (1 << 30)));

        if (got <= 0)
            return false;

        dest += got;
        size -= (size_t) got;
    }

    return true;
}

/** The Paeth predictor in its cheap form: p = a + b - c is never formed, its distances to a, b and c are. Written
    as two selections without a branch between them (a picture's noise would make a branch a coin toss): a when it
    is nearest, else the nearer of b and c, ties going to a, then b. */
inline int paethPredictor (int a, int b, int c) noexcept
{
    const auto pa = std::abs (b - c), pb = std::abs (a - c), pc = std::abs (a + b - 2 * c);
    const auto bOrC = pb <= pc ? b : c;
    const auto nearestOfBAndC = pb <= pc ? pb : pc;
    return pa <= nearestOfBAndC ? a : bOrC;
}

/** Undoes a row's filter in place: x holds the row's n filtered bytes, up the unfiltered row above (zeros for the
    first row), bpp the bytes per pixel. False for a filter type that does not exist. */
bool unfilterRow (int filterType, juce::uint8* x, const juce::uint8* up, int n, int bytesPerPixel) noexcept
{
    const auto bpp = juce::jmin (bytesPerPixel, n);

    // The first pixel has nothing to its left (a and c are 0); every later byte depends on the one bpp before it.
    switch (filterType)
    {
        case 0:
            return true;
        case 1: // sub
            for (int i = bpp; i < n; ++i)
                x[i] = (juce::uint8) (x[i] + x[i - bpp]);
            return true;
        case 2: // up
            for (int i = 0; i < n; ++i)
                x[i] = (juce::uint8) (x[i] + up[i]);
            return true;
        case 3: // average
            for (int i = 0; i < bpp; ++i)
                x[i] = (juce::uint8) (x[i] + (up[i] >> 1));
            for (int i = bpp; i < n; ++i)
                x[i] = (juce::uint8) (x[i] + ((x[i - bpp] + up[i]) >> 1));
            return true;
        case 4: // Paeth
            for (int i = 0; i < bpp; ++i)
                x[i] = (juce::uint8) (x[i] + up[i]);
            for (int i = bpp; i < n; ++i)
                x[i] = (juce::uint8) (x[i] + paethPredictor (x[i - bpp], up[i], up[i - bpp]));
            return true;
        default:
            return false;
    }
}
} // namespace

PngRowReader::PngRowReader (const void* data, size_t size, Inflation inflation)
    : wholeAllowed (inflation == Inflation::wholeWherePossible)
{
    if (data == nullptr || ! readChunks (static_cast<const juce::uint8*> (data), size))
        return;

    valid = true;
}

PngRowReader::~PngRowReader() = default;

bool PngRowReader::readChunks (const juce::uint8* data, size_t size)
{
    if (size < sizeof (pngSignature) || std::memcmp (data, pngSignature, sizeof (pngSignature)) != 0)
        return false;

    size_t position = sizeof (pngSignature);
    bool headerSeen = false, paletteSeen = false, endSeen = false;
    int paletteEntries = 0;

    while (! endSeen)
    {
        // Length, type, body, checksum.
        if (size - position < 12)
            return false;

        const auto length = (size_t) bigEndian32 (data + position);
        const auto* type = data + position + 4;
        const auto* body = data + position + 8;

        if (length > size - position - 12 || ! checksumMatches (type, length))
            return false;

        position += 12 + length;

        if (! headerSeen)
        {
            if (! chunkIs (type, "IHDR") || length != 13)
                return false;

            const auto w = bigEndian32 (body), h = bigEndian32 (body + 4);
            const auto bitDepth = body[8], type8 = body[9];

            // 8 bits per sample, standard compression and filtering, no interlacing.
            if (w == 0 || h == 0 || w > maximumSide || h > maximumSide || bitDepth != 8 || samplesPerPixel (type8) == 0
                || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;

            width = (int) w;
            height = (int) h;
            colourType = (ColourType) type8;
            bytesPerPixel = samplesPerPixel (type8);
            alphaChannel = (type8 & 4) != 0;
            headerSeen = true;
        }
        else if (chunkIs (type, "PLTE"))
        {
            if (length % 3 != 0 || length / 3 > 256 || length == 0 || paletteSeen)
                return false;

            paletteEntries = (int) length / 3;

            for (int i = 0; i < paletteEntries; ++i)
                palette[(size_t) i].setARGB (255, body[3 * i], body[3 * i + 1], body[3 * i + 2]);

            paletteSeen = true;
        }
        else if (chunkIs (type, "tRNS"))
        {
            // Only a palette's alphas are read; a grey or RGB key colour is left to the framework's decoder.
            if (colourType != ColourType::palette || ! paletteSeen || transparencyChunk
                || (int) length > paletteEntries)
                return false;

            for (size_t i = 0; i < length; ++i)
            {
                auto& entry = palette[i];
                entry.setARGB (body[i], entry.getRed(), entry.getGreen(), entry.getBlue());
                entry.premultiply();
            }

            transparencyChunk = true;
        }
        else if (chunkIs (type, "IDAT"))
        {
            if (length > 0)
                dataChunks.emplace_back (body, length);
        }
        else if (chunkIs (type, "IEND"))
        {
            endSeen = true;
        }
        else if (isCritical (type))
        {
            return false;
        }
    }

    // Entries a palette lacks stay black and opaque.
    for (int i = paletteEntries; i < 256; ++i)
        palette[(size_t) i].setARGB (255, 0, 0, 0);

    if (! headerSeen || dataChunks.empty() || (colourType == ColourType::palette && ! paletteSeen))
        return false;

    // A damaged header must not make a caller reserve a picture far larger than the data could ever fill.
    juce::uint64 compressed = 0;

    for (const auto& chunk : dataChunks)
        compressed += chunk.second;

    const auto inflated = (juce::uint64) height * (1 + (juce::uint64) width * (juce::uint64) bytesPerPixel);
    return inflated <= compressed * maximumInflation + 1024;
}

void PngRowReader::startReading()
{
    started = true;
    const auto rowBytes = (size_t) width * (size_t) bytesPerPixel;
    // Zeros: the row above the first.
    previousRow.assign (rowBytes, 0);

    if (wholeAllowed && canInflateWhole())
    {
        // The rows first, the joined compressed data (when it lies in several chunks) after them.
        const auto total = (size_t) height * (1 + rowBytes);
        inflated = std::make_unique<InflateBuffer> (total + inflateWholeJoinBytes (dataChunks));

        if (inflated->get() != nullptr && inflateWhole (dataChunks, inflated->get(), total, inflated->get() + total))
        {
            inflatedRows = inflated->get();
            return;
        }

        inflated.reset();
    }

    row.assign (rowBytes, 0);
    inflater = std::make_unique<juce::GZIPDecompressorInputStream> (new ChunkSequenceStream (dataChunks), true,
                                                                    juce::GZIPDecompressorInputStream::zlibFormat);
}

const juce::uint8* PngRowReader::readNextRow()
{
    if (! valid || rowsRead >= height)
        return nullptr;

    if (! started)
        startReading();

    if (inflatedRows == nullptr)
        return readNextStreamedRow();

    const auto rowBytes = (size_t) width * (size_t) bytesPerPixel;
    auto* filtered = inflatedRows + (size_t) rowsRead * (1 + rowBytes);
    const auto* above = rowsRead == 0 ? previousRow.data() : filtered - rowBytes;

    if (! unfilterRow (filtered[0], filtered + 1, above, (int) rowBytes, bytesPerPixel))
    {
        valid = false;
        return nullptr;
    }

    ++rowsRead;
    return filtered + 1;
}

const juce::uint8* PngRowReader::readNextStreamedRow()
{
    // The row just returned becomes the one above.
    std::swap (row, previousRow);
    juce::uint8 filterType = 0;

    if (! readFully (*inflater, &filterType, 1) || ! readFully (*inflater, row.data(), row.size())
        || ! unfilterRow (filterType, row.data(), previousRow.data(), (int) row.size(), bytesPerPixel))
    {
        valid = false;
        return nullptr;
    }

    ++rowsRead;
    return row.data();
}

//==============================================================================
namespace
{
/** One row into an ARGB image: premultiplied, as the framework's decoder stores it. */
void writeArgbRow (const PngRowReader& png, const juce::uint8* src, juce::PixelARGB* dest)
{
    const auto w = png.getWidth();

    switch (png.getColourType())
    {
        case PngRowReader::ColourType::palette:
            for (int x = 0; x < w; ++x)
                dest[x] = png.getPalette()[src[x]];
            return;
        case PngRowReader::ColourType::greyAlpha:
            for (int x = 0; x < w; ++x, src += 2)
            {
                dest[x].setARGB (src[1], src[0], src[0], src[0]);
                dest[x].premultiply();
            }
            return;
        case PngRowReader::ColourType::rgba:
            for (int x = 0; x < w; ++x, src += 4)
            {
                dest[x].setARGB (src[3], src[0], src[1], src[2]);
                dest[x].premultiply();
            }
            return;
        case PngRowReader::ColourType::grey:
        case PngRowReader::ColourType::rgb:
            break;
    }

    jassertfalse; // pictures without alpha decode as RGB
}

void writeRgbRow (const PngRowReader& png, const juce::uint8* src, juce::PixelRGB* dest)
{
    const auto w = png.getWidth();

    switch (png.getColourType())
    {
        case PngRowReader::ColourType::grey:
            for (int x = 0; x < w; ++x)
                dest[x].setARGB (0, src[x], src[x], src[x]);
            return;
        case PngRowReader::ColourType::rgb:
            for (int x = 0; x < w; ++x, src += 3)
                dest[x].setARGB (0, src[0], src[1], src[2]);
            return;
        case PngRowReader::ColourType::palette:
            for (int x = 0; x < w; ++x)
            {
                const auto& entry = png.getPalette()[src[x]];
                dest[x].setARGB (0, entry.getRed(), entry.getGreen(), entry.getBlue());
            }
            return;
        case PngRowReader::ColourType::greyAlpha:
        case PngRowReader::ColourType::rgba:
            break;
    }

    jassertfalse; // pictures with alpha decode as ARGB
}
} // namespace

juce::Image decodePngImage (const void* data, size_t size)
{
    PngRowReader png (data, size);

    if (! png.isValid())
        return {};

    const auto alpha = png.hasAlpha();
    juce::Image image (alpha ? juce::Image::ARGB : juce::Image::RGB, png.getWidth(), png.getHeight(), false,
                       juce::SoftwareImageType());
    image.getProperties()->set ("originalImageHadAlpha", alpha);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        makeResident (pixels.data, (size_t) pixels.lineStride * (size_t) pixels.height);

        for (int y = 0; y < png.getHeight(); ++y)
        {
            const auto* src = png.readNextRow();

            if (src == nullptr)
                return {};

            if (alpha)
                writeArgbRow (png, src, reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y)));
            else
                writeRgbRow (png, src, reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y)));
        }
    }

    return image;
}
} // namespace klv2850
