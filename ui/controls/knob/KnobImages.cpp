/*
 * Maps a knob's size, gain flag and colour to one of a fixed set of filmstrip rows. Each row's
 * strip is read from the named resources on its first use and its byte count recorded in atomics,
 * so the totals can be queried at any time. Also provides the frame arithmetic for picking and
 * locating a frame in a strip, and a small cache of drop-shadow images scaled to the sizes asked
 * for.
 */
#include "ui/controls/knob/KnobImages.h"

#include "ui/images/ResourceCatalogue.h"

#include <array>
#include <atomic>
#include <deque>
#include <utility>

namespace klv2850
{
namespace KnobImages
{
namespace
{
// Indexed by row, in the order filmstripRow assigns: 0 and 1 the default knob and its gain
// variant, 2 and 3 the small knob and its gain variant, and 4 onward colours 1 to 10. Rows 2 and 6
// name the same resource, and each of those rows reads and holds a copy of its own.
constexpr const char* filmstripNames[filmstripCount] = {
    "klv2850_knob_yellow_lit_64x384_png",    "klv2850_knob_yellow_gain_lit_64x384_png",
    "klv2850_knob_grey_lit_64x384_png",      "klv2850_knob_grey_gain_lit_64x384_png",
    "klv2850_knob_pink_lit_64x384_png",      "klv2850_knob_black_lit_64x384_png",
    "klv2850_knob_grey_lit_64x384_png",      "klv2850_knob_blue_lit_64x384_png",
    "klv2850_knob_green_lit_64x384_png",     "klv2850_knob_red_lit_64x384_png",
    "klv2850_knob_orange_lit_64x384_png",    "klv2850_knob_brown_lit_64x384_png",
    "klv2850_knob_deep_blue_lit_64x384_png", "klv2850_knob_deep_green_lit_64x384_png",
};

constexpr int shadowCacheLimit = 16;

// Written once by each row's first read and readable from any thread; a row that fails to read
// records 0 bytes but still counts as decoded.
std::array<std::atomic<std::int64_t>, filmstripCount> decodedBytes {};
std::array<std::atomic<bool>, filmstripCount> decoded {};

KnobFilmstrip readFilmstrip (const char* name)
{
    int size = 0;
    const auto* data = getNamedResource (name, size);
    return data != nullptr && size > 0 ? KnobFilmstrip::fromPng (data, (size_t) size) : KnobFilmstrip();
}

/** One function-local static per row, so each strip is read on its own first use. */
template <int row>
const KnobFilmstrip& filmstripOfRow()
{
    // Initialisation of a function-local static runs only once even when several threads race to
    // it, so each strip is read once and its bookkeeping is filled in before any caller receives
    // it.
    static const KnobFilmstrip strip = []
    {
        auto read = readFilmstrip (filmstripNames[row]);
        decodedBytes[(size_t) row] = read.isValid() ? read.getBytes() : 0;
        decoded[(size_t) row] = true;
        return read;
    }();
    return strip;
}

template <size_t... rows>
constexpr auto makeRowGetters (std::index_sequence<rows...>)
{
    // Turns the run-time row into a call of the matching template instance, each of which owns its
    // own static strip.
    return std::array<const KnobFilmstrip& (*) (), sizeof...(rows)> { &filmstripOfRow<(int) rows>... };
}

constexpr auto rowGetters = makeRowGetters (std::make_index_sequence<filmstripCount>());

const juce::Image& shadowSource()
{
    static const juce::Image image = decodeResourceImage ("klv2850_knob_panel_shadow_768_png");
    return image;
}

struct ShadowEntry
{
    int width, height;
    juce::Image image;
};

std::deque<ShadowEntry>& shadowCache()
{
    static std::deque<ShadowEntry> entries;
    return entries;
}
} // namespace

const char* filmstripResourceName (int row) { return filmstripNames[juce::jlimit (0, filmstripCount - 1, row)]; }

int filmstripRow (int knobSize, bool gainKnob, KnobColour colour) noexcept
{
    const auto index = (int) colour;

    // Colours 1 to 10 map to rows 4 to 13, whatever the size or gain flag. Any other value falls
    // back to the default rows: for example a small gain knob gives 2 + 1 = 3.
    if (index >= 1 && index <= 10)
        return 3 + index;

    return (knobSize == 1 ? 2 : 0) + (gainKnob ? 1 : 0);
}

// Out-of-range rows are clamped to the first or the last row instead of being rejected.
const KnobFilmstrip& getFilmstrip (int row) { return rowGetters[(size_t) juce::jlimit (0, filmstripCount - 1, row)](); }

Filmstrip getKnobFilmstrip (int knobSize, bool gainKnob, KnobColour colour)
{
    const auto row = filmstripRow (knobSize, gainKnob, colour);
    return { getFilmstrip (row), isColouredRow (row) };
}

bool isFilmstripDecoded (int row) noexcept { return row >= 0 && row < filmstripCount && decoded[(size_t) row].load(); }

std::int64_t getFilmstripBytes (int row) noexcept
{
    return row >= 0 && row < filmstripCount ? decodedBytes[(size_t) row].load() : 0;
}

std::int64_t getDecodedFilmstripBytes() noexcept
{
    std::int64_t total = 0;

    for (const auto& bytes : decodedBytes)
        total += bytes.load();

    return total;
}

int frameCountOf (int imageWidth, int imageHeight) noexcept
{
    // A picture with no height counts as 64 frames. Otherwise width over height is rounded and
    // kept at least 1: 640 x 64 gives 10.
    if (imageHeight < 1)
        return 64;

    return juce::jmax (1, juce::roundToInt ((double) imageWidth / (double) imageHeight));
}

int frameForPosition (double p, int frames) noexcept
{
    // Frames run in reverse: p = 0 picks the last frame and p = 1 frame 0. With 64 frames, p =
    // 0.25 gives round(0.75 * 63) = 47.
    return juce::jlimit (0, juce::jmax (frames - 1, 0), juce::roundToInt ((1.0 - p) * (double) (frames - 1)));
}

juce::Rectangle<int> frameSourceRect (int frame, int frames, int imageWidth, int imageHeight) noexcept
{
    const auto frameWidth = (double) imageWidth / (double) juce::jmax (1, frames);
    // Both edges are rounded from the same fractional width, so neighbouring frames tile without
    // gaps: width 100 over 3 frames gives frame 1 x = 33 and width 67 - 33 = 34.
    const auto x = juce::roundToInt (frame * frameWidth);
    return { x, 0, juce::roundToInt ((frame + 1) * frameWidth) - x, imageHeight };
}

juce::Image getShadowImage (int width, int height)
{
    auto& cache = shadowCache();

    // A hit returns the cached image, which shares its pixels with the cache entry, and leaves the
    // eviction order unchanged.
    for (const auto& entry : cache)
        if (entry.width == width && entry.height == height)
            return entry.image;

    const auto& source = shadowSource();

    // An invalid source or a non-positive size yields an invalid image, which is not cached.
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    juce::Image scaled (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (scaled);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (source, scaled.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    cache.push_back ({ width, height, scaled });

    // First in, first out: once more than 16 sizes are held, the oldest entry is dropped, however
    // often it was hit.
    if ((int) cache.size() > shadowCacheLimit)
        cache.pop_front();

    return scaled;
}

int getShadowCacheSize() { return (int) shadowCache().size(); }

// Only looks the size up; unlike getShadowImage it never scales or adds an entry.
bool isShadowCached (int width, int height)
{
    for (const auto& entry : shadowCache())
        if (entry.width == width && entry.height == height)
            return true;

    return false;
}
} // namespace KnobImages
} // namespace klv2850
