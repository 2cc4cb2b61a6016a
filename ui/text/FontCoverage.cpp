/*
 * Builds the set of characters a font file maps to a real glyph. It finds the cmap table through
 * the table directory, picks one Unicode subtable (format 12 ranked above format 4), decodes it
 * into inclusive character ranges, then sorts and merges them. Every read goes through FontBytes,
 * which returns 0 past the end, so truncated data gives fewer or no ranges instead of reads beyond
 * the buffer. contains bisects the merged ranges and size sums their lengths; both rely on the
 * sorted, non-overlapping order that normalised produces.
 */
#include "ui/text/FontCoverage.h"

#include <algorithm>

namespace klv2850
{
namespace
{
/** Big-endian reads that refuse to pass the end of the file. */
struct FontBytes
{
    const uint8_t* data;
    size_t size;

    // Written as length <= size - offset so that offset + length can never overflow; the first
    // test keeps the subtraction from wrapping.
    bool has (size_t offset, size_t length) const noexcept { return offset <= size && length <= size - offset; }

    uint32_t u16 (size_t offset) const noexcept
    {
        return has (offset, 2) ? (uint32_t) ((data[offset] << 8) | data[offset + 1]) : 0;
    }

    uint32_t u32 (size_t offset) const noexcept
    {
        return has (offset, 4) ? (u16 (offset) << 16) | u16 (offset + 2) : 0;
    }
};

void addCharacter (std::vector<FontCoverage::Range>& ranges, uint32_t c)
{
    // Extends the last range when c directly follows it, so ascending characters collapse into
    // runs; for example 0x41, 0x42, 0x43 give one range {0x41, 0x43}.
    if (! ranges.empty() && ranges.back().last + 1 == c)
        ranges.back().last = c;
    else
        ranges.push_back ({ c, c });
}

std::vector<FontCoverage::Range> readFormat4 (const FontBytes& font, size_t table)
{
    std::vector<FontCoverage::Range> ranges;
    // The header stores twice the segment count at offset 6. Four arrays of 16-bit entries follow
    // the 14-byte header, with a 2-byte pad after the end codes.
    const auto segments = (size_t) font.u16 (table + 6) / 2;
    const auto endCodes = table + 14;
    const auto startCodes = endCodes + 2 * segments + 2;
    const auto deltas = startCodes + 2 * segments;
    const auto rangeOffsets = deltas + 2 * segments;

    // Checks the header, all four arrays (8 bytes per segment) and the pad at once, so every read
    // in the loop stays inside the file.
    if (! font.has (table, 14 + 8 * segments + 2))
        return {};

    for (size_t i = 0; i < segments; ++i)
    {
        const auto start = font.u16 (startCodes + 2 * i);
        const auto end = font.u16 (endCodes + 2 * i);
        const auto delta = font.u16 (deltas + 2 * i);
        const auto rangeOffset = font.u16 (rangeOffsets + 2 * i);

        // 0xffff is never recorded as a character.
        for (uint32_t c = start; c <= end && c != 0xffff; ++c)
        {
            uint32_t glyph = 0;

            if (rangeOffset == 0)
            {
                // Delta arithmetic wraps at 65536: c = 0x41 with delta 0xffe3 gives 0x10024 &
                // 0xffff = 0x24.
                glyph = (c + delta) & 0xffff;
            }
            else
            {
                // The offset counts from the rangeOffset entry itself into the glyph id array.
                const auto address = rangeOffsets + 2 * i + rangeOffset + 2 * (c - start);
                glyph = font.has (address, 2) ? font.u16 (address) : 0;

                if (glyph != 0)
                    glyph = (glyph + delta) & 0xffff;
            }

            // Glyph 0 is the missing glyph, so only characters with a real glyph are kept.
            if (glyph != 0)
                addCharacter (ranges, c);
        }
    }

    return ranges;
}

std::vector<FontCoverage::Range> readFormat12 (const FontBytes& font, size_t table)
{
    std::vector<FontCoverage::Range> ranges;
    const auto groups = (size_t) font.u32 (table + 12);

    // Each group takes 12 bytes, so a count above size / 12 cannot fit; testing that first keeps
    // 12 * groups from overflowing inside has.
    if (groups > font.size / 12 || ! font.has (table + 16, 12 * groups))
        return {};

    for (size_t i = 0; i < groups; ++i)
    {
        const auto group = table + 16 + 12 * i;
        auto first = font.u32 (group);
        // Clamped to the highest Unicode code point.
        const auto last = std::min<uint32_t> (font.u32 (group + 4), 0x10ffff);

        if (font.u32 (group + 8) == 0) // the first character maps to the missing glyph
            ++first;

        // A one-character group whose character maps to glyph 0 ends with first > last and is
        // dropped.
        if (first <= last)
            ranges.push_back ({ first, last });
    }

    return ranges;
}

/** Sorts and merges, so lookups can bisect. */
std::vector<FontCoverage::Range> normalised (std::vector<FontCoverage::Range> ranges)
{
    // Sorting by start lets one pass merge. A range joins the previous one when it overlaps or
    // touches it, so {0x41, 0x5a} and {0x5b, 0x60} become {0x41, 0x60}.
    std::sort (ranges.begin(), ranges.end(), [] (auto& a, auto& b) { return a.first < b.first; });
    std::vector<FontCoverage::Range> merged;

    for (const auto& r : ranges)
    {
        if (! merged.empty() && r.first <= merged.back().last + 1)
            merged.back().last = std::max (merged.back().last, r.last);
        else
            merged.push_back (r);
    }

    return merged;
}
} // namespace

FontCoverage FontCoverage::fromFontFile (const void* data, size_t size)
{
    FontCoverage coverage;

    if (data == nullptr)
        return coverage;

    const FontBytes font { static_cast<const uint8_t*> (data), size };
    const auto tableCount = (size_t) font.u16 (4);
    size_t cmap = 0;

    // The table count is at byte 4 and 16-byte directory records (tag, checksum, offset, length)
    // start at byte 12. The loop stops once a record would pass the end.
    for (size_t i = 0; i < tableCount && font.has (12 + 16 * i, 16); ++i)
        if (font.u32 (12 + 16 * i) == 0x636d6170) // "cmap"
            cmap = font.u32 (12 + 16 * i + 8);

    // Offset 0 means no cmap record was found.
    if (cmap == 0 || ! font.has (cmap, 4))
        return coverage;

    // Prefer a full-Unicode subtable (format 12), else the BMP one (format 4).
    size_t best = 0;
    int bestRank = 0;

    // Encoding records of 8 bytes (platform, encoding, 32-bit offset from the cmap start) follow
    // the 4-byte cmap header; their count is at cmap + 2.
    for (size_t i = 0; i < (size_t) font.u16 (cmap + 2); ++i)
    {
        const auto record = cmap + 4 + 8 * i;

        if (! font.has (record, 8))
            break;

        const auto platform = font.u16 (record);
        const auto encoding = font.u16 (record + 2);
        const auto table = cmap + font.u32 (record + 4);
        const auto format = font.u16 (table);
        // Platform 0, or platform 3 with encoding 1 or 10, is a Unicode mapping. Any other record
        // ranks 0 and is ignored.
        const auto unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        const auto rank = ! unicode ? 0 : format == 12 ? 2 : format == 4 ? 1 : 0;

        // The strict comparison keeps the first subtable of the highest rank.
        if (rank > bestRank)
        {
            best = table;
            bestRank = rank;
        }
    }

    if (bestRank == 2)
        coverage.ranges = normalised (readFormat12 (font, best));
    else if (bestRank == 1)
        coverage.ranges = normalised (readFormat4 (font, best));

    return coverage;
}

bool FontCoverage::contains (juce::juce_wchar character) const noexcept
{
    const auto c = (uint32_t) character;
    // upper_bound finds the first range starting after c, so only the range before it can hold c.
    // With ranges {0x20, 0x7e} and {0x3000, 0x30ff}, c = 0x3042 lands in the second.
    const auto it =
        std::upper_bound (ranges.begin(), ranges.end(), c, [] (uint32_t v, const Range& r) { return v < r.first; });
    return it != ranges.begin() && c <= std::prev (it)->last;
}

size_t FontCoverage::size() const noexcept
{
    size_t n = 0;

    // Ranges are inclusive, hence the + 1.
    for (const auto& r : ranges)
        n += r.last - r.first + 1;

    return n;
}
} // namespace klv2850
