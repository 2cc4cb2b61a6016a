#pragma once

#include "dsp/eq/EqTypes.h"
#include "dsp/eq/SectionLanes.h"

#include <array>
#include <cmath>

namespace klv2850
{
/** A live section (first or second order, transposed direct form II) with its state, both in double
    precision; the samples stay float between sections. */
struct LiveSection
{
    SectionCoefficients coefficients;
    double z1 = 0.0, z2 = 0.0;

    void clear() noexcept { z1 = z2 = 0.0; }

    /** Takes new coefficients; a change of order restarts from rest, any other change keeps the state. */
    void setCoefficients (const SectionCoefficients& next) noexcept
    {
        if (next.count != coefficients.count)
            clear();

        coefficients = next;
    }

    /** Filters samples in place, then clears state values that are tiny (denormal territory) or not numbers. */
    void process (float* data, int numSamples) noexcept
    {
        const auto& c = coefficients;
        const MonoLane lane { data };

        if (c.isFirstOrder())
            runFirstOrder (lane, c.b0, c.b1, c.firstOrderA1(), z1, numSamples);
        else
            runSecondOrder (lane, c.b0, c.b1, c.b2, c.a1, c.a2, z1, z2, numSamples);

        z1 = flushed (z1);
        z2 = flushed (z2);
    }

    static double flushed (double v) noexcept { return (std::isnan (v) || std::abs (v) <= 1.0e-8) ? 0.0 : v; }

    /** Two channels' sections at once, one per lane of a two-double vector: the same arithmetic per channel
        as process, so each channel comes out bit for bit as it would alone. */
    static void processPair (LiveSection& first, LiveSection& second, float* data0, float* data1,
                             int numSamples) noexcept
    {
        if (first.coefficients.isFirstOrder() || second.coefficients.isFirstOrder())
        {
            first.process (data0, numSamples);
            second.process (data1, numSamples);
            return;
        }

        const auto& c = first.coefficients;
        const auto& d = second.coefficients;
        const auto pair = [] (double a, double b) { return DoublePair::of (a, b); };
        auto s1 = pair (first.z1, second.z1), s2 = pair (first.z2, second.z2);

        runSecondOrder (StereoLanes { data0, data1 }, pair (c.b0, d.b0), pair (c.b1, d.b1), pair (c.b2, d.b2),
                        pair (c.a1, d.a1), pair (c.a2, d.a2), s1, s2, numSamples);

        first.z1 = flushed (s1.first());
        first.z2 = flushed (s2.first());
        second.z1 = flushed (s1.second());
        second.z2 = flushed (s2.second());
    }

private:
    template <typename Lanes, typename Value>
    static void runSecondOrder (const Lanes& lanes, Value b0, Value b1, Value b2, Value a1, Value a2, Value& z1,
                                Value& z2, int numSamples) noexcept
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
    static void runFirstOrder (const Lanes& lanes, Value b0, Value b1, Value a1, Value& z1, int numSamples) noexcept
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
};

/** A live double-precision correction section (transposed direct form II) with its state. */
struct CorrectionSection
{
    CorrectionCoefficients coefficients;
    double z1 = 0.0, z2 = 0.0;

    void clear() noexcept { z1 = z2 = 0.0; }

    void process (float* data, int numSamples) noexcept
    {
        const auto& c = coefficients;

        for (int i = 0; i < numSamples; ++i)
        {
            const double x = data[i];
            const auto y = c.b0 * x + z1;
            z1 = c.b1 * x - c.a1 * y + z2;
            z2 = c.b2 * x - c.a2 * y;
            data[i] = (float) y;
        }
    }
};

/** The live sections of one channel, plus which of them ran in the previous pass: a section that starts
    running again after a pause starts from rest instead of from the state it was frozen with. */
struct EQChannelFilters
{
    std::array<LiveSection, 28> sections {};
    std::array<CorrectionSection, 4> corrections {};

    std::array<bool, 4> alwaysRan {}, gatedRan {}, correctionRan {};
    bool hpfRan = false, lpfRan = false;

    void clear() noexcept
    {
        for (auto& s : sections)
            s.clear();

        for (auto& c : corrections)
            c.clear();

        alwaysRan = {};
        gatedRan = {};
        correctionRan = {};
        hpfRan = lpfRan = false;
    }
};
} // namespace klv2850
