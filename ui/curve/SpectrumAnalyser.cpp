/*
 * Builds the analyser's FFT engines and Hann windows once, then turns blocks of samples into
 * running dB spectra. It also chooses which channel the analyser shows, steps the source label's
 * click cycle and reads a filter curve off the 512-point log grid. computeSpectrum writes into one
 * shared work buffer, so calls must not overlap.
 */
#include "ui/curve/SpectrumAnalyser.h"

namespace klv2850
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr int gridPoints = 512;
} // namespace

SpectrumAnalyser::SpectrumAnalyser()
    : samples ((size_t) maxSize, 0.0f)
    , preEqSpectrum ((size_t) numBins, floorDb)
    , postEqSpectrum ((size_t) numBins, floorDb)
    , fftWorkBuffer ((size_t) (2 * maxSize), 0.0f)
{
    // One engine and one window are made per order 11..13, stored at index order - 11.
    for (int order = minOrder; order <= maxOrder; ++order)
    {
        const auto n = 1 << order;
        const auto index = (size_t) (order - minOrder);
        fftEngines[index] = std::make_unique<AnalyserFft> (order);

        // Symmetric Hann window, single precision.
        auto& window = windows[index];
        window.resize ((size_t) n);

        for (int i = 0; i < n; ++i)
            window[(size_t) i] = 0.5f * (1.0f - std::cos (twoPi * (float) i / (float) (n - 1)));
    }
}

void SpectrumAnalyser::reset() noexcept
{
    std::fill (preEqSpectrum.begin(), preEqSpectrum.end(), floorDb);
    std::fill (postEqSpectrum.begin(), postEqSpectrum.end(), floorDb);
}

void SpectrumAnalyser::computeSpectrum (int order, const float* input, std::vector<float>& spectrum) noexcept
{
    order = clampOrder (order);
    const int n = 1 << order;
    auto* work = fftWorkBuffer.data();

    const auto* window = windows[(size_t) (order - minOrder)].data();

    // input must hold at least 2^order samples.
    for (int i = 0; i < n; ++i)
        work[i] = window[i] * input[i];

    fftEngines[(size_t) (order - minOrder)]->performFrequencyOnlyForwardTransform (work);

    // Scaling by 2 / n with the window's gain of 1/2 makes a full-scale sine on a bin centre read
    // about -6 dB.
    const float scale = 1.0f / ((float) n / 2.0f);
    const int bins = juce::jmin (n / 2, (int) spectrum.size() - 1);

    for (int k = 0; k <= bins; ++k)
    {
        // The 1e-7 floor avoids the log of zero; its -140 dB is then raised to -120.
        auto d = 20.0f * std::log10 (juce::jmax (1.0e-7f, work[k] * scale));
        d = (! std::isfinite (d) || d < floorDb) ? floorDb : juce::jmin (d, 0.0f);

        auto& stored = spectrum[(size_t) k];
        // A non-finite stored value restarts from the floor.
        const auto old = std::isfinite (stored) ? stored : floorDb;
        // Example: a stored -60 dB with a new reading of -40 dB becomes -56 dB.
        stored = old + smoothing * (d - old);
    }
}

AnalyserSource chooseAnalyserSource (bool monoInput, bool msMode, bool linked, int viewCycle, int editChannel) noexcept
{
    if (monoInput)
        return { "Mono", 0 };

    if (linked)
    {
        // In M/S mode the first channel is the side, so cycle 1 shows M from the second channel
        // and cycle 2 shows S from the first.
        if (viewCycle == 1)
            return msMode ? AnalyserSource { "M", 1 } : AnalyserSource { "L", 0 };
        if (viewCycle == 2)
            return msMode ? AnalyserSource { "S", 0 } : AnalyserSource { "R", 1 };
        return { msMode ? "M+S" : "L+R", 2 };
    }

    // Unlinked, cycle 1 shows the mean of both channels; otherwise the analyser follows the edited
    // channel.
    if (viewCycle == 1)
        return { msMode ? "M+S" : "L+R", 2 };

    const int channel = juce::jlimit (0, 1, editChannel);

    if (msMode)
        return { channel == 0 ? "S" : "M", channel };

    return { channel == 0 ? "L" : "R", channel };
}

int stepAnalyserViewCycle (int cycle, bool linked, bool rightButton) noexcept
{
    // Unlinked, XOR flips the low bit, so 0 and 1 alternate.
    if (! linked)
        return cycle ^ 1;

    // Kept in 0..2 whatever was stored before.
    const int current = ((cycle % 3) + 3) % 3;
    return rightButton ? (current + 2) % 3 : (current + 1) % 3;
}

float interpolateFilterCurve (const float* curve, float hz) noexcept
{
    // Position on the grid: 20 Hz gives 0, 20 kHz gives 511, and 632 Hz gives about 255.5.
    auto u = (float) (gridPoints - 1) * std::log (hz / EqPlotArea::lowestHz) / std::log (EqPlotArea::spanRatio);

    // Frequencies below 20 Hz, and a NaN position, return the first point.
    if (! (u >= 0.0f))
        return curve[0];

    u = juce::jmin (u, (float) (gridPoints - 1));
    // The index is capped at 510 so index + 1 stays on the grid; u = 511 gives index 510 with
    // fraction 1, the last point.
    const int index = juce::jmin ((int) u, gridPoints - 2);
    const float fraction = u - (float) index;
    return curve[index] + (curve[index + 1] - curve[index]) * fraction;
}
} // namespace klv2850
