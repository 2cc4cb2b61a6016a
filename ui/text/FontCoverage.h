#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace klv2850
{
/** The characters a TrueType or OpenType font file maps to a real glyph, read from its "cmap" table
    (Unicode subtables of format 4 or 12). Any thread. */
class FontCoverage
{
public:
    /** Reads the file's character map; a file that cannot be read gives an empty coverage. */
    static FontCoverage fromFontFile (const void* data, size_t size);

    bool contains (juce::juce_wchar character) const noexcept;
    bool isEmpty() const noexcept { return ranges.empty(); }
    /** Number of covered characters. */
    size_t size() const noexcept;

    struct Range
    {
        uint32_t first, last; ///< inclusive
    };

private:
    std::vector<Range> ranges; ///< sorted, non-overlapping
};
} // namespace klv2850
