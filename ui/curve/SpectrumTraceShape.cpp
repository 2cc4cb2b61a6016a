#include "ui/curve/SpectrumTraceShape.h"

#include <cmath>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define VANTREL_TRACE_SSE2 1
#endif

namespace klv2850
{
namespace
{
/** Rows far beyond any picture: coordinates are kept within them before they become whole rows. */
constexpr int farRow = 1 << 28;

/** floor (x) as a row kept within [lo, hi]: an x beyond them (or not a number) gives the nearer bound. */
inline int floorRow (float x, int lo = -farRow, int hi = farRow) noexcept
{
    x = x > (float) lo ? (x < (float) hi ? x : (float) hi) : (float) lo;
    const auto i = (int) x;
    return (float) i > x ? i - 1 : i;
}

/** ceil (x) as a row kept within [lo, hi]. */
inline int ceilRow (float x, int lo = -farRow, int hi = farRow) noexcept
{
    x = x > (float) lo ? (x < (float) hi ? x : (float) hi) : (float) lo;
    const auto i = (int) x;
    return (float) i < x ? i + 1 : i;
}
} // namespace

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
    columns.assign ((size_t) juce::jmax (0, numColumns), Column());
    outline.resize ((size_t) (3 * SpectrumAnalyser::numBins + 4));
    segments.resize (outline.size());
    firstColumn = endColumn = numOutlinePoints = 0;
}

void SpectrumTraceShape::clearColumns() noexcept
{
    for (int c = firstColumn; c < endColumn; ++c)
        columns[(size_t) c] = Column();

    firstColumn = endColumn = numOutlinePoints = 0;
}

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
    if (to.x <= from.x)
        return;

    // The share of each column the edge spans, and the heights it runs through there.
    const auto slope = (to.y - from.y) / (to.x - from.x);
    const auto numColumns = (int) columns.size();

    for (auto c = juce::jmax (0, (int) std::floor (from.x)); c < numColumns && (float) c < to.x; ++c)
    {
        const auto left = juce::jmax (from.x, (float) c), right = juce::jmin (to.x, (float) c + 1.0f);

        if (right <= left)
            continue;

        const auto yLeft = from.y + (left - from.x) * slope, yRight = from.y + (right - from.x) * slope;
        auto& column = columns[(size_t) c];
        touch (c);
        column.fillWidth += right - left;
        column.fillTop = juce::jmin (column.fillTop, yLeft, yRight);
        column.fillBottom = juce::jmax (column.fillBottom, yLeft, yRight);
    }
}

void SpectrumTraceShape::addOutlinePoint (juce::Point<float> to) noexcept
{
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

    if (const auto lengthSquared = geometry.delta.x * geometry.delta.x + geometry.delta.y * geometry.delta.y;
        lengthSquared > 0.0f)
    {
        const auto length = std::sqrt (lengthSquared);
        geometry.inverseLengthSquared = 1.0f / lengthSquared;
        geometry.normalX = -geometry.delta.y / length;
        geometry.normalY = geometry.delta.x / length;
        geometry.inverseNormalY = geometry.normalY != 0.0f ? 1.0f / geometry.normalY : 0.0f;
        geometry.inverseAlongStep = geometry.delta.y != 0.0f ? lengthSquared / geometry.delta.y : 0.0f;
        geometry.reach = margin / length;
        geometry.distanceAtRowZero = geometry.normalY * (0.5f - from.y);
        geometry.alongAtRowZero = (0.5f - from.y) * geometry.delta.y;
        geometry.alongStep = geometry.delta.y * geometry.inverseLengthSquared;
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

        if (column.endSegment <= column.firstSegment)
            column.firstSegment = segment;

        column.endSegment = segment + 1;
        touch (c);

        const auto y0 = dx > 0.0f ? yAt (centre - margin) : from.y;
        const auto y1 = dx > 0.0f ? yAt (centre + margin) : to.y;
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

    halfThickness = 0.5f * scale;

    // The column splitter's picture: every point joins the fill's edge and the outline; a dense column adds its
    // highest point to the fill's edge and becomes a one-pixel bar from its highest to its lowest point.
    struct Sink
    {
        void fillTo (juce::Point<float> p)
        {
            if (started)
                shape.addFillSegment (lastFill, p);

            lastFill = p;
        }

        void point (float x, float y)
        {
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
            shape.addBar (left * k, (left + 1.0f) * k, top.y * k, (top.y + juce::jmax (1.0f, lowest.y - top.y)) * k);
        }

        SpectrumTraceShape& shape;
        float k;
        juce::Point<float> lastFill;
        bool started = false;
    };

    Sink sink { *this, scale, {}, false };

    {
        SpectrumColumnSplitter<Sink> splitter (sink);
        plan.forEachPoint (spectrum, [&splitter] (float x, float y) { splitter.add (x, y); });
    }

    for (int c = firstColumn; c < endColumn; ++c)
    {
        auto& column = columns[(size_t) c];

        column.fillWidth = juce::jmin (1.0f, column.fillWidth);
        findRows (column);
    }
}

void SpectrumTraceShape::findRows (Column& c) const noexcept
{
    auto from = std::numeric_limits<float>::max(), to = std::numeric_limits<float>::lowest();

    if (c.fillWidth > 0.0f)
    {
        from = c.fillTop;
        c.fillFrom = floorRow (c.fillTop);
        to = juce::jmax (c.fillBottom, (float) c.fillFrom + 1.0f);

        // Rows above the edge's top hold none of the fill, rows under its lowest point and above the plot's bottom
        // all of the column's share, rows at and past the bottom none; the others take the ramp between.
        c.fullFrom = juce::jmax (c.fillFrom, ceilRow (c.fillBottom));
        c.fullTo = juce::jmax (c.fullFrom, floorRow (bottom));
        c.fillTo = juce::jmax (c.fullTo, ceilRow (bottom));
    }

    if (c.endSegment > c.firstSegment)
    {
        from = juce::jmin (from, c.strokeTop);
        to = juce::jmax (to, c.strokeBottom);
        c.strokeFrom = floorRow (c.strokeTop);
        c.strokeTo = ceilRow (c.strokeBottom);
    }

    if (c.barWidth > 0.0f)
    {
        from = juce::jmin (from, c.barTop);
        to = juce::jmax (to, c.barBottom);
        c.barFrom = floorRow (c.barTop);
        c.barTo = ceilRow (c.barBottom);
    }

    if (from <= to)
    {
        c.changingTop = floorRow (from);
        c.changingBottom = ceilRow (to);
    }
}

namespace
{
/** The share of a column's fill a row of it holds: a ramp from the edge's top to its lowest point, full below it,
    cut at the plot's bottom. */
struct FillRamp
{
    explicit FillRamp (const SpectrumTraceShape::Column& c, float plotBottom) noexcept
        : width (c.fillWidth)
        , top (c.fillTop)
        , lowest (c.fillBottom)
        , bottom (plotBottom)
        , ramp (c.fillBottom - c.fillTop)
        , halfRamp (0.5f * ramp)
        , halfInverseRamp (ramp > 0.0f ? 0.5f / ramp : 0.0f)
    {
    }

    /** How much of the column's share lies above y, in rows. */
    float coveredTo (float y) const noexcept
    {
        y = juce::jmin (y, bottom);

        if (y <= top)
            return 0.0f;
        if (y >= lowest)
            return y - lowest + halfRamp;

        const auto d = y - top;
        return d * d * halfInverseRamp;
    }

    float atRow (float y) const noexcept
    {
        if (! (width > 0.0f && y + 1.0f > top && y < bottom))
            return 0.0f;

        return y >= lowest && y + 1.0f <= bottom
                   ? width
                   : width * juce::jlimit (0.0f, 1.0f, coveredTo (y + 1.0f) - coveredTo (y));
    }

    float width, top, lowest, bottom, ramp, halfRamp, halfInverseRamp;
};

/** Whether the outline may reach rows [fromRow, toRow) of a column: past the rows it was laid out to reach, its
    coverage is nothing. */
bool strokeReaches (const SpectrumTraceShape::Column& c, int fromRow, int toRow) noexcept
{
    return c.endSegment > c.firstSegment && toRow > c.strokeFrom && fromRow < c.strokeTo;
}

#if VANTREL_TRACE_SSE2
/** Rows [from, from + 4) as floats. */
inline __m128 rowLanes (int from) noexcept
{
    return _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (from), _mm_setr_epi32 (0, 1, 2, 3)));
}

/** jlimit (0, 1, x) lane by lane. */
inline __m128 clampUnit (__m128 x) noexcept
{
    return _mm_max_ps (_mm_min_ps (x, _mm_set1_ps (1.0f)), _mm_setzero_ps());
}

/** select ? a : b, lane by lane. */
inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

/** One lane of four. */
inline float toLane (__m128 v, int lane) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, v);
    return lanes[lane];
}

/** FillRamp::coveredTo for four rows, with the same operations in the same order. */
inline __m128 coveredTo (const FillRamp& f, __m128 y) noexcept
{
    y = _mm_min_ps (y, _mm_set1_ps (f.bottom));
    const auto d = _mm_sub_ps (y, _mm_set1_ps (f.top));
    const auto inRamp = _mm_mul_ps (_mm_mul_ps (d, d), _mm_set1_ps (f.halfInverseRamp));
    const auto below = _mm_add_ps (_mm_sub_ps (y, _mm_set1_ps (f.lowest)), _mm_set1_ps (f.halfRamp));
    const auto value = select (_mm_cmpge_ps (y, _mm_set1_ps (f.lowest)), below, inRamp);
    return _mm_and_ps (_mm_cmpgt_ps (y, _mm_set1_ps (f.top)), value);
}

/** FillRamp::atRow for four rows. */
inline __m128 fillAtRows (const FillRamp& f, __m128 y) noexcept
{
    const auto y1 = _mm_add_ps (y, _mm_set1_ps (1.0f));
    const auto bottom = _mm_set1_ps (f.bottom), width = _mm_set1_ps (f.width);
    const auto active = _mm_and_ps (_mm_cmpgt_ps (y1, _mm_set1_ps (f.top)), _mm_cmplt_ps (y, bottom));
    const auto full = _mm_and_ps (_mm_cmpge_ps (y, _mm_set1_ps (f.lowest)), _mm_cmple_ps (y1, bottom));
    const auto partial = _mm_mul_ps (width, clampUnit (_mm_sub_ps (coveredTo (f, y1), coveredTo (f, y))));
    return _mm_and_ps (active, select (full, width, partial));
}
#endif
} // namespace

/** The rows a segment of the outline reaches in a column, and where its distance is read. */
struct SpectrumTraceShape::SegmentRows
{
    /** Rows [rowsFrom, rowsTo) take the segment's coverage: those in [alongFrom, alongTo) from the distance to its
        line, the others from the distance to its nearer end. */
    int rowsFrom = 0, alongFrom = 0, alongTo = 0, rowsTo = 0;
    /** Signed distance from the line and position along the segment (0..1) at row r: start + r * step. */
    float distanceStart = 0.0f, alongStart = 0.0f, alongStep = 0.0f, normalY = 0.0f;
    juce::Point<float> a, b;
};

bool SpectrumTraceShape::getSegmentRows (int column, int segmentIndex, int fromRow, int toRow,
                                         SegmentRows& rows) const noexcept
{
    const auto& segment = segments[(size_t) segmentIndex];

    if (segment.inverseLengthSquared <= 0.0f)
        return false;

    // Signed distance from the line and position along the segment (0..1) at the centre of the column's row 0.
    const auto margin = halfThickness + 0.5f;
    const auto fromStart = (float) column + 0.5f - segment.start.x;
    const auto distanceStart = segment.normalX * fromStart + segment.distanceAtRowZero;
    const auto alongStart = (fromStart * segment.delta.x + segment.alongAtRowZero) * segment.inverseLengthSquared;
    const auto alongStep = segment.alongStep;

    // The rows within the margin of the line, and within the anti-aliasing's reach past the ends.
    auto first = fromRow, end = toRow;

    if (segment.normalY != 0.0f)
    {
        const auto r0 = (-margin - distanceStart) * segment.inverseNormalY;
        const auto r1 = (margin - distanceStart) * segment.inverseNormalY;
        first = juce::jmax (first, floorRow (juce::jmin (r0, r1), fromRow - 1, toRow + 1));
        end = juce::jmin (end, ceilRow (juce::jmax (r0, r1), fromRow - 2, toRow) + 1);
    }
    else if (std::abs (distanceStart) >= margin)
    {
        return false;
    }

    if (alongStep != 0.0f)
    {
        const auto r0 = (-segment.reach - alongStart) * segment.inverseAlongStep;
        const auto r1 = (1.0f + segment.reach - alongStart) * segment.inverseAlongStep;
        first = juce::jmax (first, floorRow (juce::jmin (r0, r1), fromRow - 1, toRow + 1));
        end = juce::jmin (end, ceilRow (juce::jmax (r0, r1), fromRow - 2, toRow) + 1);
    }

    if (end <= first)
        return false;

    rows.rowsFrom = rows.alongFrom = first;
    rows.rowsTo = rows.alongTo = end;

    // The rows whose centres lie along the segment take the distance from its line, the others the distance from
    // its nearer end.
    if (alongStep != 0.0f)
    {
        const auto r0 = -alongStart * segment.inverseAlongStep, r1 = (1.0f - alongStart) * segment.inverseAlongStep;
        rows.alongFrom = ceilRow (juce::jmin (r0, r1), first, end);
        rows.alongTo = floorRow (juce::jmax (r0, r1), rows.alongFrom - 1, end - 1) + 1;
    }
    else if (alongStart < 0.0f || alongStart > 1.0f)
    {
        rows.alongFrom = rows.alongTo = first;
    }

    rows.distanceStart = distanceStart;
    rows.alongStart = alongStart;
    rows.alongStep = alongStep;
    rows.normalY = segment.normalY;
    rows.a = segment.start;
    rows.b = outline[(size_t) segmentIndex + 1];
    return true;
}

void SpectrumTraceShape::strokeFromEnds (int column, const SegmentRows& rows, int fromRow, float* stroke) const noexcept
{
    // The rows past the segment's ends take the distance from the nearer end.
    const auto margin = halfThickness + 0.5f;
    const auto centreX = (float) column + 0.5f;

    const auto fromEnd = [&] (int row)
    {
        const auto nearEnd = rows.alongStart + (float) row * rows.alongStep < 0.0f ? rows.a : rows.b;
        const auto dx = centreX - nearEnd.x, dy = (float) row + 0.5f - nearEnd.y;
        auto& value = stroke[row - fromRow];
        value = juce::jmax (value, juce::jmin (1.0f, margin - std::sqrt (dx * dx + dy * dy)));
    };

    for (int row = rows.rowsFrom; row < rows.alongFrom; ++row)
        fromEnd (row);

    for (int row = rows.alongTo; row < rows.rowsTo; ++row)
        fromEnd (row);
}

void SpectrumTraceShape::getCoverageRowByRow (int column, int fromRow, int toRow, float* fill, float* stroke,
                                              float* bar) const noexcept
{
    const auto& c = columns[(size_t) column];
    const FillRamp ramp (c, bottom);

    for (int i = 0; i < toRow - fromRow; ++i)
    {
        fill[i] = ramp.atRow ((float) (fromRow + i));
        bar[i] = c.barWidth > 0.0f ? c.barWidth * spanOverlap (c.barTop, c.barBottom, fromRow + i) : 0.0f;
        stroke[i] = 0.0f;
    }

    // The outline: full on the line, fading to nothing half a pixel outside its edge. Each segment near the
    // column sets the rows within that reach of it; down a column the distance from the segment's line changes
    // evenly, and past its ends the distance to the end counts.

    for (int s = c.firstSegment; s < c.endSegment && strokeReaches (c, fromRow, toRow); ++s)
        addSegmentStrokeRowByRow (column, s, fromRow, toRow, stroke);
}

void SpectrumTraceShape::addSegmentStroke (int column, int segmentIndex, int fromRow, int toRow,
                                           float* stroke) const noexcept
{
#if VANTREL_TRACE_SSE2
    // getSegmentRows and the row loops of addSegmentStrokeRowByRow, four values at a time: the same rows, each
    // taking the same operations.
    const auto& segment = segments[(size_t) segmentIndex];

    if (segment.inverseLengthSquared <= 0.0f)
        return;

    const auto margin = halfThickness + 0.5f;
    const auto centreX = (float) column + 0.5f;
    const auto fromStart = centreX - segment.start.x;
    const auto distanceStart = segment.normalX * fromStart + segment.distanceAtRowZero;
    const auto alongStart = (fromStart * segment.delta.x + segment.alongAtRowZero) * segment.inverseLengthSquared;
    const auto alongStep = segment.alongStep;

    if (segment.normalY == 0.0f && std::abs (distanceStart) >= margin)
        return;

    // Lane 0: the rows within the margin of the line; lane 1: within the anti-aliasing's reach past the ends;
    // lane 2: along the segment. A bound that does not apply lies far away.
    constexpr float far = 1.0e9f;
    const auto normalApplies = segment.normalY != 0.0f, alongApplies = alongStep != 0.0f;
    const auto scale = _mm_setr_ps (segment.inverseNormalY, segment.inverseAlongStep, segment.inverseAlongStep, 0.0f);
    const auto r0 =
        _mm_mul_ps (_mm_setr_ps (-margin - distanceStart, -segment.reach - alongStart, -alongStart, 0.0f), scale);
    const auto r1 = _mm_mul_ps (
        _mm_setr_ps (margin - distanceStart, 1.0f + segment.reach - alongStart, 1.0f - alongStart, 0.0f), scale);
    const auto applies =
        _mm_castsi128_ps (_mm_setr_epi32 (normalApplies ? -1 : 0, alongApplies ? -1 : 0, alongApplies ? -1 : 0, 0));
    auto from = select (applies, _mm_min_ps (r1, r0), _mm_set1_ps (-far));
    auto to = select (applies, _mm_max_ps (r1, r0), _mm_set1_ps (far));

    if (! alongApplies && (alongStart < 0.0f || alongStart > 1.0f))
        to = _mm_setr_ps (toLane (to, 0), toLane (to, 1), -far, 0.0f); // no row along: all take an end's distance

    // floor (from) and ceil (to) (and the other way round for the along lane), kept within two rows of those asked.
    const auto low = _mm_set1_ps ((float) (fromRow - 2)), high = _mm_set1_ps ((float) (toRow + 2));
    from = _mm_min_ps (_mm_max_ps (from, low), high);
    to = _mm_min_ps (_mm_max_ps (to, low), high);
    const auto one = _mm_set1_ps (1.0f);
    const auto fromWhole = _mm_cvtepi32_ps (_mm_cvttps_epi32 (from));
    const auto toWhole = _mm_cvtepi32_ps (_mm_cvttps_epi32 (to));
    const auto floorFrom = _mm_sub_ps (fromWhole, _mm_and_ps (_mm_cmpgt_ps (fromWhole, from), one));
    const auto ceilFrom = _mm_add_ps (fromWhole, _mm_and_ps (_mm_cmplt_ps (fromWhole, from), one));
    const auto floorTo = _mm_sub_ps (toWhole, _mm_and_ps (_mm_cmpgt_ps (toWhole, to), one));
    const auto ceilTo = _mm_add_ps (toWhole, _mm_and_ps (_mm_cmplt_ps (toWhole, to), one));

    const auto first = juce::jmax (fromRow, (int) toLane (floorFrom, 0), (int) toLane (floorFrom, 1));
    const auto end = juce::jmin (toRow, (int) toLane (ceilTo, 0) + 1, (int) toLane (ceilTo, 1) + 1);

    if (end <= first)
        return;

    const auto alongFrom = juce::jlimit (first, end, (int) toLane (ceilFrom, 2));
    const auto alongTo = juce::jlimit (alongFrom, end, (int) toLane (floorTo, 2) + 1);

    // Rows along the segment take margin - the distance from its line, the others margin - the distance from the
    // nearer end; at most 1, raising what is there.
    const auto a = segment.start, b = outline[(size_t) segmentIndex + 1];
    const auto marginLanes = _mm_set1_ps (margin), signBit = _mm_set1_ps (-0.0f);
    const auto lineStart = _mm_set1_ps (distanceStart), lineStep = _mm_set1_ps (segment.normalY);
    const auto positionStart = _mm_set1_ps (alongStart), positionStep = _mm_set1_ps (alongStep);
    const auto centre = _mm_set1_ps (centreX);

    for (int row = first; row < end; row += 4)
    {
        auto* values = stroke + (row - fromRow);
        const auto rowIndex = _mm_add_epi32 (_mm_set1_epi32 (row), _mm_setr_epi32 (0, 1, 2, 3));
        const auto y = _mm_cvtepi32_ps (rowIndex);

        const auto lineDistance = _mm_add_ps (lineStart, _mm_mul_ps (y, lineStep));
        const auto fromLine = _mm_min_ps (_mm_sub_ps (marginLanes, _mm_andnot_ps (signBit, lineDistance)), one);

        const auto beforeStart =
            _mm_cmplt_ps (_mm_add_ps (positionStart, _mm_mul_ps (y, positionStep)), _mm_setzero_ps());
        const auto dx = _mm_sub_ps (centre, select (beforeStart, _mm_set1_ps (a.x), _mm_set1_ps (b.x)));
        const auto dy =
            _mm_sub_ps (_mm_add_ps (y, _mm_set1_ps (0.5f)), select (beforeStart, _mm_set1_ps (a.y), _mm_set1_ps (b.y)));
        const auto fromEnd = _mm_min_ps (
            _mm_sub_ps (marginLanes, _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (dx, dx), _mm_mul_ps (dy, dy)))), one);

        const auto along = _mm_castsi128_ps (_mm_and_si128 (_mm_cmpgt_epi32 (rowIndex, _mm_set1_epi32 (alongFrom - 1)),
                                                            _mm_cmplt_epi32 (rowIndex, _mm_set1_epi32 (alongTo))));
        const auto inside = _mm_castsi128_ps (_mm_cmplt_epi32 (rowIndex, _mm_set1_epi32 (end)));
        const auto old = _mm_loadu_ps (values);
        _mm_storeu_ps (values, select (inside, _mm_max_ps (select (along, fromLine, fromEnd), old), old));
    }
#else
    addSegmentStrokeRowByRow (column, segmentIndex, fromRow, toRow, stroke);
#endif
}

void SpectrumTraceShape::addSegmentStrokeRowByRow (int column, int segmentIndex, int fromRow, int toRow,
                                                   float* stroke) const noexcept
{
    SegmentRows rows;

    if (! getSegmentRows (column, segmentIndex, fromRow, toRow, rows))
        return;

    const auto margin = halfThickness + 0.5f;

    for (int row = rows.alongFrom; row < rows.alongTo; ++row)
    {
        auto& value = stroke[row - fromRow];
        value =
            juce::jmax (value, juce::jmin (1.0f, margin - std::abs (rows.distanceStart + (float) row * rows.normalY)));
    }

    strokeFromEnds (column, rows, fromRow, stroke);
}

void SpectrumTraceShape::getCoverage (int column, int fromRow, int toRow, float* fill, float* stroke,
                                      float* bar) const noexcept
{
#if VANTREL_TRACE_SSE2
    // Four rows at a time, with the row-by-row form's operations in its order: the same bits.
    const auto& c = columns[(size_t) column];
    const FillRamp ramp (c, bottom);
    const auto numRows = toRow - fromRow;
    const auto zero = _mm_setzero_ps(), fullWidth = _mm_set1_ps (c.fillWidth);
    const auto barWidth = _mm_set1_ps (c.barWidth), barTop = _mm_set1_ps (c.barTop),
               barBottom = _mm_set1_ps (c.barBottom), one = _mm_set1_ps (1.0f);

    for (int i = 0; i < numRows; i += 4)
    {
        const auto row = fromRow + i, end = row + 4;
        const auto y = rowLanes (row);

        if (end <= c.fillFrom || row >= c.fillTo)
            _mm_storeu_ps (fill + i, zero);
        else if (row >= c.fullFrom && end <= c.fullTo)
            _mm_storeu_ps (fill + i, fullWidth);
        else
            _mm_storeu_ps (fill + i, fillAtRows (ramp, y));

        _mm_storeu_ps (stroke + i, zero);

        if (end <= c.barFrom || row >= c.barTo)
        {
            _mm_storeu_ps (bar + i, zero);
        }
        else
        {
            // barWidth * spanOverlap (barTop, barBottom, row)
            const auto overlap = _mm_sub_ps (_mm_min_ps (_mm_add_ps (y, one), barBottom), _mm_max_ps (y, barTop));
            _mm_storeu_ps (bar + i, _mm_mul_ps (barWidth, clampUnit (overlap)));
        }
    }

    if (! strokeReaches (c, fromRow, toRow))
        return;

    for (int s = c.firstSegment; s < c.endSegment; ++s)
        addSegmentStroke (column, s, fromRow, toRow, stroke);
#else
    getCoverageRowByRow (column, fromRow, toRow, fill, stroke, bar);
#endif
}

} // namespace klv2850
