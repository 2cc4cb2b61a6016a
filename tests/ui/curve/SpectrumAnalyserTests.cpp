// The analyser's signal maths without a window: levels and smoothing of the windowed spectrum, the source table,
// and where the traces are drawn.
#include "tests/support/AllocationCounter.h"
#include "ui/curve/SpectrumAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

using namespace klv2850;

namespace
{
constexpr double pi = 3.14159265358979323846;

std::vector<float> sine (int n, double cyclesPerSample, float amplitude = 1.0f)
{
    std::vector<float> samples ((size_t) n);
    for (int i = 0; i < n; ++i)
        samples[(size_t) i] = amplitude * (float) std::sin (2.0 * pi * cyclesPerSample * i + 0.3);
    return samples;
}

/** |DFT| of the symmetric-Hann-windowed samples at bin k over N / 2, in dB, in double precision. */
double referenceBinDb (const std::vector<float>& samples, int n, int k)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 * (1.0 - std::cos (2.0 * pi * i / (n - 1)));
        re += w * samples[(size_t) i] * std::cos (2.0 * pi * k * i / n);
        im -= w * samples[(size_t) i] * std::sin (2.0 * pi * k * i / n);
    }
    return 20.0 * std::log10 (std::sqrt (re * re + im * im) / (n / 2.0));
}

/** Runs updates until the smoothing has settled (0.8^80 of the distance remains). */
void settle (SpectrumAnalyser& analyser, int order, const std::vector<float>& samples, std::vector<float>& spectrum)
{
    for (int i = 0; i < 80; ++i)
        analyser.computeSpectrum (order, samples.data(), spectrum);
}
} // namespace

TEST (SpectrumAnalyser, SineLevelsMatchTheWindowedTransformAtEverySize)
{
    SpectrumAnalyser analyser;

    for (int order = 11; order <= 13; ++order)
    {
        const int n = 1 << order;
        // Off a bin centre: 1 kHz at 48 kHz, at half scale.
        const auto samples = sine (n, 1000.0 / 48000.0, 0.5f);
        analyser.reset();
        settle (analyser, order, samples, analyser.postEqSpectrum);

        const int peak = (int) std::round (1000.0 / (48000.0 / n));
        for (int k = peak - 3; k <= peak + 3; ++k)
            EXPECT_NEAR (analyser.postEqSpectrum[(size_t) k], referenceBinDb (samples, n, k), 0.05)
                << "order " << order << " bin " << k;

        // The other spectrum was not touched.
        EXPECT_EQ (analyser.preEqSpectrum[(size_t) peak], SpectrumAnalyser::floorDb);
    }
}

TEST (SpectrumAnalyser, BinCentredFullScaleSineSettlesAtMinusSixBySmoothingSteps)
{
    SpectrumAnalyser analyser;
    constexpr int order = 12, n = 1 << order, bin = 100;
    const auto samples = sine (n, (double) bin / n);
    auto& spectrum = analyser.preEqSpectrum;

    // The first update moves 20 % of the way from the floor; each further one 20 % of what remains.
    const double target = referenceBinDb (samples, n, bin);
    EXPECT_NEAR (target, -6.02, 0.02);
    analyser.computeSpectrum (order, samples.data(), spectrum);
    EXPECT_NEAR (spectrum[bin], -120.0 + 0.2 * (target + 120.0), 0.01);
    analyser.computeSpectrum (order, samples.data(), spectrum);
    EXPECT_NEAR (spectrum[bin], target + 0.64 * (-120.0 - target), 0.01);

    settle (analyser, order, samples, spectrum);
    EXPECT_NEAR (spectrum[bin], -6.02, 0.02);

    // Silence falls back to the floor; a non-finite stored value restarts from it.
    const std::vector<float> silence ((size_t) n, 0.0f);
    settle (analyser, order, silence, spectrum);
    EXPECT_NEAR (spectrum[bin], -120.0, 0.01);
    EXPECT_NEAR (spectrum[0], -120.0, 0.01);

    spectrum[5] = std::numeric_limits<float>::quiet_NaN();
    analyser.computeSpectrum (order, silence.data(), spectrum);
    EXPECT_FLOAT_EQ (spectrum[5], -120.0f);

    analyser.computeSpectrum (order, samples.data(), spectrum);
    analyser.reset();
    EXPECT_EQ (spectrum[bin], -120.0f);
}

TEST (SpectrumAnalyser, AnUpdateAllocatesNothing)
{
    SpectrumAnalyser analyser;
    const auto samples = sine (SpectrumAnalyser::maxSize, 0.01);

    testsupport::ScopedAllocationCounter counter;
    for (int order = 11; order <= 13; ++order)
        analyser.computeSpectrum (order, samples.data(), analyser.preEqSpectrum);
    EXPECT_EQ (counter.count(), 0u);
}

TEST (SpectrumAnalyser, SourceFollowsTheChannelContextAndLabelClicks)
{
    struct Case
    {
        bool mono, ms, linked;
        int cycle, editChannel;
        const char* label;
        int mode;
    };
    const Case cases[] = {
        { true, false, true, 1, 0, "Mono", 0 },  { true, true, false, 0, 1, "Mono", 0 },
        { false, false, true, 0, 0, "L+R", 2 },  { false, false, true, 1, 0, "L", 0 },
        { false, false, true, 2, 0, "R", 1 },    { false, true, true, 0, 1, "M+S", 2 },
        { false, true, true, 1, 0, "M", 1 },     { false, true, true, 2, 0, "S", 0 },
        { false, false, false, 1, 0, "L+R", 2 }, { false, true, false, 1, 1, "M+S", 2 },
        { false, false, false, 0, 0, "L", 0 },   { false, false, false, 0, 1, "R", 1 },
        { false, true, false, 0, 0, "S", 0 },    { false, true, false, 0, 1, "M", 1 },
        { false, false, true, 7, 0, "L+R", 2 },  { false, false, false, 2, 1, "R", 1 },
    };

    for (const auto& c : cases)
    {
        const auto source = chooseAnalyserSource (c.mono, c.ms, c.linked, c.cycle, c.editChannel);
        EXPECT_STREQ (source.label, c.label) << c.mono << c.ms << c.linked << c.cycle << c.editChannel;
        EXPECT_EQ (source.channelMode, c.mode) << c.label;
    }

    // Linked: forwards 0 > 1 > 2 > 0, backwards with the right button; unlinked: 0 and 1 alternate.
    EXPECT_EQ (stepAnalyserViewCycle (0, true, false), 1);
    EXPECT_EQ (stepAnalyserViewCycle (1, true, false), 2);
    EXPECT_EQ (stepAnalyserViewCycle (2, true, false), 0);
    EXPECT_EQ (stepAnalyserViewCycle (0, true, true), 2);
    EXPECT_EQ (stepAnalyserViewCycle (2, true, true), 1);
    EXPECT_EQ (stepAnalyserViewCycle (0, false, false), 1);
    EXPECT_EQ (stepAnalyserViewCycle (1, false, true), 0);
}

TEST (SpectrumAnalyser, TracePointsCoverTwentyHertzToTheFirstBinAbove22k)
{
    const auto plot = getEqPlotArea (1100, 326, 12);
    const std::vector<float> flat ((size_t) SpectrumAnalyser::numBins, -30.0f);

    struct Case
    {
        double sampleRate;
        int order, firstBin, lastBin;
    };
    // 48 kHz, 8192 points: bin 4 is 23.4 Hz; 96 kHz, 2048 points: 46.875 Hz apart, ending at 22 kHz, not Nyquist;
    // 44.1 kHz, 4096 points: the plot's right edge (20 kHz) ends the walk.
    for (const auto& c : { Case { 48000.0, 13, 4, 3413 }, Case { 96000.0, 11, 1, 469 }, Case { 44100.0, 12, 2, 1857 } })
    {
        SpectrumTraceSettings trace;
        trace.order = c.order;
        trace.binWidth = (float) (c.sampleRate / (1 << c.order));
        trace.octaveCorrection = 0.0f;
        int first = -1, last = -1, count = 0;
        forEachSpectrumPoint (flat, trace, plot,
                              [&] (int k, float x, float y)
                              {
                                  if (first < 0)
                                      first = k;
                                  last = k;
                                  ++count;
                                  EXPECT_GE (x, plot.left);
                                  EXPECT_LE (x, plot.getRight());
                                  EXPECT_NEAR (y, plot.top + plot.height / 3.0f, 1e-3f);
                              });
        EXPECT_EQ (first, c.firstBin) << c.sampleRate;
        EXPECT_EQ (last, juce::jmin (c.lastBin, (int) (20000.0 / trace.binWidth))) << c.sampleRate;
        EXPECT_EQ (count, last - first + 1);
    }
}

TEST (SpectrumAnalyser, TraceLevelsTiltThroughOneKilohertzAndAddTheFilterCurve)
{
    const auto plot = getEqPlotArea (1100, 380, 12);
    const std::vector<float> flat ((size_t) SpectrumAnalyser::numBins, -30.0f);
    const float pixelsPerDb = plot.height / 90.0f;

    SpectrumTraceSettings trace;
    trace.order = 12;
    trace.binWidth = 48000.0f / 4096.0f;
    trace.octaveCorrection = 3.0f;

    auto yAt = [&] (const std::vector<float>& spectrum, float hz)
    {
        float found = -1.0f;
        const int bin = (int) std::round (hz / trace.binWidth);
        forEachSpectrumPoint (spectrum, trace, plot,
                              [&] (int k, float, float y)
                              {
                                  if (k == bin)
                                      found = y;
                              });
        return found;
    };

    // With 3 dB per octave a flat spectrum is drawn 3 dB higher an octave up and 3 dB lower an octave down.
    const auto y1k = yAt (flat, 1000.0f);
    // (The bins sit a few hertz off 500, 1000 and 2000 Hz.)
    EXPECT_NEAR (yAt (flat, 2000.0f), y1k - 3.0f * pixelsPerDb, 0.3f);
    EXPECT_NEAR (yAt (flat, 500.0f), y1k + 3.0f * pixelsPerDb, 0.3f);

    // 0 dB (and above) at the top, -90 dB and below at the bottom.
    trace.octaveCorrection = 0.0f;
    EXPECT_FLOAT_EQ (yAt (std::vector<float> ((size_t) SpectrumAnalyser::numBins, 3.0f), 1000.0f), plot.top);
    EXPECT_FLOAT_EQ (yAt (std::vector<float> ((size_t) SpectrumAnalyser::numBins, -120.0f), 1000.0f), plot.getBottom());

    // The filter curve is added, interpolated on its 512-point grid: -12 dB everywhere lowers the trace by 12 dB.
    const auto untilted = yAt (flat, 1000.0f);
    std::array<float, 512> filter;
    filter.fill (-12.0f);
    trace.filterCurve = filter.data();
    EXPECT_NEAR (yAt (flat, 1000.0f), untilted + 12.0f * pixelsPerDb, 0.01f);

    // A ramp of 1 dB per grid point reads between the points; below 20 Hz the first point holds.
    for (int i = 0; i < 512; ++i)
        filter[(size_t) i] = (float) i;
    EXPECT_NEAR (interpolateFilterCurve (filter.data(), 1000.0f), 511.0f * std::log (50.0f) / std::log (1000.0f),
                 1e-3f);
    EXPECT_FLOAT_EQ (interpolateFilterCurve (filter.data(), 10.0f), 0.0f);
    EXPECT_FLOAT_EQ (interpolateFilterCurve (filter.data(), 40000.0f), 511.0f);
}

TEST (SpectrumAnalyser, DenseColumnsBecomeBarsAndSparseOnesKeepEveryPoint)
{
    struct Recorder
    {
        void point (float x, float y) { out << "p" << x << "," << y << " "; }
        void column (juce::Point<float> first, juce::Point<float> top, juce::Point<float> lowest,
                     juce::Point<float> last)
        {
            out << "c" << first.x << "," << first.y << "/" << top.y << "/" << lowest.y << "/" << last.x << "," << last.y
                << " ";
        }
        std::ostringstream out;
    } recorder;

    {
        SpectrumColumnSplitter<Recorder> splitter (recorder);
        splitter.add (10.2f, 5.0f); // one point in column 10
        splitter.add (11.1f, 6.0f); // two in column 11
        splitter.add (11.6f, 7.0f);
        for (const auto& [x, y] : { std::pair { 12.0f, 8.0f }, { 12.2f, 2.0f }, { 12.5f, 9.5f }, { 12.9f, 4.0f } })
            splitter.add (x, y); // four in column 12: first, highest 2, lowest 9.5, last
        splitter.add (13.4f, 3.0f);
    } // the last column is passed on when the splitter ends

    EXPECT_EQ (recorder.out.str(), "p10.2,5 p11.1,6 p11.6,7 c12,8/2/9.5/12.9,4 p13.4,3 ");
}
