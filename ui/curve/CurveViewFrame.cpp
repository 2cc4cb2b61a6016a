#include "ui/curve/CurveViewFrame.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define VANTREL_FRAME_SSE2 1
#endif

namespace klv2850
{
namespace
{
/** Room for a column's coverage: its rows, rounded up to whole groups of four. */
size_t coverageRoom (int rows) noexcept { return (size_t) ((rows + 3) / 4 * 4); }

/** The 8-bit level the software renderer blends a coverage (0..1) at; 255 is the whole colour. */
forcedinline juce::uint8 toLevel (float coverage) noexcept
{
    return (juce::uint8) juce::jmin ((juce::uint32) 255, (juce::uint32) (coverage * 255.0f + 0.5f));
}

/** Blends a colour at a level into a pixel, as the software renderer does. */
forcedinline void blendLevel (juce::PixelRGB& pixel, const juce::PixelARGB& colour, juce::uint32 level) noexcept
{
    if (level >= 255)
        pixel.blend (colour);
    else if (level > 0)
        pixel.blend (colour, level);
}

#if VANTREL_FRAME_SSE2
/** count (1..4) pixels of a row as the framework's native ARGB values, one per 32-bit lane; the rest are 0. */
template <typename Pixel>
__m128i loadRow (const juce::uint8* p, int count) noexcept
{
    const auto at = [&] (int i)
    { return i < count ? (int) reinterpret_cast<const Pixel*> (p + i * (int) sizeof (Pixel))->getNativeARGB() : 0; };
    return _mm_setr_epi32 (at (0), at (1), at (2), at (3));
}

/** Writes the first count lanes of four native ARGB values to a row of RGB pixels. */
void storeRgbRow (juce::uint8* p, int count, __m128i pixels) noexcept
{
    for (int i = 0; i < count; ++i, p += sizeof (juce::PixelRGB))
    {
        const auto argb = (juce::uint32) _mm_cvtsi128_si32 (pixels);
        reinterpret_cast<juce::PixelRGB*> (p)->set (
            juce::PixelARGB (0, (juce::uint8) (argb >> 16), (juce::uint8) (argb >> 8), (juce::uint8) argb));
        pixels = _mm_srli_si128 (pixels, 4);
    }
}

/** Whether an RGB pixel's three bytes are blue, green, red: the low three bytes of its native ARGB value. */
bool rgbBytesAreNative() noexcept
{
    juce::PixelRGB pixel;
    pixel.setARGB (255, 0x30, 0x20, 0x10);
    juce::uint8 bytes[3];
    std::memcpy (bytes, &pixel, 3);
    return bytes[0] == 0x10 && bytes[1] == 0x20 && bytes[2] == 0x30;
}

/** Four RGB pixels in a row (twelve bytes) as native ARGB values (alpha 0), one per 32-bit lane. */
inline __m128i loadFourRgb (const juce::uint8* p) noexcept
{
    juce::uint32 last;
    std::memcpy (&last, p + 8, 4);
    const auto bytes =
        _mm_unpacklo_epi64 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)), _mm_cvtsi32_si128 ((int) last));
    const auto firstPair = _mm_unpacklo_epi32 (bytes, _mm_srli_si128 (bytes, 3));
    const auto lastPair = _mm_unpacklo_epi32 (_mm_srli_si128 (bytes, 6), _mm_srli_si128 (bytes, 9));
    return _mm_and_si128 (_mm_unpacklo_epi64 (firstPair, lastPair), _mm_set1_epi32 (0x00ffffff));
}

/** Writes four native ARGB values to a row of four RGB pixels (twelve bytes). */
inline void storeFourRgb (juce::uint8* p, __m128i pixels) noexcept
{
    // Each half's two pixels as six bytes: the first's three, then the second's shifted down next to them.
    const auto packed =
        _mm_or_si128 (_mm_and_si128 (pixels, _mm_set_epi32 (0, 0x00ffffff, 0, 0x00ffffff)),
                      _mm_and_si128 (_mm_srli_epi64 (pixels, 8),
                                     _mm_set_epi32 (0xffff, (int) 0xff000000u, 0xffff, (int) 0xff000000u)));
    _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), packed);
    const auto second = _mm_srli_si128 (packed, 8);
    const auto low = (juce::uint32) _mm_cvtsi128_si32 (second);
    const auto high = (juce::uint16) _mm_cvtsi128_si32 (_mm_srli_si128 (second, 4));
    std::memcpy (p + 6, &low, 4);
    std::memcpy (p + 10, &high, 2);
}

/** The framework's blend of a premultiplied colour s, taken e / 256 of the way (e = 256 for the whole colour),
    over a pixel p, channel by channel in 16-bit lanes (two pixels of four channels each):
    min (255, (e s >> 8) + (p (256 - (e s_alpha >> 8)) >> 8)). This is PixelRGB::blend (s, e) for e of 1..255 and
    PixelRGB::blend (s) for e = 256, bit for bit, and leaves p as it is for e = 0. */
inline __m128i blendChannels (__m128i p, __m128i e, __m128i s) noexcept
{
    const auto scaled = _mm_srli_epi16 (_mm_mullo_epi16 (e, s), 8);
    const auto alpha =
        _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (scaled, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
    const auto inverse = _mm_sub_epi16 (_mm_set1_epi16 (256), alpha);
    const auto under = _mm_srli_epi16 (_mm_mullo_epi16 (p, inverse), 8);
    return _mm_min_epi16 (_mm_add_epi16 (scaled, under), _mm_set1_epi16 (255));
}

/** Blends a colour (its channels in 16-bit lanes, twice) into four pixels (two per register) at four levels
    (one byte each; 255 blends the whole colour). */
inline void blendLevels (__m128i& first, __m128i& last, juce::uint32 levels, __m128i colour) noexcept
{
    auto e = _mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) levels), _mm_setzero_si128());
    e = _mm_sub_epi16 (e, _mm_cmpeq_epi16 (e, _mm_set1_epi16 (255))); // 255 -> 256
    const auto pairs = _mm_unpacklo_epi16 (e, e);
    first = blendChannels (first, _mm_unpacklo_epi32 (pairs, pairs), colour);
    last = blendChannels (last, _mm_unpackhi_epi32 (pairs, pairs), colour);
}
#endif
} // namespace

struct CurveViewFrame::Layers
{
    explicit Layers (CurveViewFrame& frame)
        : still (frame.still, juce::Image::BitmapData::readOnly)
        , overlay (frame.overlay, juce::Image::BitmapData::readOnly)
        , picture (frame.picture, juce::Image::BitmapData::readWrite)
    {
    }

    const juce::Image::BitmapData still, overlay, picture;
};

bool CurveViewFrame::setGeometry (int viewWidth, int viewHeight, float newScale)
{
    const auto w = juce::jmax (1, juce::roundToInt ((float) viewWidth * newScale));
    const auto h = juce::jmax (1, juce::roundToInt ((float) viewHeight * newScale));

    if (w == width && h == height && newScale == scale && picture.isValid())
        return false;

    width = w;
    height = h;
    scale = newScale;
    still = juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    overlay = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    picture = juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());

    for (size_t t = 0; t < numTraces; ++t)
    {
        shownTop[t].assign ((size_t) w, 0);
        shownBottom[t].assign ((size_t) w, 0);
    }

    columnCoverage.assign (4 * 3 * coverageRoom (h), 0.0f);
    noCoverage.assign (coverageRoom (h), 0.0f);
    coverageLevels.assign ((size_t) (numTraces * 3 * stripWidth) * coverageRoom (h), 0);
    overlayInStrip.assign ((size_t) (h * getNumStrips()), 1);

    changedAreas.clear();
    changedAreas.reserve ((size_t) (numTraces * (w / stripWidth + 2)));
    return true;
}

std::array<CurveViewFrame::TracePixels, CurveViewFrame::numTraces>
    CurveViewFrame::toPixels (const std::array<Trace, numTraces>& traces) noexcept
{
    std::array<TracePixels, numTraces> pixels;

    for (size_t t = 0; t < numTraces; ++t)
        pixels[t] = { traces[t].shape, traces[t].fill.getPixelARGB(), traces[t].outline.getPixelARGB() };

    return pixels;
}

void CurveViewFrame::composeAll (const std::array<Trace, numTraces>* traces)
{
    if (! picture.isValid())
        return;

    const Layers layers (*this);

    for (int y = 0; y < height; ++y)
    {
        std::memcpy (layers.picture.getLinePointer (y), layers.still.getLinePointer (y),
                     (size_t) (width * layers.picture.pixelStride));

        auto* out = layers.picture.getLinePointer (y);
        const auto* over = layers.overlay.getLinePointer (y);
        auto* overlayShown = overlayInStrip.data() + (size_t) (y * getNumStrips());
        std::fill (overlayShown, overlayShown + getNumStrips(), (juce::uint8) 0);

        for (int x = 0; x < width; ++x)
        {
            const auto& o = *reinterpret_cast<const juce::PixelARGB*> (over + x * layers.overlay.pixelStride);

            if (o.getAlpha() != 0)
            {
                reinterpret_cast<juce::PixelRGB*> (out + x * layers.picture.pixelStride)->blend (o);
                overlayShown[x / stripWidth] = 1;
            }
        }
    }

    for (size_t t = 0; t < numTraces; ++t)
    {
        std::fill (shownTop[t].begin(), shownTop[t].end(), 0);
        std::fill (shownBottom[t].begin(), shownBottom[t].end(), 0);
    }

    if (traces == nullptr)
        return;

    const auto tracePixels = toPixels (*traces);

    // Every column a trace reaches is composed from its highest changing row down to the lower of the plot's
    // bottom and its changing rows.
    for (int stripLeft = 0; stripLeft < width; stripLeft += stripWidth)
    {
        const auto stripRight = juce::jmin (width, stripLeft + stripWidth);
        GroupRows rows;

        for (int column = stripLeft; column < stripRight; ++column)
        {
            for (size_t t = 0; t < numTraces; ++t)
            {
                const auto* shape = (*traces)[t].shape;

                if (shape == nullptr || column < shape->getFirstColumn() || column >= shape->getEndColumn())
                    continue;

                int top = 0, bottom = 0;
                shape->getChangingRows (column, top, bottom);
                shownTop[t][(size_t) column] = top;
                shownBottom[t][(size_t) column] = bottom;

                if (top < bottom)
                    rows[(size_t) ((column - stripLeft) / columnsPerGroup)].add (
                        { top, juce::jmax (bottom, (int) std::ceil (shape->getBottom())) });
            }
        }

        composeArea (tracePixels, stripLeft, stripRight, rows, layers);
    }
}

void CurveViewFrame::composeChanges (const std::array<Trace, numTraces>& traces)
{
    changedAreas.clear();

    if (! picture.isValid())
        return;

    const Layers layers (*this);
    const auto tracePixels = toPixels (traces);

    for (int stripLeft = 0; stripLeft < width; stripLeft += stripWidth)
    {
        const auto stripRight = juce::jmin (width, stripLeft + stripWidth);
        std::array<GroupRows, numTraces> rows;
        std::array<Rows, numTraces> areas;

        // Per trace and column, the rows it changed before and those it changes now: between them its fill came
        // or went. Each trace's changes in the strip make one area.
        for (int column = stripLeft; column < stripRight; ++column)
        {
            for (size_t t = 0; t < numTraces; ++t)
            {
                const auto* shape = traces[t].shape;
                auto& oldTop = shownTop[t][(size_t) column];
                auto& oldBottom = shownBottom[t][(size_t) column];
                int top = 0, bottom = 0;

                if (shape != nullptr && column >= shape->getFirstColumn() && column < shape->getEndColumn())
                    shape->getChangingRows (column, top, bottom);

                auto from = top, to = bottom;

                if (oldTop < oldBottom)
                {
                    from = top < bottom ? juce::jmin (top, oldTop) : oldTop;
                    to = juce::jmax (bottom, oldBottom);
                }

                oldTop = top;
                oldBottom = bottom;
                const Rows changed { juce::jmax (0, from), juce::jmin (height, to) };
                rows[t][(size_t) ((column - stripLeft) / columnsPerGroup)].add (changed);
                areas[t].add (changed);
            }
        }

        // Overlapping areas are composed once.
        static_assert (numTraces == 2);

        if (! areas[0].isEmpty() && ! areas[1].isEmpty() && areas[0].from <= areas[1].to
            && areas[1].from <= areas[0].to)
        {
            for (size_t g = 0; g < rows[0].size(); ++g)
                rows[0][g].add (rows[1][g]);

            composeArea (tracePixels, stripLeft, stripRight, rows[0], layers);
        }
        else
        {
            for (size_t t = 0; t < numTraces; ++t)
                composeArea (tracePixels, stripLeft, stripRight, rows[t], layers);
        }

        for (size_t t = 0; t < numTraces; ++t)
            if (! areas[t].isEmpty())
                addChangedArea (stripLeft, stripRight, areas[t].from, areas[t].to);
    }
}

void CurveViewFrame::Rows::add (Rows other) noexcept
{
    if (other.isEmpty())
        return;

    if (isEmpty())
    {
        *this = other;
        return;
    }

    from = juce::jmin (from, other.from);
    to = juce::jmax (to, other.to);
}

juce::Rectangle<int> CurveViewFrame::toViewArea (int left, int right, int top, int bottom) const noexcept
{
    return juce::Rectangle<int>::leftTopRightBottom (
        (int) std::floor ((float) left / scale), (int) std::floor ((float) top / scale),
        (int) std::ceil ((float) right / scale), (int) std::ceil ((float) bottom / scale));
}

void CurveViewFrame::addChangedArea (int left, int right, int top, int bottom)
{
    const auto area = toViewArea (left, right, top, bottom);

    // Both traces' areas of a strip often overlap: one area then covers both.
    if (! changedAreas.empty() && changedAreas.back().getX() == area.getX() && changedAreas.back().intersects (area))
    {
        changedAreas.back() = changedAreas.back().getUnion (area);
        return;
    }

    changedAreas.push_back (area);
}

void CurveViewFrame::composeArea (const std::array<TracePixels, numTraces>& traces, int left, int right, GroupRows rows,
                                  const Layers& layers)
{
    Rows area;

    for (auto& group : rows)
    {
        group = { juce::jmax (0, group.from), juce::jmin (height, group.to) };
        area.add (group);
    }

    if (area.isEmpty() || left >= right)
        return;

    // The coverage is worked out down each column, the pixels composed along each row.
    findLevels (traces, left, right, rows, area.from);
    composeLevels (traces, left, right, rows, area.from, area.to, layers);
}

void CurveViewFrame::findLevels (const std::array<TracePixels, numTraces>& traces, int left, int right,
                                 const GroupRows& groupRows, int top)
{
    const auto room = coverageRoom (height);

    for (size_t t = 0; t < numTraces; ++t)
    {
        const auto* shape = traces[t].shape;
        auto* levels = coverageLevels.data() + t * 3 * room * stripWidth;

        for (int first = left; first < right; first += columnsPerGroup)
        {
            const auto groupRow = groupRows[(size_t) ((first - left) / columnsPerGroup)];

            if (groupRow.isEmpty())
                continue;

            const auto from = groupRow.from, bottom = groupRow.to, rows = bottom - from;

            // Four columns' fill, outline and bar; a column the trace does not reach over these rows has none.
            std::array<std::array<const float*, 3>, 4> coverage;

            for (int k = 0; k < 4; ++k)
            {
                const auto column = first + k;
                int changingTop = 0, changingBottom = 0;

                if (shape != nullptr && column < right && column >= shape->getFirstColumn()
                    && column < shape->getEndColumn())
                    shape->getChangingRows (column, changingTop, changingBottom);

                if (changingTop >= changingBottom || bottom <= changingTop)
                {
                    coverage[(size_t) k] = { noCoverage.data(), noCoverage.data(), noCoverage.data() };
                    continue;
                }

                auto* fill = columnCoverage.data() + (size_t) (3 * k) * room;
                shape->getCoverage (column, from, bottom, fill, fill + room, fill + 2 * room);
                coverage[(size_t) k] = { fill, fill + room, fill + 2 * room };
            }

            // Rows of four columns, per layer: the levels of row r at levels + (layer room + r - top) stripWidth +
            // column - left.
            for (size_t layer = 0; layer < 3; ++layer)
            {
                auto* out = levels + (layer * room + (size_t) (from - top)) * stripWidth + (size_t) (first - left);

#if VANTREL_FRAME_SSE2
                for (int r = 0; r < rows; r += 4)
                {
                    auto c0 = _mm_loadu_ps (coverage[0][layer] + r), c1 = _mm_loadu_ps (coverage[1][layer] + r),
                         c2 = _mm_loadu_ps (coverage[2][layer] + r), c3 = _mm_loadu_ps (coverage[3][layer] + r);
                    _MM_TRANSPOSE4_PS (c0, c1, c2, c3);

                    for (const auto rowOfFour : { c0, c1, c2, c3 })
                    {
                        // toLevel, four at a time.
                        auto level = _mm_cvttps_epi32 (
                            _mm_add_ps (_mm_mul_ps (rowOfFour, _mm_set1_ps (255.0f)), _mm_set1_ps (0.5f)));
                        level = _mm_packs_epi32 (level, level);
                        const auto value = _mm_cvtsi128_si32 (_mm_packus_epi16 (level, level));
                        std::memcpy (out, &value, 4);
                        out += stripWidth;
                    }
                }
#else
                for (int r = 0; r < rows; ++r, out += stripWidth)
                    for (int k = 0; k < 4; ++k)
                        out[k] = toLevel (coverage[(size_t) k][layer][r]);
#endif
            }
        }
    }
}

void CurveViewFrame::composeLevels (const std::array<TracePixels, numTraces>& traces, int left, int right,
                                    const GroupRows& groupRows, int top, int bottom,
                                    const Layers& layers) const noexcept
{
    const auto room = coverageRoom (height);
    const auto columns = right - left;
    const auto levelsAt = [&] (size_t t, size_t layer, int row, int x)
    { return coverageLevels.data() + ((t * 3 + layer) * room + (size_t) (row - top)) * stripWidth + (size_t) x; };

#if VANTREL_FRAME_SSE2
    // Four pixels at a time, two of four 16-bit channels per register, each blend as the framework's.
    const auto zero = _mm_setzero_si128();
    static const auto fastRgb = rgbBytesAreNative();
    __m128i colours[numTraces][3];

    for (size_t t = 0; t < numTraces; ++t)
    {
        const auto channels = [zero] (juce::PixelARGB c)
        { return _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) c.getNativeARGB()), zero); };
        colours[t][0] = channels (traces[t].fill);
        colours[t][1] = colours[t][2] = channels (traces[t].outline);
    }

    const auto strip = left / stripWidth;

    for (int row = top; row < bottom; ++row)
    {
        const auto* stillRow = layers.still.getPixelPointer (left, row);
        const auto* overlayRow = layers.overlay.getPixelPointer (left, row);
        auto* pictureRow = layers.picture.getPixelPointer (left, row);
        const auto overlayShown = overlayInStrip[(size_t) (row * getNumStrips() + strip)];

        // The layers are read a row at a time, a few cache lines each: the next rows are asked for ahead.
        if (row + 2 < bottom)
        {
            const auto ahead = [] (const juce::uint8* p, int bytes)
            {
                for (int offset = 0; offset < bytes; offset += 64)
                    _mm_prefetch (reinterpret_cast<const char*> (p + offset), _MM_HINT_T0);
            };

            ahead (stillRow + 2 * layers.still.lineStride, columns * layers.still.pixelStride);
            ahead (pictureRow + 2 * layers.picture.lineStride, columns * layers.picture.pixelStride);

            if (overlayInStrip[(size_t) ((row + 2) * getNumStrips() + strip)])
                ahead (overlayRow + 2 * layers.overlay.lineStride, columns * layers.overlay.pixelStride);
        }

        for (int x = 0; x < columns; x += columnsPerGroup)
        {
            if (const auto group = groupRows[(size_t) (x / columnsPerGroup)]; row < group.from || row >= group.to)
                continue;

            const auto count = juce::jmin (4, columns - x);
            const auto whole = count == 4 && fastRgb;
            const auto* stillPixels = stillRow + x * layers.still.pixelStride;
            const auto* over = overlayRow + x * layers.overlay.pixelStride;
            const auto under = whole ? loadFourRgb (stillPixels) : loadRow<juce::PixelRGB> (stillPixels, count);
            auto first = _mm_unpacklo_epi8 (under, zero), last = _mm_unpackhi_epi8 (under, zero);

            for (size_t t = 0; t < numTraces; ++t)
            {
                for (size_t layer = 0; layer < 3; ++layer)
                {
                    juce::uint32 four;
                    std::memcpy (&four, levelsAt (t, layer, row, x), 4);

                    if (count < 4)
                        four &= 0xffffffffu >> (8 * (4 - count));

                    if (four != 0)
                        blendLevels (first, last, four, colours[t][layer]);
                }
            }

            // The overlay, premultiplied, over all of it; a pixel with no alpha leaves the picture as it is.
            const auto overPixels = ! overlayShown ? zero
                                    : count == 4   ? _mm_loadu_si128 (reinterpret_cast<const __m128i*> (over))
                                                   : loadRow<juce::PixelARGB> (over, count);
            const auto shown = _mm_cmpgt_epi32 (_mm_srli_epi32 (overPixels, 24), zero);

            if (_mm_movemask_epi8 (shown) != 0)
            {
                const auto visible = _mm_and_si128 (overPixels, shown);
                const auto all = _mm_set1_epi16 (256);
                first = blendChannels (first, all, _mm_unpacklo_epi8 (visible, zero));
                last = blendChannels (last, all, _mm_unpackhi_epi8 (visible, zero));
            }

            auto* out = pictureRow + x * layers.picture.pixelStride;
            const auto result = _mm_packus_epi16 (first, last);

            if (whole)
                storeFourRgb (out, result);
            else
                storeRgbRow (out, count, result);
        }
    }
#else
    for (int row = top; row < bottom; ++row)
    {
        const auto* stillRow = layers.still.getPixelPointer (left, row);
        const auto* overlayRow = layers.overlay.getPixelPointer (left, row);
        auto* pictureRow = layers.picture.getPixelPointer (left, row);

        for (int x = 0; x < columns; ++x)
        {
            if (const auto group = groupRows[(size_t) (x / columnsPerGroup)]; row < group.from || row >= group.to)
                continue;

            auto pixel = *reinterpret_cast<const juce::PixelRGB*> (stillRow + x * layers.still.pixelStride);

            for (size_t t = 0; t < numTraces; ++t)
                for (size_t layer = 0; layer < 3; ++layer)
                    blendLevel (pixel, layer == 0 ? traces[t].fill : traces[t].outline, *levelsAt (t, layer, row, x));

            const auto& o = *reinterpret_cast<const juce::PixelARGB*> (overlayRow + x * layers.overlay.pixelStride);

            if (o.getAlpha() != 0)
                pixel.blend (o);

            *reinterpret_cast<juce::PixelRGB*> (pictureRow + x * layers.picture.pixelStride) = pixel;
        }
    }
#endif
}
} // namespace klv2850
