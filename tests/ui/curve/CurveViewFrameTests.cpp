// The curve view's kept picture: traces composed by CurveViewFrame against the same traces drawn by the framework's
// software renderer as a filled path, a stroked outline and bars, the way the view drew them; and a change composed
// into a kept picture against the same picture composed from scratch.
#include "ui/curve/CurveViewFrame.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace klv2850;

namespace
{
const juce::Colour background = juce::Colour (0xff646466).darker (0.55f);
const juce::Colour preFill (0x18c8ccd4), preOutline (0x66c8ccd4);
const juce::Colour postFill (0x1fe85aa0), postOutline (0x87e85aa0);

/** A spectrum like a live one: a tilted floor with noise, dense enough at the top to fill columns with bars. */
std::vector<float> makeSpectrum (juce::Random& random, float level)
{
    std::vector<float> spectrum ((size_t) SpectrumAnalyser::numBins);

    for (size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k] = level - 8.0f * std::log2 (1.0f + (float) k / 400.0f) + 18.0f * random.nextFloat();

    return spectrum;
}

/** Two traces over a plain background and an overlay with a curve, as the view composes them. */
struct Scene
{
    Scene (int viewWidth, float scaleToUse, int order)
        : width (viewWidth)
        , height (juce::roundToInt (326.0 * viewWidth / 1100.0))
        , scale (scaleToUse)
        , plot (getEqPlotArea (width, height, 12))
    {
        settings.order = order;
        settings.binWidth = 48000.0f / (float) (1 << order);
        settings.octaveCorrection = 3.0f;
        plan.prepare (settings, plot);

        frame.setGeometry (width, height, scale);
        frame.getStillLayer().clear (frame.getStillLayer().getBounds(), background);
        auto& overlay = frame.getOverlayLayer();
        overlay.clear (overlay.getBounds());
        juce::Graphics g (overlay);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintOverlay (g);

        for (auto& shape : shapes)
            shape.setNumColumns (frame.getWidth());

        traces = { CurveViewFrame::Trace { &shapes[0], preFill, preOutline },
                   CurveViewFrame::Trace { &shapes[1], postFill, postOutline } };
        setSpectra (2850, -45.0f);
    }

    void setSpectra (int seed, float level)
    {
        juce::Random random (seed);
        spectra[0] = makeSpectrum (random, level);
        spectra[1] = makeSpectrum (random, level - 6.0f);
        buildShapes();
    }

    void buildShapes()
    {
        for (size_t t = 0; t < shapes.size(); ++t)
            shapes[t].build (plan, spectra[t], plot.getBottom(), scale);
    }

    void paintOverlay (juce::Graphics& g) const
    {
        juce::Path curve;
        curve.startNewSubPath (plot.left, plot.top + 0.3f * plot.height);
        curve.quadraticTo (plot.left + 0.5f * plot.width, plot.top, plot.getRight(), plot.top + 0.6f * plot.height);
        g.setColour (juce::Colour (0xffe85aa0));
        g.strokePath (curve, juce::PathStrokeType (1.8f));
    }

    /** The same picture drawn by the framework as the view drew it: per trace the fill, the stroked outline and
        the bars, then the overlay. */
    juce::Image drawWithPaths() const
    {
        juce::Image image (juce::Image::RGB, frame.getWidth(), frame.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));

        for (size_t t = 0; t < shapes.size(); ++t)
        {
            juce::Path fill, outline;
            juce::RectangleList<float> bars;

            struct Sink
            {
                void point (float x, float y)
                {
                    if (! started)
                    {
                        fill.startNewSubPath (x, bottom);
                        fill.lineTo (x, y);
                        outline.startNewSubPath (x, y);
                        started = true;
                    }
                    else
                    {
                        fill.lineTo (x, y);
                        outline.lineTo (x, y);
                    }

                    lastX = x;
                }

                void column (juce::Point<float> first, juce::Point<float> top, juce::Point<float> lowest,
                             juce::Point<float> last)
                {
                    point (first.x, first.y);
                    fill.lineTo (top);
                    point (last.x, last.y);
                    bars.addWithoutMerging ({ std::floor (first.x), top.y, 1.0f, juce::jmax (1.0f, lowest.y - top.y) });
                }

                juce::Path& fill;
                juce::Path& outline;
                juce::RectangleList<float>& bars;
                float bottom;
                bool started = false;
                float lastX = 0.0f;
            };

            Sink sink { fill, outline, bars, plot.getBottom() };

            {
                SpectrumColumnSplitter<Sink> splitter (sink);
                forEachSpectrumPoint (spectra[t], settings, plot, [&] (int, float x, float y) { splitter.add (x, y); });
            }

            fill.lineTo (sink.lastX, plot.getBottom());
            fill.closeSubPath();
            g.setColour (traces[t].fill);
            g.fillPath (fill);
            g.setColour (traces[t].outline);
            g.strokePath (outline,
                          juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            g.fillRectList (bars);
        }

        paintOverlay (g);
        return image;
    }

    const int width, height;
    const float scale;
    const EqPlotArea plot;
    SpectrumTraceSettings settings;
    SpectrumTracePlan plan;
    std::array<std::vector<float>, 2> spectra;
    std::array<SpectrumTraceShape, 2> shapes;
    std::array<CurveViewFrame::Trace, CurveViewFrame::numTraces> traces;
    CurveViewFrame frame;
};

struct Difference
{
    int largest = 0;
    /** The share of pixels differing by more than 8 levels in any channel. */
    double overEight = 0.0;
    /** The mean difference over all pixels and channels, in levels. */
    double mean = 0.0;
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    long long over = 0;
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int diffs[] = { std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) };
            const auto most = juce::jmax (diffs[0], diffs[1], diffs[2]);
            d.largest = juce::jmax (d.largest, most);
            over += most > 8 ? 1 : 0;
            sum += diffs[0] + diffs[1] + diffs[2];
        }

    const auto pixels = (double) a.getWidth() * a.getHeight();
    d.overEight = (double) over / pixels;
    d.mean = sum / (3.0 * pixels);
    return d;
}
} // namespace

TEST (CurveViewFrame, TracesLookAsTheFrameworkDrawsThem)
{
    // Widths and scales of the editor's sizes, with the smallest and largest transforms (the largest makes dense
    // columns with bars across the top octaves).
    struct Case
    {
        int width;
        float scale;
        int order;
    };

    for (const auto c :
         { Case { 825, 1.0f, 11 }, Case { 1100, 1.0f, 12 }, Case { 1100, 1.5f, 13 }, Case { 2200, 1.0f, 13 } })
    {
        SCOPED_TRACE (testing::Message() << c.width << " px at " << c.scale << ", order " << c.order);
        Scene scene (c.width, c.scale, c.order);
        scene.frame.composeAll (&scene.traces);
        const auto d = compare (scene.frame.getPicture(), scene.drawWithPaths());

        // Anti-aliasing differs by a few levels along the traces, and the sharpest peaks of the outline end
        // round here where the framework mitres them: nothing a viewer tells apart in a moving spectrum.
        EXPECT_LT (d.mean, 0.35);
        EXPECT_LT (d.overEight, 0.02);
    }
}

TEST (CurveViewFrame, ChangesComposeTheSamePictureAsAWholeComposition)
{
    for (const auto scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        Scene kept (1100, scale, 12), fresh (1100, scale, 12);
        kept.frame.composeAll (&kept.traces);

        // Frames rising, falling and dropping to the floor (where the traces vanish at the plot's bottom).
        const std::pair<int, float> frames[] = { { 1, -30.0f }, { 2, -70.0f }, { 3, -200.0f }, { 4, -40.0f } };

        for (const auto& [seed, level] : frames)
        {
            juce::Random random (seed);
            kept.spectra[0] = makeSpectrum (random, level);
            kept.spectra[1] = makeSpectrum (random, level - 6.0f);

            {
                // A frame's work allocates nothing.
                testsupport::ScopedAllocationCounter counter;
                kept.buildShapes();
                kept.frame.composeChanges (kept.traces);
                EXPECT_EQ (counter.count(), 0u);
            }

            fresh.setSpectra (seed, level);
            fresh.frame.composeAll (&fresh.traces);

            EXPECT_EQ (compare (kept.frame.getPicture(), fresh.frame.getPicture()).largest, 0) << "level " << level;

            // The changed areas lie in the view and cover far less than all of it.
            long long area = 0;

            for (const auto& r : kept.frame.getChangedAreas())
            {
                EXPECT_TRUE (juce::Rectangle<int> (0, 0, kept.width, kept.height).contains (r));
                area += (long long) r.getWidth() * r.getHeight();
            }

            EXPECT_FALSE (kept.frame.getChangedAreas().empty());
            EXPECT_LT ((double) area, 0.8 * kept.width * kept.height);
        }
    }
}

TEST (CurveViewFrame, CoverageFourRowsAtATimeEqualsRowByRow)
{
    // Every column of both traces, over row windows that start and end anywhere in a group of four: the
    // vectorised coverage gives the levels the plain form gives (values that differ only in the sign of a zero
    // count as equal).
    for (const auto& [width, scale, order] : { std::tuple { 1100, 1.0f, 12 }, std::tuple { 825, 1.5f, 13 } })
    {
        SCOPED_TRACE (testing::Message() << width << " px at " << scale);
        Scene scene (width, scale, order);
        const auto height = scene.frame.getHeight();
        std::vector<float> expected ((size_t) (3 * (height + 8))), actual (expected.size());

        for (const auto& shape : scene.shapes)
        {
            for (int column = shape.getFirstColumn(); column < shape.getEndColumn(); ++column)
            {
                int top = 0, bottom = 0;
                shape.getChangingRows (column, top, bottom);
                const std::pair<int, int> windows[] = { { 0, height },
                                                        { juce::jmax (0, top - 3), juce::jmin (height, bottom + 2) },
                                                        { juce::jmax (0, top + 1), juce::jmin (height, top + 6) },
                                                        { juce::jmax (0, bottom - 5),
                                                          juce::jmin (height, bottom + 1) } };

                for (const auto& [from, to] : windows)
                {
                    if (from >= to)
                        continue;

                    const auto room = (size_t) (height + 8);
                    shape.getCoverageRowByRow (column, from, to, expected.data(), expected.data() + room,
                                               expected.data() + 2 * room);
                    std::fill (actual.begin(), actual.end(), -1.0f);
                    shape.getCoverage (column, from, to, actual.data(), actual.data() + room, actual.data() + 2 * room);

                    for (size_t layer = 0; layer < 3; ++layer)
                        for (int row = 0; row < to - from; ++row)
                        {
                            const auto e = expected[layer * room + (size_t) row],
                                       a = actual[layer * room + (size_t) row];
                            ASSERT_EQ (e, a) << "column " << column << ", rows " << from << ".." << to << ", layer "
                                             << layer << ", row " << from + row;
                        }
                }
            }
        }
    }
}

TEST (CurveViewFrame, ComposedPixelsAreTheFrameworksBlendsOfTheCoverage)
{
    // Each pixel of the picture is the still layer's, with each trace's fill, outline and bar blended in at the
    // 8-bit level of its row-by-row coverage by the framework's own pixel blends, then the overlay: to the bit, at
    // sizes whose strips end short of four columns, and at a fractional scale.
    for (const auto& [width, scale, order] :
         { std::tuple { 1100, 1.0f, 12 }, std::tuple { 1003, 1.0f, 11 }, std::tuple { 825, 1.5f, 13 } })
    {
        SCOPED_TRACE (testing::Message() << width << " px at " << scale);
        Scene scene (width, scale, order);
        scene.frame.composeAll (&scene.traces);

        const auto w = scene.frame.getWidth(), h = scene.frame.getHeight();
        const auto room = (size_t) (h + 8);
        std::vector<float> coverage (3 * room);
        juce::Image expected (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                expected.setPixelAt (x, y, scene.frame.getStillLayer().getPixelAt (x, y));

        {
            const juce::Image::BitmapData out (expected, juce::Image::BitmapData::readWrite);
            const juce::Image::BitmapData over (scene.frame.getOverlayLayer(), juce::Image::BitmapData::readOnly);

            for (int x = 0; x < w; ++x)
            {
                std::array<std::vector<float>, CurveViewFrame::numTraces> columns;

                for (size_t t = 0; t < columns.size(); ++t)
                {
                    columns[t].assign (3 * room, 0.0f);
                    const auto& shape = scene.shapes[t];

                    if (x >= shape.getFirstColumn() && x < shape.getEndColumn())
                        shape.getCoverageRowByRow (x, 0, h, columns[t].data(), columns[t].data() + room,
                                                   columns[t].data() + 2 * room);
                }

                for (int y = 0; y < h; ++y)
                {
                    auto& pixel = *reinterpret_cast<juce::PixelRGB*> (out.getPixelPointer (x, y));

                    for (size_t t = 0; t < columns.size(); ++t)
                        for (size_t layer = 0; layer < 3; ++layer)
                        {
                            const auto colour =
                                (layer == 0 ? scene.traces[t].fill : scene.traces[t].outline).getPixelARGB();
                            const auto level = (juce::uint32) (columns[t][layer * room + (size_t) y] * 255.0f + 0.5f);

                            if (level >= 255)
                                pixel.blend (colour);
                            else if (level > 0)
                                pixel.blend (colour, level);
                        }

                    const auto& o = *reinterpret_cast<const juce::PixelARGB*> (over.getPixelPointer (x, y));

                    if (o.getAlpha() != 0)
                        pixel.blend (o);
                }
            }
        }

        EXPECT_EQ (compare (scene.frame.getPicture(), expected).largest, 0);
    }
}
