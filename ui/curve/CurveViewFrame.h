#pragma once

#include "ui/curve/SpectrumTraceShape.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace klv2850
{
/** The curve view's picture, kept between paints so a new spectrum redraws only the pixels it changes. It is
    composed, in device pixels, from three layers in the order the view draws them: the still layer (background,
    grid and labels), the two spectrum traces (each a fill, an outline and its bars, anti-aliased column by
    column), and the overlay layer (the analyser's source label, the curves and the nodes). The owner paints the
    still and overlay layers when what they show changes; a new spectrum composes only the rows of each column the
    traces changed. Message thread. */
class CurveViewFrame
{
public:
    static constexpr int numTraces = 2;
    /** Device pixel columns composed and repainted together. */
    static constexpr int stripWidth = 32;

    /** A trace to compose, with its colours. */
    struct Trace
    {
        const SpectrumTraceShape* shape = nullptr;
        juce::Colour fill, outline;
    };

    /** Sizes the layers for a view of this size at a scale (device pixels per view pixel). When either changes
        it allocates, and returns true: both layers need painting again. */
    bool setGeometry (int viewWidth, int viewHeight, float scale);

    float getScale() const noexcept { return scale; }
    /** The layers' size in device pixels. */
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    /** The still layer (opaque) and the overlay layer (transparent), for the owner to paint. */
    juce::Image& getStillLayer() noexcept { return still; }
    juce::Image& getOverlayLayer() noexcept { return overlay; }

    /** Composes the whole picture from both layers and the traces (none while the analyser is off). */
    void composeAll (const std::array<Trace, numTraces>* traces);

    /** Composes the change of the traces since the last composition (the same layers and plan, new shapes); the
        areas it changed are then getChangedAreas(). Allocates nothing. */
    void composeChanges (const std::array<Trace, numTraces>& traces);

    /** The areas, in view pixels, the last composeChanges changed. */
    const std::vector<juce::Rectangle<int>>& getChangedAreas() const noexcept { return changedAreas; }

    /** The composed picture (device pixels). */
    const juce::Image& getPicture() const noexcept { return picture; }

    /** The picture's strips of stripWidth device columns. */
    int getNumStrips() const noexcept { return (width + stripWidth - 1) / stripWidth; }

private:
    /** A trace with its colours as premultiplied pixels. */
    struct TracePixels
    {
        const SpectrumTraceShape* shape = nullptr;
        juce::PixelARGB fill, outline;
    };

    static std::array<TracePixels, numTraces> toPixels (const std::array<Trace, numTraces>&) noexcept;

    /** The image data one composition works on. */
    struct Layers;

    /** Rows [from, to); empty when from >= to. */
    struct Rows
    {
        int from = 0, to = 0;

        bool isEmpty() const noexcept { return from >= to; }
        /** Grows to take in other rows as well (and whatever lies between). */
        void add (Rows other) noexcept;
    };

    /** Columns composed together: the rows to compose in each group of four columns of a strip. */
    static constexpr int columnsPerGroup = 4;
    using GroupRows = std::array<Rows, stripWidth / columnsPerGroup>;

    /** Composes device columns [left, right) (within one strip), each group of four over its rows: the still
        layer, the traces, the overlay. */
    void composeArea (const std::array<TracePixels, numTraces>& traces, int left, int right, GroupRows rows,
                      const Layers&);
    /** Works out the 8-bit coverage levels of each trace's fill, outline and bar for the groups' rows into
        coverageLevels, a row of stripWidth columns after another from row top. */
    void findLevels (const std::array<TracePixels, numTraces>& traces, int left, int right, const GroupRows& rows,
                     int top);
    /** Composes the pixels of the groups' rows, row by row, from the levels findLevels left. */
    void composeLevels (const std::array<TracePixels, numTraces>& traces, int left, int right, const GroupRows& rows,
                        int top, int bottom, const Layers&) const noexcept;
    /** Device columns [left, right) and rows [top, bottom) in view pixels, grown to whole pixels. */
    juce::Rectangle<int> toViewArea (int left, int right, int top, int bottom) const noexcept;
    void addChangedArea (int left, int right, int top, int bottom);

    int width = 0, height = 0;
    float scale = 1.0f;
    juce::Image still, overlay, picture;

    /** The rows of each column where each trace's coverage was partial at the last composition. */
    std::array<std::vector<int>, numTraces> shownTop, shownBottom;
    std::vector<juce::Rectangle<int>> changedAreas;
    /** Room for four columns' coverage of a trace (fill, outline and bar, a row each), and for zeros. */
    std::vector<float> columnCoverage, noCoverage;
    /** The levels of an area: per trace, for its fill, outline and bar, stripWidth columns per row. */
    std::vector<juce::uint8> coverageLevels;
    /** Per row and strip, whether the overlay shows anything there (found by composeAll). */
    std::vector<juce::uint8> overlayInStrip;
};
} // namespace klv2850
