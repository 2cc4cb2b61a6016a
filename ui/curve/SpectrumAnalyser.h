#pragma once

#include "ui/curve/AnalyserFft.h"
#include "ui/curve/EqPlotArea.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace klv2850
{
/** The signal side of the curve view's analyser: three FFTs (2048, 4096 and 8192 points) with their Hann windows,
    a windowed magnitude spectrum per update smoothed into a running spectrum in dB, and the buffers for it, all made
    at construction so an update allocates nothing. Message thread. */
class SpectrumAnalyser
{
public:
    static constexpr int minOrder = 11, maxOrder = 13;
    static constexpr int maxSize = 1 << maxOrder;
    static constexpr int numBins = maxSize / 2 + 1;
    /** Floor of the spectra in dB, and their value after a reset. */
    static constexpr float floorDb = -120.0f;
    /** Share of the distance to the new value a spectrum moves per update. */
    static constexpr float smoothing = 0.2f;

    SpectrumAnalyser();

    /** An FFT order clamped to 11..13. */
    static int clampOrder (int order) noexcept { return juce::jlimit (minOrder, maxOrder, order); }

    /** Sets every bin of both spectra to the floor. */
    void reset() noexcept;

    /** Windows the 2^order samples, transforms them and moves each bin 20 % of the way from its stored value to
        the new magnitude in dB (0 dB for a full-scale component on a bin centre times the window's gain of 1/2;
        clamped to -120..0). Reads samples[0 .. 2^order - 1]. */
    void computeSpectrum (int order, const float* samples, std::vector<float>& spectrum) noexcept;

    /** Room for the newest samples of one ring copy (maxSize floats). */
    std::vector<float> samples;
    /** Smoothed spectra in dB, one value per bin 0 .. maxSize / 2. */
    std::vector<float> preEqSpectrum, postEqSpectrum;

private:
    std::array<std::unique_ptr<AnalyserFft>, 3> fftEngines;
    /** The symmetric Hann window of each size. */
    std::array<std::vector<float>, 3> windows;
    std::vector<float> fftWorkBuffer;
};

/** Which channel the analyser shows, and its label. */
struct AnalyserSource
{
    const char* label;
    /** The processor's analyserChannelMode: 0 first channel, 1 second, 2 the mean of both. */
    int channelMode;
};

/** The analyser source for a channel context: mono input, M/S mode (channel 0 is the side, 1 the mid), Stereo
    Link, the label's click cycle and the edited channel. Any thread. */
AnalyserSource chooseAnalyserSource (bool monoInput, bool msMode, bool linked, int viewCycle, int editChannel) noexcept;

/** The click cycle after a press on the source label: linked, three steps (backwards for the right button); not
    linked, 0 and 1 alternate. Any thread. */
int stepAnalyserViewCycle (int cycle, bool linked, bool rightButton) noexcept;

/** The display settings of the spectrum traces. */
struct SpectrumTraceSettings
{
    int order = 12;
    float binWidth = 11.71875f;
    /** Tilt in dB per octave through 1 kHz. */
    float octaveCorrection = 3.0f;
    /** 512 dB values on the 20 Hz..20 kHz grid added to the trace, or null. */
    const float* filterCurve = nullptr;
};

/** The dB a filter curve on the 512-point 20 Hz..20 kHz grid has at f, interpolated linearly in log frequency. */
float interpolateFilterCurve (const float* curve, float hz) noexcept;

/** Visits the bins a spectrum trace draws, left to right: bins 1 .. min (N/2, lastBin) from 20 Hz and inside the
    plot, ending at the first bin above 22 kHz or right of the plot. visit (bin, hz, x). */
template <typename Visitor>
void forEachSpectrumBin (const SpectrumTraceSettings& trace, const EqPlotArea& plot, int lastBin, Visitor&& visit)
{
    lastBin = juce::jmin ((1 << trace.order) / 2, lastBin);

    for (int k = 1; k <= lastBin; ++k)
    {
        const float f = (float) k * trace.binWidth;

        if (f < 20.0f)
            continue;
        if (f > 22000.0f)
            break;

        const float x = plot.xForFrequency (f);

        if (x < plot.left)
            continue;
        if (x > plot.getRight())
            break;

        visit (k, f, x);
    }
}

/** The dB the filter curve adds to a trace at f (0 without a curve). */
inline float spectrumFilterDb (const SpectrumTraceSettings& trace, float hz) noexcept
{
    return trace.filterCurve != nullptr ? interpolateFilterCurve (trace.filterCurve, hz) : 0.0f;
}

/** The dB the octave tilt through 1 kHz adds to a trace at f. */
inline float spectrumTiltDb (const SpectrumTraceSettings& trace, float hz) noexcept
{
    return trace.octaveCorrection != 0.0f && hz > 0.0f ? std::log2 (hz / 1000.0f) * trace.octaveCorrection : 0.0f;
}

/** Visits the drawn points of a spectrum in the plot (the bins of forEachSpectrumBin); y maps 0 dB to the plot's
    top and -90 dB and below to its bottom, after the filter curve and the octave tilt are added.
    visit (bin, x, y). */
template <typename Visitor>
void forEachSpectrumPoint (const std::vector<float>& spectrum, const SpectrumTraceSettings& trace,
                           const EqPlotArea& plot, Visitor&& visit)
{
    forEachSpectrumBin (
        trace, plot, (int) spectrum.size() - 1,
        [&] (int k, float f, float x)
        {
            const float t = spectrum[(size_t) k] + spectrumFilterDb (trace, f) + spectrumTiltDb (trace, f);
            const float y =
                plot.top + juce::jlimit (0.0f, plot.height, -juce::jlimit (-90.0f, 0.0f, t) / 90.0f * plot.height);
            visit (k, x, y);
        });
}

/** Splits a left-to-right line of spectrum points by pixel column (the integer part of x). Columns holding one or
    two points pass them on unchanged (sink.point (x, y)); a denser column (several bins per pixel, at high
    frequencies and large FFTs) is passed on as its first, highest (smallest y), lowest and last point
    (sink.column (first, top, bottom, last)), for the renderer to draw as a one-pixel bar from top to bottom joined
    to its neighbours through first and last: at pixel resolution that is what the zigzag of its points covers,
    for a fraction of the edges a path through every point costs. */
template <typename Sink>
class SpectrumColumnSplitter
{
public:
    explicit SpectrumColumnSplitter (Sink& sinkToUse)
        : sink (sinkToUse)
    {
    }

    ~SpectrumColumnSplitter() { flush(); }

    void add (float x, float y)
    {
        const auto c = (int) std::floor (x);

        if (count > 0 && c != column)
            flush();

        const juce::Point<float> p (x, y);

        if (count == 0)
        {
            column = c;
            first = top = bottom = p;
        }
        else
        {
            if (y < top.y)
                top = p;
            if (y > bottom.y)
                bottom = p;
        }

        if (count == 1)
            second = p;

        last = p;
        ++count;
    }

    /** Passes on the column in progress. */
    void flush()
    {
        if (count >= 3)
            sink.column (first, top, bottom, last);
        else if (count >= 1)
            sink.point (first.x, first.y);

        if (count == 2)
            sink.point (second.x, second.y);

        count = 0;
    }

private:
    Sink& sink;
    int column = 0, count = 0;
    juce::Point<float> first, second, top, bottom, last;
};
} // namespace klv2850
