/*
 * Maps frequencies to and from the host's 0..1 scale piecewise logarithmically. A corner list of n
 * values cuts the scale into n - 1 equal segments, each logarithmic between its two corners. With
 * an off value, one end of the scale means off, and a position just inside it stands for the
 * frequencies between off and the nearest corner. makeFrequencyRange bundles both mappings and the
 * rounding snap into one NormalisableRange.
 */
#include "core/parameters/FrequencyRange.h"

#include <cmath>

namespace klv2850
{
namespace
{
// Kept just inside 0 and 1, so a frequency short of off never reads back as off.
constexpr double lowPassAlmostOff = 0.999999;
constexpr double highPassAlmostOff = 0.000001;

// Finds the first segment whose upper corner reaches value and adds the log fraction within it;
// corners {5, 20, 50} and 10 Hz give (0 + log 2 / log 4) / 2 = 0.25.
double segmentProportion (double value, const std::vector<double>& corners) noexcept
{
    const auto segments = corners.size() - 1;

    for (size_t i = 0; i < segments; ++i)
        if (value <= corners[i + 1])
            return ((double) i + std::log (value / corners[i]) / std::log (corners[i + 1] / corners[i]))
                   / (double) segments;

    return 1.0;
}
} // namespace

float roundFrequency (float value) noexcept
{
    if (! std::isfinite (value))
        return value;

    const auto v = (double) value;

    // 7.346 gives 7.35, 47.26 gives 47.3 and 1234.5 gives 1235.
    if (v < 10.0)
        return (float) (std::round (v * 100.0) / 100.0);

    if (v < 100.0)
        return (float) (std::round (v * 10.0) / 10.0);

    return (float) std::round (v);
}

double frequencyToProportion (double value, const std::vector<double>& corners, FrequencyOff off,
                              double offValue) noexcept
{
    // NaN lands on 1 for a top-off range and on 0 otherwise.
    if (std::isnan (value))
        return off == FrequencyOff::top ? 1.0 : 0.0;

    const auto first = corners.front();
    const auto last = corners.back();

    switch (off)
    {
        case FrequencyOff::bottom:
            if (value <= offValue)
                return 0.0;
            if (value <= first)
                return highPassAlmostOff;
            if (value >= last)
                return 1.0;
            break;

        case FrequencyOff::top:
            if (value >= offValue)
                return 1.0;
            if (value >= last)
                return lowPassAlmostOff;
            if (value <= first)
                return 0.0;
            break;

        case FrequencyOff::none:
            if (value <= first)
                return 0.0;
            if (value >= last)
                return 1.0;
            break;
    }

    return segmentProportion (value, corners);
}

double proportionToFrequency (double proportion, const std::vector<double>& corners, FrequencyOff off,
                              double offValue) noexcept
{
    const auto p = std::isnan (proportion) ? 0.0 : juce::jlimit (0.0, 1.0, proportion);

    if (off == FrequencyOff::bottom && p <= 0.0)
        return offValue;

    if (off == FrequencyOff::top && p >= 1.0)
        return offValue;

    const auto segments = (int) corners.size() - 1;
    const auto x = (double) segments * p;
    // The clamp keeps p = 1 in the last segment: with six corners, x = 5 gives i = 4 and the
    // result is the top corner itself.
    const auto i = juce::jlimit (0, segments - 1, (int) std::floor (x));
    return corners[(size_t) i] * std::pow (corners[(size_t) i + 1] / corners[(size_t) i], x - (double) i);
}

juce::NormalisableRange<float> makeFrequencyRange (float start, float end, std::vector<double> corners, double offValue,
                                                   FrequencyOff off)
{
    auto from0To1 = [corners, off, offValue] (float, float, float proportion)
    { return (float) proportionToFrequency ((double) proportion, corners, off, offValue); };

    auto to0To1 = [corners, off, offValue] (float, float, float value)
    { return (float) frequencyToProportion ((double) value, corners, off, offValue); };

    auto snap = [] (float, float, float value) { return roundFrequency (value); };

    return { start, end, std::move (from0To1), std::move (to0To1), std::move (snap) };
}
} // namespace klv2850
