#pragma once

#include "dsp/eq/CoefficientGlide.h"
#include "dsp/eq/SectionLanes.h"

#include <array>
#include <cstddef>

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

/** Samples a ramp holds its coefficients for: a step this short moves them too little to be heard. */
constexpr int rampStride = 4;

/** The second-order recursion along a ramp: the coefficients start at `from` and move by step per sample. They move
    in steps of rampStride samples, each step's coefficients the ramp's (to half a sample) at the middle of its
    samples; in between the recursion runs as at rest, and its state carries on across the steps. */
template <typename Lanes, typename Value>
void ramped (const Lanes& lanes, const std::array<Value, 5>& from, const std::array<Value, 5>& step, Value& z1,
             Value& z2, int numSamples) noexcept
{
    static_assert (rampStride >= 2 && (rampStride & (rampStride - 1)) == 0, "steps are built by doubling");

    std::array<Value, 5> at, jump;
    for (size_t k = 0; k < 5; ++k)
    {
        auto half = step[k]; // half the stride's jump, doubled up exactly
        for (int n = 2; n < rampStride; n *= 2)
            half = half + half;

        at[k] = from[k] + half;
        jump[k] = half + half;
    }

    auto s1 = z1, s2 = z2;

    const auto run = [&] (int start, int count)
    {
        const auto b0 = at[0], b1 = at[1], b2 = at[2], a1 = at[3], a2 = at[4];

        for (int i = start; i < start + count; ++i)
        {
            const auto x = lanes.load (i);
            const auto y = b0 * x + s1;
            s1 = (b1 * x + s2) - a1 * y;
            s2 = b2 * x - a2 * y;
            lanes.store (i, y);
        }

        for (size_t k = 0; k < 5; ++k)
            at[k] = at[k] + jump[k];
    };

    int start = 0;

    for (; start + rampStride <= numSamples; start += rampStride)
        run (start, rampStride);

    if (start < numSamples)
        run (start, numSamples - start);

    z1 = s1;
    z2 = s2;
}

/** How a lane's coefficients move through a piece: n samples in, goal + ratio^n x (settle + lead n + bend n (n - 1) /
    2), with the curve's r as ratio; a ramp has ratio 1, its start as goal and its step as lead, a section at rest its
    coefficients as goal and nothing else. */
struct GlideWeights
{
    double ratio;

    static GlideWeights of (const CoefficientGlide& glide, const GlideCourse& course) noexcept
    {
        return { glide.mode == CoefficientGlide::curving ? course.getR() : 1.0 };
    }
};

/** The second-order recursion with coefficients that follow each lane's weights sample by sample (at most
    GlideCourse::pieceSamples samples). The polynomial factor moves on by its differences and the power of the ratio
    by one multiplication, which leaves a few roundings between the start of a piece and its end. */
template <typename Lanes, typename Value>
void weighted (const Lanes& lanes, const std::array<Value, 5>& goal, const std::array<Value, 5>& settle,
               const std::array<Value, 5>& lead, const std::array<Value, 5>& bend, GlideWeights lane0,
               GlideWeights lane1, Value& z1, Value& z2, int numSamples) noexcept
{
    auto level = settle, rise = lead; // the polynomial factor and its difference to the next sample
    const auto ratio = Lanes::both (lane0.ratio, lane1.ratio);
    auto scale = Lanes::both (1.0, 1.0);
    auto s1 = z1, s2 = z2;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto b0 = goal[0] + scale * level[0];
        const auto b1 = goal[1] + scale * level[1];
        const auto b2 = goal[2] + scale * level[2];
        const auto a1 = goal[3] + scale * level[3];
        const auto a2 = goal[4] + scale * level[4];

        for (size_t k = 0; k < 5; ++k)
        {
            level[k] = level[k] + rise[k];
            rise[k] = rise[k] + bend[k];
        }

        scale = scale * ratio;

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
