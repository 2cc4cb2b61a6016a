/*
 * Keeps a device-pixel picture of the curve view so that a new spectrum only recomposes the pixels
 * it touches. The picture is built from an opaque still layer, up to two trace shapes and a
 * transparent overlay layer. setGeometry must run first: until it has made the images, both
 * compose methods return without drawing. composeAll rebuilds the whole picture and records each
 * trace's changing rows per column in shownTop and shownBottom. composeChanges compares the new
 * rows with those records, recomposes the union and collects the touched strips, in view pixels,
 * for the owner to repaint. composeRows is the one place where trace coverage is blended between
 * the two layers.
 */
#include "ui/panels/CurveViewFrame.h"

#include <cmath>
#include <cstring>

namespace klv2850
{
namespace
{
/** Device columns whose changed rows are repainted as one area. */
constexpr int stripWidth = 32;

/** Blends a colour at a coverage (0..1) into a pixel, at the 8-bit levels the software renderer uses. */
forcedinline void blendCoverage (juce::PixelRGB& pixel, const juce::PixelARGB& colour, float coverage) noexcept
{
    // Coverage is rounded to a level from 0 to 255, so 0.5 gives 128. Full coverage, or anything
    // above it, blends the colour whole, and zero leaves the pixel untouched.
    const auto level = (juce::uint32) (coverage * 255.0f + 0.5f);

    if (level >= 255)
        pixel.blend (colour);
    else if (level > 0)
        pixel.blend (colour, level);
}
} // namespace

bool CurveViewFrame::setGeometry (int viewWidth, int viewHeight, float newScale)
{
    // The device size is rounded and is at least 1. For example, 700 view pixels at scale 1.5 give
    // 1050.
    const auto w = juce::jmax (1, juce::roundToInt ((float) viewWidth * newScale));
    const auto h = juce::jmax (1, juce::roundToInt ((float) viewHeight * newScale));

    // Unchanged geometry keeps the layers as they are. The validity check makes the first call
    // allocate.
    if (w == width && h == height && newScale == scale && picture.isValid())
        return false;

    width = w;
    height = h;
    scale = newScale;
    // The images are created cleared, so both layers start blank until the owner paints them.
    still = juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    overlay = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    picture = juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());

    for (size_t t = 0; t < numTraces; ++t)
    {
        // Zero for both top and bottom marks an empty span, meaning no trace rows are on show.
        shownTop[t].assign ((size_t) w, 0);
        shownBottom[t].assign ((size_t) w, 0);
    }

    // One float per row lets getCoverage write any row range without allocating.
    for (auto& trace : columnCoverage)
        for (auto& layer : trace)
            layer.assign ((size_t) h, 0.0f);

    changedAreas.clear();
    // Each strip adds at most one area per trace. A width of 1050 gives 1050 / 32 + 2 = 34 per
    // trace, which is at least the 33 strips. Because of this reserve, composeChanges never grows
    // the vector.
    changedAreas.reserve ((size_t) (numTraces * (w / stripWidth + 2)));
    return true;
}

void CurveViewFrame::composeAll (const std::array<Trace, numTraces>* traces)
{
    if (! picture.isValid())
        return;

    const juce::Image::BitmapData stillData (still, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData overlayData (overlay, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pictureData (picture, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < height; ++y)
    {
        // Each row starts as a copy of the still layer, so nothing from the earlier picture
        // survives.
        std::memcpy (pictureData.getLinePointer (y), stillData.getLinePointer (y),
                     (size_t) (width * pictureData.pixelStride));

        auto* out = pictureData.getLinePointer (y);
        const auto* over = overlayData.getLinePointer (y);

        for (int x = 0; x < width; ++x)
        {
            const auto& o = *reinterpret_cast<const juce::PixelARGB*> (over + x * overlayData.pixelStride);

            // Fully transparent overlay pixels are skipped.
            if (o.getAlpha() != 0)
                reinterpret_cast<juce::PixelRGB*> (out + x * pictureData.pixelStride)->blend (o);
        }
    }

    for (size_t t = 0; t < numTraces; ++t)
    {
        // The records are cleared even when no traces follow, so a later composeChanges sees only
        // new spans as changes.
        std::fill (shownTop[t].begin(), shownTop[t].end(), 0);
        std::fill (shownBottom[t].begin(), shownBottom[t].end(), 0);
    }

    if (traces == nullptr)
        return;

    // Every column a trace reaches is composed from its highest changing row down to the plot's bottom.
    for (int column = 0; column < width; ++column)
    {
        // from = height and to = 0 mean that no trace reaches this column yet.
        int from = height, to = 0;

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
            {
                from = juce::jmin (from, top);
                // The span runs down to the shape's bottom, rounded up, so the fill under the
                // changing rows is drawn as well.
                to = juce::jmax (to, bottom, (int) std::ceil (shape->getBottom()));
            }
        }

        if (from < to)
            composeRows (*traces, column, from, to, stillData, overlayData, pictureData);
    }
}

void CurveViewFrame::composeChanges (const std::array<Trace, numTraces>& traces)
{
    // The areas are cleared first, so a call that returns early reports none.
    changedAreas.clear();

    if (! picture.isValid())
        return;

    const juce::Image::BitmapData stillData (still, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData overlayData (overlay, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pictureData (picture, juce::Image::BitmapData::readWrite);

    // Columns are handled in strips of 32. A width of 1050 gives 33 strips, and the last one is 26
    // columns wide.
    for (int stripLeft = 0; stripLeft < width; stripLeft += stripWidth)
    {
        const auto stripRight = juce::jmin (width, stripLeft + stripWidth);
        // These hold each trace's vertical extent of change within this strip, starting empty.
        std::array<int, numTraces> areaTop, areaBottom;
        areaTop.fill (height);
        areaBottom.fill (0);

        for (int column = stripLeft; column < stripRight; ++column)
        {
            // Per trace, the rows it changed before and those it changes now: between them its fill came or went.
            std::array<int, numTraces> from {}, to {};

            for (size_t t = 0; t < numTraces; ++t)
            {
                const auto* shape = traces[t].shape;
                auto& oldTop = shownTop[t][(size_t) column];
                auto& oldBottom = shownBottom[t][(size_t) column];
                int top = 0, bottom = 0;

                if (shape != nullptr && column >= shape->getFirstColumn() && column < shape->getEndColumn())
                    shape->getChangingRows (column, top, bottom);

                from[t] = top;
                to[t] = bottom;

                // When the trace showed rows before, the old and new spans are joined. If the new
                // span is empty, its top of 0 is ignored, so the recomposed rows do not stretch up
                // to row 0.
                if (oldTop < oldBottom)
                {
                    from[t] = top < bottom ? juce::jmin (top, oldTop) : oldTop;
                    to[t] = juce::jmax (bottom, oldBottom);
                }

                // The new span is stored now, before the clamping below, so the next call compares
                // against it.
                oldTop = top;
                oldBottom = bottom;
                from[t] = juce::jmax (0, from[t]);
                to[t] = juce::jmin (height, to[t]);

                if (from[t] < to[t])
                {
                    areaTop[t] = juce::jmin (areaTop[t], from[t]);
                    areaBottom[t] = juce::jmax (areaBottom[t], to[t]);
                }
            }

            // Overlapping spans are composed once.
            static_assert (numTraces == 2);

            // composeRows blends every trace at each row, so overlapping or touching spans are
            // composed once, as their union. For example, rows 10..20 and 20..30 become one call
            // for 10..30.
            if (from[0] < to[0] && from[1] < to[1] && from[0] <= to[1] && from[1] <= to[0])
            {
                composeRows (traces, column, juce::jmin (from[0], from[1]), juce::jmax (to[0], to[1]), stillData,
                             overlayData, pictureData);
                continue;
            }

            for (size_t t = 0; t < numTraces; ++t)
                if (from[t] < to[t])
                    composeRows (traces, column, from[t], to[t], stillData, overlayData, pictureData);
        }

        // Each strip gives at most one area per trace, which keeps the reserve from setGeometry
        // sufficient.
        for (size_t t = 0; t < numTraces; ++t)
            if (areaTop[t] < areaBottom[t])
                addChangedArea (stripLeft, stripRight, areaTop[t], areaBottom[t]);
    }
}

void CurveViewFrame::addChangedArea (int left, int right, int top, int bottom)
{
    // The area is converted from device to view pixels, rounded outwards. At scale 1.5, device
    // (32, 10, 64, 41) becomes (21, 6, 43, 28).
    const auto area = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::floor ((float) left / scale), (int) std::floor ((float) top / scale),
        (int) std::ceil ((float) right / scale), (int) std::ceil ((float) bottom / scale));

    // Both traces' areas of a strip often overlap: one area then covers both.
    if (! changedAreas.empty() && changedAreas.back().getX() == area.getX() && changedAreas.back().intersects (area))
    {
        changedAreas.back() = changedAreas.back().getUnion (area);
        return;
    }

    changedAreas.push_back (area);
}

void CurveViewFrame::composeRows (const std::array<Trace, numTraces>& traces, int column, int fromRow, int toRow,
                                  const juce::Image::BitmapData& stillData, const juce::Image::BitmapData& overlayData,
                                  const juce::Image::BitmapData& pictureData) const noexcept
{
    // The rows are clamped to the picture, because callers may pass spans that reach past it.
    fromRow = juce::jmax (0, fromRow);
    toRow = juce::jmin (height, toRow);

    struct Layer
    {
        const float *fill, *stroke, *bar;
        juce::PixelARGB fillColour, outlineColour;
    };

    std::array<Layer, numTraces> layers;
    int numLayers = 0;

    // Only traces that reach the column become layers, in trace order, so the second trace is
    // blended over the first.
    for (size_t t = 0; t < numTraces; ++t)
    {
        const auto* shape = traces[t].shape;

        if (shape == nullptr || column < shape->getFirstColumn() || column >= shape->getEndColumn())
            continue;

        auto& coverage = columnCoverage[t];
        // Coverage is written from index 0 for row fromRow onwards, so index i below is row
        // fromRow + i.
        shape->getCoverage (column, fromRow, toRow, coverage[0].data(), coverage[1].data(), coverage[2].data());
        layers[(size_t) numLayers++] = { coverage[0].data(), coverage[1].data(), coverage[2].data(),
                                         traces[t].fill.getPixelARGB(), traces[t].outline.getPixelARGB() };
    }

    const auto* stillPixel = stillData.getPixelPointer (column, fromRow);
    const auto* overlayPixel = overlayData.getPixelPointer (column, fromRow);
    auto* picturePixel = pictureData.getPixelPointer (column, fromRow);

    for (int i = 0; i < toRow - fromRow; ++i)
    {
        // Each pixel starts again from the still layer, so recomposing the same rows always gives
        // the same result.
        auto pixel = *reinterpret_cast<const juce::PixelRGB*> (stillPixel);

        for (int l = 0; l < numLayers; ++l)
        {
            const auto& layer = layers[(size_t) l];
            blendCoverage (pixel, layer.fillColour, layer.fill[i]);
            blendCoverage (pixel, layer.outlineColour, layer.stroke[i]);
            // Within each trace the order is fill, then outline, then bars. After all traces, the
            // overlay goes on top.
            blendCoverage (pixel, layer.outlineColour, layer.bar[i]);
        }

        const auto& over = *reinterpret_cast<const juce::PixelARGB*> (overlayPixel);

        if (over.getAlpha() != 0)
            pixel.blend (over);

        *reinterpret_cast<juce::PixelRGB*> (picturePixel) = pixel;
        // Each step moves down one row in all three images by their own line strides.
        stillPixel += stillData.lineStride;
        overlayPixel += overlayData.lineStride;
        picturePixel += pictureData.lineStride;
    }
}
} // namespace klv2850
