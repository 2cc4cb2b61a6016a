#pragma once

#include <array>
#include <string>
#include <vector>

namespace klv2850
{
/** One channel of a static waveshaper model: a residual curve sampled on an ascending input grid. */
struct WaveshaperLut
{
    /** Larger magnitude of the first and last grid value after a successful load; 0 while empty. */
    double range = 0.0;
    std::vector<double> xGrid;
    std::vector<double> residual;

    /** Set at load for a strictly ascending grid: where a sample's interval most likely starts, so the
        lookup can try that interval before bisecting (on an even grid it is always right). */
    bool ascending = false;
    double gridStart = 0.0, indexPerUnit = 0.0;

    bool isUsable() const noexcept { return range > 0.0; }
};

/** Model indices of the preamplifier's static and neural models. */
enum PreampModel
{
    micLowImpedanceModel = 0,
    micHighImpedanceModel = 1,
    lineModel = 2,
    numPreampModels = 3
};

/** The six waveshaper tables, indexed [model][channel] (channel 0 left, 1 right). */
using WaveshaperLutSet = std::array<std::array<WaveshaperLut, 2>, numPreampModels>;

/** The "format" value a waveshaper document must carry. */
inline constexpr const char* waveshaperDocumentFormat = "standard_static_waveshaper_1d";

/** Reads a waveshaper document into luts[model][channel]. The table is emptied first and stays empty
    unless the document is valid: true only for a usable table. Message thread (construction). */
bool loadWaveshaperLut (WaveshaperLutSet& luts, const std::string& documentText, int model, int channel);

/** Linear interpolation of a table's residual at x, holding the end values beyond the grid;
    0 for an empty table or a non-finite x. Real-time safe. */
double interpolateLut (double x, const WaveshaperLut& table) noexcept;

/** Residual of a model at x: the mean of its left and right tables moved toward the own side's table
    by spread (0 = mean, 1 = own table). A missing side counts as 0; 0 when neither side is usable.
    Real-time safe. */
double lutResidual (const WaveshaperLutSet& luts, double x, int model, bool rightChannel, double spread) noexcept;
} // namespace klv2850
