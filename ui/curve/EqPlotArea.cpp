/*
 * Maps frequencies and levels to pixels in the curve view's plot. getEqPlotArea scales fixed
 * margins by the view scale and picks the dB span from the grid setting. The EqPlotArea methods
 * then convert along a logarithmic axis across the 1000:1 frequency span and a linear dB axis.
 */
#include "ui/curve/EqPlotArea.h"

#include <cmath>

namespace klv2850
{
namespace
{
constexpr float baseWidth = 1100.0f;
constexpr float leftMargin = 50.0f, rightMargin = 10.0f, topMargin = 8.0f, bottomMargin = 20.0f;

// Any other scale, 18 included, gets 27 dB.
float maxDbForScale (int dbScale) noexcept
{
    switch (dbScale)
    {
        case 3:
            return 4.5f;
        case 6:
            return 9.0f;
        case 12:
            return 18.0f;
        default:
            return 27.0f;
    }
}
} // namespace

float EqPlotArea::xForFrequency (float hz) const noexcept
{
    // Example: 632 Hz gives log(31.6) / log(1000), about 0.5, which lands in the middle of the
    // plot.
    return std::log (hz / lowestHz) / std::log (spanRatio) * width + left;
}

float EqPlotArea::frequencyForX (float x) const noexcept { return lowestHz * std::pow (spanRatio, (x - left) / width); }

// +maxDb maps to the plot's top edge and -maxDb to its bottom edge.
float EqPlotArea::yForDb (float db) const noexcept { return (maxDb - db) / range * height + top; }

float getCurveViewScale (int viewWidth) noexcept { return juce::jlimit (0.72f, 1.45f, (float) viewWidth / baseWidth); }

EqPlotArea getEqPlotArea (int viewWidth, int viewHeight, int dbScale) noexcept
{
    EqPlotArea plot;
    const auto s = getCurveViewScale (viewWidth);
    plot.s = s;
    plot.left = leftMargin * s;
    plot.top = topMargin * s;
    plot.width = (float) viewWidth - leftMargin * s - rightMargin * s;
    plot.height = (float) viewHeight - topMargin * s - bottomMargin * s;
    plot.maxDb = maxDbForScale (dbScale);
    plot.range = 2.0f * plot.maxDb;
    return plot;
}
} // namespace klv2850
