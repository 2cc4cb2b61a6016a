/*
 * Turns an analyser spectrum into per-pixel coverage for a filled trace, a thin anti-aliased
 * outline and one-pixel bars. SpectrumTracePlan::prepare stores, per visible bin, the x position
 * and the filter and tilt decibels added to it. SpectrumTraceShape::build then runs the plan's
 * points through a SpectrumColumnSplitter into a local sink, which feeds addFillSegment,
 * addOutlinePoint and addBar. Each of these records bounds in the pixel columns it reaches and
 * widens the touched column range through touch. getCoverage and getChangingRows then read one
 * column at a time. setNumColumns must run first, since it sizes the column, outline and segment
 * buffers that build writes into.
 */
#include "ui/panels/SpectrumTraceShape.h"

#include <cmath>
#include <limits>

namespace klv2850
{
// Each per-bin vector has one entry per analyser bin, so prepare can index them directly by bin
// number.
SpectrumTracePlan::SpectrumTracePlan()
    : xs ((size_t) SpectrumAnalyser::numBins, 0.0f)
    , filterDb ((size_t) SpectrumAnalyser::numBins, 0.0f)
    , tiltDb ((size_t) SpectrumAnalyser::numBins, 0.0f)
{
}

void SpectrumTracePlan::prepare (const SpectrumTraceSettings& settings, const EqPlotArea& plot) noexcept
{
    // The points forEachSpectrumPoint visits, with what it adds to each bin kept per bin.
    firstBin = 1;
    // lastBin 0 marks that no bin has been seen yet, so the first visited bin becomes firstBin;
    // with no visit at all the range stays empty, lastBin below firstBin.
    lastBin = 0;
    addFilter = settings.filterCurve != nullptr;
    addTilt = settings.octaveCorrection != 0.0f;
    top = plot.top;
    height = plot.height;

    forEachSpectrumBin (settings, plot, SpectrumAnalyser::numBins - 1,
                        [&] (int k, float f, float x)
                        {
                            if (lastBin == 0)
                                firstBin = k;

                            lastBin = k;
                            xs[(size_t) k] = x;
                            filterDb[(size_t) k] = spectrumFilterDb (settings, f);
                            tiltDb[(size_t) k] = spectrumTiltDb (settings, f);
                        });
}

//==============================================================================
void SpectrumTraceShape::setNumColumns (int numColumns)
{
    // Every column is reset; the outline holds at most 3 * numBins + 4 points, and addOutlinePoint
    // ignores any beyond that.
    columns.assign ((size_t) juce::jmax (0, numColumns), Column());
    outline.resize ((size_t) (3 * SpectrumAnalyser::numBins + 4));
    segments.resize (outline.size());
    firstColumn = endColumn = numOutlinePoints = 0;
}

void SpectrumTraceShape::clearColumns() noexcept
{
    // Only the touched range needs resetting, because every add method calls touch for each column
    // it writes.
    for (int c = firstColumn; c < endColumn; ++c)
        columns[(size_t) c] = Column();

    firstColumn = endColumn = numOutlinePoints = 0;
}

// Grows the half-open range of written columns: from empty, touch (5) gives [5, 6); a later touch
// (2) gives [2, 6).
void SpectrumTraceShape::touch (int column) noexcept
{
    if (firstColumn == endColumn)
    {
        firstColumn = column;
        endColumn = column + 1;
        return;
    }

    firstColumn = juce::jmin (firstColumn, column);
    endColumn = juce::jmax (endColumn, column + 1);
}

void SpectrumTraceShape::addFillSegment (juce::Point<float> from, juce::Point<float> to) noexcept
{
    // Edges that do not run left to right add no fill width.
    if (to.x <= from.x)
        return;

    // The share of each column the edge spans, and the heights it runs through there.
    const auto slope = (to.y - from.y) / (to.x - from.x);
    const auto numColumns = (int) columns.size();

    // Each column takes the part of the edge's x range inside it: an edge from x 2.3 to 4.5 gives
    // column 2 a share of 0.7, column 3 of 1.0 and column 4 of 0.5.
    for (auto c = juce::jmax (0, (int) std::floor (from.x)); c < numColumns && (float) c < to.x; ++c)
    {
        const auto left = juce::jmax (from.x, (float) c), right = juce::jmin (to.x, (float) c + 1.0f);

        if (right <= left)
            continue;

        const auto yLeft = from.y + (left - from.x) * slope, yRight = from.y + (right - from.x) * slope;
        auto& column = columns[(size_t) c];
        touch (c);
        // Shares from several edges add up here and are capped at 1 at the end of build.
        column.fillWidth += right - left;
        column.fillTop = juce::jmin (column.fillTop, yLeft, yRight);
        column.fillBottom = juce::jmax (column.fillBottom, yLeft, yRight);
    }
}

void SpectrumTraceShape::addOutlinePoint (juce::Point<float> to) noexcept
{
    // Points past the buffer's capacity are dropped.
    if (numOutlinePoints >= (int) outline.size())
        return;

    outline[(size_t) numOutlinePoints++] = to;

    if (numOutlinePoints < 2)
        return;

    // The segment reaches the columns within half the thickness and the anti-aliasing's half pixel of it.
    const auto segment = numOutlinePoints - 2;
    const auto from = outline[(size_t) segment];
    const auto margin = halfThickness + 0.5f;

    // What reading its coverage needs, worked out once.
    auto& geometry = segments[(size_t) segment];
    geometry = {};
    geometry.start = from;
    geometry.delta = to - from;

    // A zero-length segment keeps inverseLengthSquared at 0, which getCoverage treats as a segment
    // to skip.
    if (const auto lengthSquared = geometry.delta.x * geometry.delta.x + geometry.delta.y * geometry.delta.y;
        lengthSquared > 0.0f)
    {
        const auto length = std::sqrt (lengthSquared);
        geometry.inverseLengthSquared = 1.0f / lengthSquared;
        geometry.normalX = -geometry.delta.y / length;
        geometry.normalY = geometry.delta.x / length;
        // These reciprocals turn distances and positions along the segment into row counts in
        // getCoverage; a zero denominator leaves 0, and getCoverage checks the matching normalY or
        // delta.y before using them.
        geometry.inverseNormalY = geometry.normalY != 0.0f ? 1.0f / geometry.normalY : 0.0f;
        geometry.inverseAlongStep = geometry.delta.y != 0.0f ? lengthSquared / geometry.delta.y : 0.0f;
        geometry.reach = margin / length;
    }

    const auto dx = to.x - from.x;
    const auto yAt = [&] (float x)
    { return dx > 0.0f ? from.y + (juce::jlimit (from.x, to.x, x) - from.x) * (to.y - from.y) / dx : from.y; };
    const auto numColumns = (int) columns.size();
    const auto left = juce::jmin (from.x, to.x), right = juce::jmax (from.x, to.x);

    // Coverage is read at the pixels' centres: a column is reached where its centre lies within the margin of the
    // segment's x range, and only by the part of the segment within the margin of its centre.
    for (auto c = juce::jmax (0, (int) std::floor (left - margin - 0.5f));
         c < numColumns && (float) c + 0.5f - margin < right; ++c)
    {
        const auto centre = (float) c + 0.5f;

        if (centre + margin <= left)
            continue;

        auto& column = columns[(size_t) c];

        // The range runs from the first to the last segment that reached the column, so it can
        // also hold segments in between that do not reach it.
        if (column.endSegment <= column.firstSegment)
            column.firstSegment = segment;

        column.endSegment = segment + 1;
        touch (c);

        const auto y0 = dx > 0.0f ? yAt (centre - margin) : from.y;
        const auto y1 = dx > 0.0f ? yAt (centre + margin) : to.y;
        // The stroke's rows in this column reach a margin above and below the segment's heights at
        // the two ends of the centre's reach.
        column.strokeTop = juce::jmin (column.strokeTop, y0 - margin, y1 - margin);
        column.strokeBottom = juce::jmax (column.strokeBottom, y0 + margin, y1 + margin);
    }
}

void SpectrumTraceShape::addBar (float left, float right, float top, float barBottom) noexcept
{
    const auto numColumns = (int) columns.size();

    for (auto c = juce::jmax (0, (int) std::floor (left)); c < numColumns && (float) c < right; ++c)
    {
        const auto width = juce::jmin (right, (float) c + 1.0f) - juce::jmax (left, (float) c);

        if (width <= 0.0f)
            continue;

        auto& column = columns[(size_t) c];
        touch (c);
        const auto empty = column.barWidth <= 0.0f;
        column.barWidth = juce::jmin (1.0f, column.barWidth + width);
        column.barTop = empty ? top : juce::jmin (column.barTop, top);
        column.barBottom = empty ? barBottom : juce::jmax (column.barBottom, barBottom);
    }
}

void SpectrumTraceShape::build (const SpectrumTracePlan& plan, const std::vector<float>& spectrum, float plotBottom,
                                float scale) noexcept
{
    clearColumns();
    bottom = plotBottom * scale;

    // The outline is one base pixel thick at any scale.
    halfThickness = 0.5f * scale;

    // The column splitter's picture: every point joins the fill's edge and the outline; a dense column adds its
    // highest point to the fill's edge and becomes a one-pixel bar from its highest to its lowest point.
    struct Sink
    {
        void fillTo (juce::Point<float> p)
        {
            // The first point only records where the fill's edge starts.
            if (started)
                shape.addFillSegment (lastFill, p);

            lastFill = p;
        }

        void point (float x, float y)
        {
            // The splitter works in base coordinates; k scales each point to output pixels.
            const juce::Point<float> p (x * k, y * k);
            fillTo (p);

            shape.addOutlinePoint (p);
            started = true;
        }

        void column (juce::Point<float> first, juce::Point<float> top, juce::Point<float> lowest,
                     juce::Point<float> last)
        {
            point (first.x, first.y);
            fillTo (top * k);
            point (last.x, last.y);

            const auto left = std::floor (first.x);
            // The bar spans at least one base pixel: with top.y 10 and lowest.y 10.4 it runs from
            // 10 * k to 11 * k.
            shape.addBar (left * k, (left + 1.0f) * k, top.y * k, (top.y + juce::jmax (1.0f, lowest.y - top.y)) * k);
        }

        SpectrumTraceShape& shape;
        float k;
        juce::Point<float> lastFill;
        bool started = false;
    };

    Sink sink { *this, scale, {}, false };

    {
        // The splitter exists only inside this block, so whatever it does when destroyed happens
        // before the widths are capped below.
        SpectrumColumnSplitter<Sink> splitter (sink);
        plan.forEachPoint (spectrum, [&splitter] (float x, float y) { splitter.add (x, y); });
    }

    for (int c = firstColumn; c < endColumn; ++c)
    {
        auto& column = columns[(size_t) c];

        // Overlapping edges can add up to more than a full column.
        column.fillWidth = juce::jmin (1.0f, column.fillWidth);
    }
}

void SpectrumTraceShape::getCoverage (int column, int fromRow, int toRow, float* fill, float* stroke,
                                      float* bar) const noexcept
{
    const auto& c = columns[(size_t) column];
    const auto numRows = toRow - fromRow;

    // The fill: a ramp of the share covered from the edge's top to its lowest point, full below it, cut at the
    // plot's bottom.
    const auto ramp = c.fillBottom - c.fillTop;
    // coveredTo integrates a coverage that rises linearly from 0 at fillTop to 1 at fillBottom.
    // With fillTop 10 and fillBottom 14 (ramp 4), row 11 gets coveredTo (12) - coveredTo (11) =
    // 0.5 - 0.125 = 0.375, times fillWidth.
    const auto halfInverseRamp = ramp > 0.0f ? 0.5f / ramp : 0.0f;
    const auto coveredTo = [&] (float y)
    {
        y = juce::jmin (y, bottom);

        if (y <= c.fillTop)
            return 0.0f;
        if (y >= c.fillBottom)
            return y - c.fillBottom + 0.5f * ramp;

        const auto d = y - c.fillTop;
        return d * d * halfInverseRamp;
    };

    for (int i = 0; i < numRows; ++i)
    {
        const auto y = (float) (fromRow + i);
        auto coverage = 0.0f;

        // Rows wholly between the edge's lowest point and the plot's bottom take the full width
        // without integrating.
        if (c.fillWidth > 0.0f && y + 1.0f > c.fillTop && y < bottom)
            coverage = y >= c.fillBottom && y + 1.0f <= bottom
                           ? c.fillWidth
                           : c.fillWidth * juce::jlimit (0.0f, 1.0f, coveredTo (y + 1.0f) - coveredTo (y));

        fill[i] = coverage;
        bar[i] = c.barWidth > 0.0f ? c.barWidth * spanOverlap (c.barTop, c.barBottom, fromRow + i) : 0.0f;
        // The stroke starts at 0 in every row and the segment loop below only raises it.
        stroke[i] = 0.0f;
    }

    // The outline: full on the line, fading to nothing half a pixel outside its edge. Each segment near the
    // column sets the rows within that reach of it; down a column the distance from the segment's line changes
    // evenly, and past its ends the distance to the end counts.
    const auto margin = halfThickness + 0.5f;
    const auto centreX = (float) column + 0.5f;

    for (int s = c.firstSegment; s < c.endSegment; ++s)
    {
        const auto& segment = segments[(size_t) s];

        if (segment.inverseLengthSquared <= 0.0f)
            continue;

        const auto a = segment.start, b = outline[(size_t) s + 1];
        const auto ab = segment.delta;
        // Signed distance from the line and position along the segment (0..1) at row r: start + r * step.
        const auto normalY = segment.normalY;
        // Both start at row 0's pixel centre (centreX, 0.5); each further row adds normalY to the
        // distance and alongStep to the position.
        const auto distanceStart = segment.normalX * (centreX - a.x) + normalY * (0.5f - a.y);
        const auto alongStart = ((centreX - a.x) * ab.x + (0.5f - a.y) * ab.y) * segment.inverseLengthSquared;
        const auto alongStep = ab.y * segment.inverseLengthSquared;

        auto first = (float) fromRow, end = (float) toRow;

        if (normalY != 0.0f)
        {
            // These are the rows where the distance reaches minus and plus the margin. With
            // distanceStart 10, normalY 0.8 and margin 1, r0 is -13.75 and r1 is -11.25, giving
            // rows -14 up to (but not including) -10 before they are cut to the requested range.
            const auto r0 = (-margin - distanceStart) * segment.inverseNormalY;
            const auto r1 = (margin - distanceStart) * segment.inverseNormalY;
            first = juce::jmax (first, std::floor (juce::jmin (r0, r1)));
            end = juce::jmin (end, std::ceil (juce::jmax (r0, r1)) + 1.0f);
        }
        else if (std::abs (distanceStart) >= margin)
        {
            // A vertical segment is the same distance from every row of the column, so it either
            // reaches all of them or none.
            continue;
        }

        if (alongStep != 0.0f)
        {
            // These cuts keep only rows within reach of the segment's ends, measured as a fraction
            // of its length.
            const auto r0 = (-segment.reach - alongStart) * segment.inverseAlongStep;
            const auto r1 = (1.0f + segment.reach - alongStart) * segment.inverseAlongStep;
            first = juce::jmax (first, std::floor (juce::jmin (r0, r1)));
            end = juce::jmin (end, std::ceil (juce::jmax (r0, r1)) + 1.0f);
        }

        // The rows whose centres lie along the segment take the distance from its line, the others the distance
        // from its nearer end.
        const auto rowsFrom = (int) first, rowsTo = juce::jmax (rowsFrom, (int) end);
        auto alongFrom = rowsFrom, alongTo = rowsTo;

        if (alongStep != 0.0f)
        {
            const auto r0 = -alongStart * segment.inverseAlongStep, r1 = (1.0f - alongStart) * segment.inverseAlongStep;
            alongFrom = juce::jlimit (rowsFrom, rowsTo, (int) std::ceil (juce::jmin (r0, r1)));
            alongTo = juce::jlimit (alongFrom, rowsTo, (int) std::floor (juce::jmax (r0, r1)) + 1);
        }
        else if (alongStart < 0.0f || alongStart > 1.0f)
        {
            // A horizontal segment's position along it is the same in every row; outside its ends,
            // every row takes the distance from an end.
            alongFrom = alongTo = rowsFrom;
        }

        const auto fromEnd = [&] (int row)
        {
            const auto nearEnd = alongStart + (float) row * alongStep < 0.0f ? a : b;
            const auto dx = centreX - nearEnd.x, dy = (float) row + 0.5f - nearEnd.y;
            auto& value = stroke[row - fromRow];
            // Coverage is the margin minus the distance, capped at 1: with margin 1, a pixel 0.3
            // from the end gets 0.7; any pixel at or beyond the margin adds nothing because of the
            // maximum.
            value = juce::jmax (value, juce::jmin (1.0f, margin - std::sqrt (dx * dx + dy * dy)));
        };

        for (int row = rowsFrom; row < alongFrom; ++row)
            fromEnd (row);

        for (int row = alongFrom; row < alongTo; ++row)
        {
            auto& value = stroke[row - fromRow];
            value = juce::jmax (value, juce::jmin (1.0f, margin - std::abs (distanceStart + (float) row * normalY)));
        }

        for (int row = alongTo; row < rowsTo; ++row)
            fromEnd (row);
    }
}

// The rows from top to rowsBottom hold the fill's edge, the stroke and the bar; the caller gets 0
// and 0 when the column holds none of them.
void SpectrumTraceShape::getChangingRows (int column, int& top, int& rowsBottom) const noexcept
{
    const auto& c = columns[(size_t) column];
    auto from = std::numeric_limits<float>::max(), to = std::numeric_limits<float>::lowest();

    if (c.fillWidth > 0.0f)
    {
        from = c.fillTop;
        // The row holding fillTop has partial coverage even when the edge ends inside it: fillTop
        // 10.3 and fillBottom 10.5 give rows 10 to 11.
        to = juce::jmax (c.fillBottom, std::floor (c.fillTop) + 1.0f);
    }

    if (c.endSegment > c.firstSegment)
    {
        from = juce::jmin (from, c.strokeTop);
        to = juce::jmax (to, c.strokeBottom);
    }

    if (c.barWidth > 0.0f)
    {
        from = juce::jmin (from, c.barTop);
        to = juce::jmax (to, c.barBottom);
    }

    if (from > to)
    {
        top = rowsBottom = 0;
        return;
    }

    top = (int) std::floor (from);
    rowsBottom = (int) std::ceil (to);
}
} // namespace klv2850
