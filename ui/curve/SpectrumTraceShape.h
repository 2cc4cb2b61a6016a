#pragma once

#include "ui/curve/SpectrumAnalyser.h"

#include <juce_graphics/juce_graphics.h>

#include <limits>
#include <vector>

namespace klv2850
{
/** Where each drawn bin of a spectrum trace lands: its x and the dB added to it (the filter curve and the octave
    tilt), worked out once for a set of trace settings and plot, so a new spectrum needs no logarithms. The points
    it gives are those of forEachSpectrumPoint, to the bit. Message thread. */
class SpectrumTracePlan
{
public:
    /** Room for every bin of the largest transform (allocates). */
    SpectrumTracePlan();

    /** Works out the bins for these settings and plot; the filter curve is copied. */
    void prepare (const SpectrumTraceSettings& settings, const EqPlotArea& plot) noexcept;

    /** Visits the drawn points of a spectrum: visit (x, y) in view pixels, left to right. */
    template <typename Visitor>
    void forEachPoint (const std::vector<float>& spectrum, Visitor&& visit) const
    {
        for (int k = firstBin; k <= lastBin; ++k)
        {
            float t = spectrum[(size_t) k];

            if (addFilter)
                t += filterDb[(size_t) k];
            if (addTilt)
                t += tiltDb[(size_t) k];

            visit (xs[(size_t) k], top + juce::jlimit (0.0f, height, -juce::jlimit (-90.0f, 0.0f, t) / 90.0f * height));
        }
    }

private:
    std::vector<float> xs, filterDb, tiltDb;
    int firstBin = 1, lastBin = 0;
    bool addFilter = false, addTilt = false;
    float top = 0.0f, height = 0.0f;
};

/** One spectrum trace as the curve view draws it, kept per device pixel column: the fill from the trace down to
    the plot's bottom, the one-pixel outline along the trace, and the one-pixel bars of its dense columns (the
    column splitter's picture). For each column it keeps how much of the column's width the fill and the bars
    cover and the rows they reach, and which segments of the outline pass near it, which is all an anti-aliased
    fill of the column needs. Sized by setNumColumns, so building allocates nothing. Message thread. */
class SpectrumTraceShape
{
public:
    /** One device pixel column of the trace; y in device pixels, widths 0..1. */
    struct Column
    {
        /** The fill's share of the column, and the highest and lowest its upper edge runs through in it. */
        float fillWidth = 0.0f, fillTop = std::numeric_limits<float>::max(),
              fillBottom = std::numeric_limits<float>::lowest();
        /** The outline's segments [firstSegment, endSegment) that reach into the column, and the rows they
            reach (with the outline's thickness and the anti-aliasing around it). */
        int firstSegment = 0, endSegment = 0;
        float strokeTop = std::numeric_limits<float>::max(), strokeBottom = std::numeric_limits<float>::lowest();
        float barWidth = 0.0f, barTop = 0.0f, barBottom = 0.0f;

        /** Whole rows, worked out once the trace is built: [changingTop, changingBottom) as getChangingRows gives
            them; the fill reaches [fillFrom, fillTo) and covers its whole share in [fullFrom, fullTo); the
            outline and the bar reach no row outside [strokeFrom, strokeTo) and [barFrom, barTo). */
        int changingTop = 0, changingBottom = 0, fillFrom = 0, fullFrom = 0, fullTo = 0, fillTo = 0, strokeFrom = 0,
            strokeTo = 0, barFrom = 0, barTo = 0;
    };

    /** Room for a picture this many device pixels wide (allocates); the shape is left empty. */
    void setNumColumns (int columns);
    int getNumColumns() const noexcept { return (int) columns.size(); }

    /** Builds the trace of a spectrum; scale is device pixels per view pixel. */
    void build (const SpectrumTracePlan& plan, const std::vector<float>& spectrum, float plotBottom,
                float scale) noexcept;

    /** The columns [getFirstColumn, getEndColumn) the trace reaches; empty when it has no points. */
    int getFirstColumn() const noexcept { return firstColumn; }
    int getEndColumn() const noexcept { return endColumn; }
    const Column& getColumn (int column) const noexcept { return columns[(size_t) column]; }

    /** The plot's bottom in device pixels. */
    float getBottom() const noexcept { return bottom; }

    /** Writes the coverage (0..1) of rows [fromRow, toRow) of a column: the fill's, the outline's and the bar's,
        one value per row in each array. Between the highest and the lowest point of
        its edge the fill's share of the column grows evenly, as it does under a straight edge or a narrow peak;
        the outline's coverage comes from the distance to its nearest segment. Works on four rows at a time where
        the processor allows: each array needs room for the row count rounded up to a multiple of 4 (the values
        past toRow are scratch). */
    void getCoverage (int column, int fromRow, int toRow, float* fill, float* stroke, float* bar) const noexcept;

    /** The same coverage worked out one row at a time, to the bit: the plain form getCoverage is checked against.
        Writes only rows [fromRow, toRow). */
    void getCoverageRowByRow (int column, int fromRow, int toRow, float* fill, float* stroke,
                              float* bar) const noexcept;

    /** The rows [top, bottom) of a column where the trace's coverage is partial: above them it covers nothing,
        below them only its fill, fully across its share, down to the plot's bottom. Empty when the column holds
        nothing of the trace. */
    void getChangingRows (int column, int& top, int& end) const noexcept
    {
        top = columns[(size_t) column].changingTop;
        end = columns[(size_t) column].changingBottom;
    }

private:
    static float spanOverlap (float from, float to, int row) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, juce::jmin (to, (float) row + 1.0f) - juce::jmax (from, (float) row));
    }

    struct SegmentRows;
    /** The rows of [fromRow, toRow) an outline segment reaches in a column; false when it reaches none. */
    bool getSegmentRows (int column, int segment, int fromRow, int toRow, SegmentRows&) const noexcept;
    /** Raises the outline's coverage of rows [fromRow, toRow) of a column (stroke holds them from fromRow) by a
        segment's; the vectorised form of addSegmentStrokeRowByRow, to the bit. */
    void addSegmentStroke (int column, int segment, int fromRow, int toRow, float* stroke) const noexcept;
    void addSegmentStrokeRowByRow (int column, int segment, int fromRow, int toRow, float* stroke) const noexcept;
    /** Raises the outline's coverage of the rows past a segment's ends by the distance to the nearer end. */
    void strokeFromEnds (int column, const SegmentRows&, int fromRow, float* stroke) const noexcept;

    void clearColumns() noexcept;
    /** Works out a built column's whole rows. */
    void findRows (Column&) const noexcept;
    void addFillSegment (juce::Point<float> from, juce::Point<float> to) noexcept;
    void addOutlinePoint (juce::Point<float>) noexcept;
    void addBar (float left, float right, float top, float bottom) noexcept;
    void touch (int column) noexcept;

    std::vector<Column> columns;
    /** A segment of the outline from its start point to the next, with what reading its coverage needs. */
    struct Segment
    {
        juce::Point<float> start, delta;
        /** 0 for a segment of no length. */
        float inverseLengthSquared = 0.0f;
        /** The unit normal, 1 / its y (0 when it is 0), and the rows one step along the segment takes. */
        float normalX = 0.0f, normalY = 0.0f, inverseNormalY = 0.0f, inverseAlongStep = 0.0f;
        /** How far past its ends, as a share of its length, the outline's anti-aliasing reaches. */
        float reach = 0.0f;
        /** The parts of the distance from its line and of the position along it at a column's first row centre
            that do not depend on the column, and the change of the position along it per row. */
        float distanceAtRowZero = 0.0f, alongAtRowZero = 0.0f, alongStep = 0.0f;
    };

    /** The outline's points in device pixels, and its segments. */
    std::vector<juce::Point<float>> outline;
    std::vector<Segment> segments;
    int numOutlinePoints = 0;
    int firstColumn = 0, endColumn = 0;
    float bottom = 0.0f, halfThickness = 0.5f;
};
} // namespace klv2850
