#pragma once

#include <algorithm>
#include <cmath>

namespace klv2850
{
/** The shape of every fade that switches between two signals: a raised cosine over the fade's progress (0..1,
    clamped), 0 at the start and 1 at the end. It leaves and arrives with zero slope, so the gain turns no corner
    at either end: a linear fade's corners bend a low tone far more sharply than the tone bends itself, which is
    heard as a click. Progress still moves linearly; only the gain heard follows this curve. */
inline double smoothFade (double progress) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    return 0.5 - 0.5 * std::cos (pi * std::clamp (progress, 0.0, 1.0));
}
} // namespace klv2850
