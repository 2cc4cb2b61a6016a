#pragma once

#include "dsp/eq/CoefficientGlide.h"
#include "dsp/eq/SectionLanes.h"

#include <array>

namespace klv2850::recursions
{
/** The second-order recursion (transposed direct form II) over one or two lanes, with fixed coefficients. */
template <typename Lanes, typename Value>
void secondOrder (const Lanes& lanes, Value b0, Value b1, Value b2, Value a1, Value a2, Value& z1, Value& z2,
                  int numSamples) noexcept
{
    auto s1 = z1, s2 = z2;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = lanes.load (i);
        const auto y = b0 * x + s1;
        // b1 x + s2 does not wait for y: from one output to the next the recursion waits on a multiply and
        // two additions instead of three.
        s1 = (b1 * x + s2) - a1 * y;
        s2 = b2 * x - a2 * y;
        lanes.store (i, y);
    }

    z1 = s1;
    z2 = s2;
}

template <typename Lanes, typename Value>
void firstOrder (const Lanes& lanes, Value b0, Value b1, Value a1, Value& z1, int numSamples) noexcept
{
    auto s1 = z1;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = lanes.load (i);
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y;
        lanes.store (i, y);
    }

    z1 = s1;
}

/** The second-order recursion along a ramp: the coefficients start at `from` and move by step after every
    sample. The five additions run beside the recursion, which waits on its own chain meanwhile. */
template <typename Lanes, typename Value>
void ramped (const Lanes& lanes, const std::array<Value, 5>& from, const std::array<Value, 5>& step, Value& z1,
             Value& z2, int numSamples) noexcept
{
    auto b0 = from[0], b1 = from[1], b2 = from[2], a1 = from[3], a2 = from[4];
    auto s1 = z1, s2 = z2;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = lanes.load (i);
        const auto y = b0 * x + s1;
        s1 = (b1 * x + s2) - a1 * y;
        s2 = b2 * x - a2 * y;
        lanes.store (i, y);
        b0 = b0 + step[0];
        b1 = b1 + step[1];
        b2 = b2 + step[2];
        a1 = a1 + step[3];
        a2 = a2 + step[4];
    }

    z1 = s1;
    z2 = s2;
}

/** The weights a lane's coefficients follow n samples into a piece: c = goal + settle x first[n] + lead x second[n]
    + bend x third[n] (a curve's own, or a ramp's 1, n and 0 with its start as goal, its step as lead). */
struct GlideWeights
{
    const double* first;
    const double* second;
    const double* third;

    static GlideWeights of (const CoefficientGlide& glide, const GlideCourse& course) noexcept
    {
        if (glide.mode == CoefficientGlide::ramping)
            return { course.ones(), course.counts(), course.zeros() };
        return { course.decay(), course.ramp(), course.bend() };
    }
};

/** The second-order recursion with coefficients recomputed every sample from each lane's weights (at most
    GlideCourse::pieceSamples samples). */
template <typename Lanes, typename Value>
void weighted (const Lanes& lanes, const std::array<Value, 5>& goal, const std::array<Value, 5>& settle,
               const std::array<Value, 5>& lead, const std::array<Value, 5>& bend, GlideWeights lane0,
               GlideWeights lane1, Value& z1, Value& z2, int numSamples) noexcept
{
    auto s1 = z1, s2 = z2;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto d = Lanes::weight (lane0.first, lane1.first, i);
        const auto q = Lanes::weight (lane0.second, lane1.second, i);
        const auto u = Lanes::weight (lane0.third, lane1.third, i);
        const auto b0 = goal[0] + settle[0] * d + lead[0] * q + bend[0] * u;
        const auto b1 = goal[1] + settle[1] * d + lead[1] * q + bend[1] * u;
        const auto b2 = goal[2] + settle[2] * d + lead[2] * q + bend[2] * u;
        const auto a1 = goal[3] + settle[3] * d + lead[3] * q + bend[3] * u;
        const auto a2 = goal[4] + settle[4] * d + lead[4] * q + bend[4] * u;
        const auto x = lanes.load (i);
        const auto y = b0 * x + s1;
        s1 = (b1 * x + s2) - a1 * y;
        s2 = b2 * x - a2 * y;
        lanes.store (i, y);
    }

    z1 = s1;
    z2 = s2;
}
} // namespace klv2850::recursions
