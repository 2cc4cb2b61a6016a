/*
 * Loads static waveshaper residual curves from parsed documents and reads them back by linear
 * interpolation. A load checks the format tag, two equal-length finite arrays and a nonzero range
 * before filling a table, whose positive range then marks it usable. Lookups check each side's
 * usability, try a direct index guess on strictly ascending grids before bisecting, and blend the
 * two sides' residuals by the spread.
 */
#include "dsp/preamp/WaveshaperLut.h"

#include "dsp/preamp/ModelJson.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace klv2850
{
bool loadWaveshaperLut (WaveshaperLutSet& luts, const std::string& documentText, int model, int channel)
{
    if (model < 0 || model >= numPreampModels || channel < 0 || channel > 1)
        return false;

    auto& table = luts[(size_t) model][(size_t) channel];
    // Emptied first so every early return below leaves the slot unusable.
    table = WaveshaperLut {};

    const auto document = modeljson::parse (documentText);

    if (! document.is_object())
        return false;

    const auto format = document.find ("format");

    if (format == document.end() || ! format->is_string() || format->get<std::string>() != waveshaperDocumentFormat)
        return false;

    std::vector<double> grid, residual;

    if (! modeljson::readFiniteArray (document, "x_axis", grid)
        || ! modeljson::readFiniteArray (document, "residual", residual))
        return false;

    if (grid.size() < 2 || grid.size() != residual.size())
        return false;

    const auto range = std::max (std::abs (grid.back()), std::abs (grid.front()));

    if (! (range > 0.0))
        return false;

    table.range = range;
    // With less_equal as the order, is_sorted holds only when each value is strictly greater than
    // the one before.
    table.ascending = std::is_sorted (grid.begin(), grid.end(), std::less_equal<double>());
    table.gridStart = grid.front();
    // E.g. five points from -1 to 1 give 2 index steps per unit.
    table.indexPerUnit = (double) (grid.size() - 1) / (grid.back() - grid.front());
    table.xGrid = std::move (grid);
    table.residual = std::move (residual);
    return true;
}

double interpolateLut (double x, const WaveshaperLut& table) noexcept
{
    const auto& grid = table.xGrid;
    const auto& residual = table.residual;
    const auto size = grid.size();

    if (size < 2 || residual.size() != size || ! std::isfinite (x))
        return 0.0;

    if (x <= grid.front())
        return residual.front();

    if (x >= grid.back())
        return residual.back();

    // Invariant: grid[low] <= x < grid[high]. It holds at the start by the two checks above and is kept
    // by every step, so the indices stay in range even if the grid does not ascend.
    size_t low = 0, high = size - 1;

    // On an ascending grid the interval holding x is unique, so a guess that checks out is exactly the
    // interval the bisection would find.
    if (table.ascending)
    {
        // Clamped to size - 2 so guess + 1 stays in range; on that grid x 0.3 gives 2.6, guess 2,
        // interval [0, 0.5).
        const auto guess = (size_t) std::clamp ((x - table.gridStart) * table.indexPerUnit, 0.0, (double) (size - 2));
        if (grid[guess] <= x && x < grid[guess + 1])
            low = guess, high = guess + 1;
    }

    while (high - low > 1)
    {
        const auto mid = low + (high - low) / 2;

        if (grid[mid] > x)
            high = mid;
        else
            low = mid;
    }

    const auto span = grid[high] - grid[low];

    // Two equal grid values give a zero span; the lower point's residual avoids dividing by it.
    if (std::abs (span) < 1e-30)
        return residual[low];

    return residual[low] + (x - grid[low]) * (residual[high] - residual[low]) / span;
}

double lutResidual (const WaveshaperLutSet& luts, double x, int model, bool rightChannel, double spread) noexcept
{
    if (model < 0 || model >= numPreampModels)
        return 0.0;

    const auto& left = luts[(size_t) model][0];
    const auto& right = luts[(size_t) model][1];

    if (! left.isUsable() && ! right.isUsable())
        return 0.0;

    const auto l = left.isUsable() ? interpolateLut (x, left) : 0.0;
    const auto r = right.isUsable() ? interpolateLut (x, right) : 0.0;
    const auto mean = (l + r) * 0.5;

    // E.g. l 0.2 and r 0.4 on the right channel with spread 0.5: the mean 0.3 moves to 0.35.
    return mean + ((rightChannel ? r : l) - mean) * spread;
}
} // namespace klv2850
