#pragma once

#include "ui/panels/SpectrumTraceShape.h"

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

private:
    /** Composes rows [fromRow, toRow) of a column: the still layer, the traces, the overlay. */
    void composeRows (const std::array<Trace, numTraces>& traces, int column, int fromRow, int toRow,
                      const juce::Image::BitmapData& stillData, const juce::Image::BitmapData& overlayData,
                      const juce::Image::BitmapData& pictureData) const noexcept;
    void addChangedArea (int left, int right, int top, int bottom);

    int width = 0, height = 0;
    float scale = 1.0f;
    juce::Image still, overlay, picture;

    /** The rows of each column where each trace's coverage was partial at the last composition. */
    std::array<std::vector<int>, numTraces> shownTop, shownBottom;
    std::vector<juce::Rectangle<int>> changedAreas;
    /** Room for one column's coverage of each trace: fill, outline and bar, a row each. */
    mutable std::array<std::array<std::vector<float>, 3>, numTraces> columnCoverage;
};
} // namespace klv2850
