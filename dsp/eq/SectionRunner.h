#pragma once

#include "dsp/eq/EqTypes.h"

#include <array>
#include <cmath>

namespace klv2850
{
/** A live single-precision section (first or second order, transposed direct form II) with its state. */
struct FloatSection
{
    SectionCoefficients coefficients;
    float z1 = 0.0f, z2 = 0.0f;

    void clear() noexcept { z1 = z2 = 0.0f; }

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
        auto s1 = z1, s2 = z2;

        if (c.isFirstOrder())
        {
            const auto a1 = c.firstOrderA1();

            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = data[i];
                const auto y = c.b0 * x + s1;
                s1 = c.b1 * x - a1 * y;
                data[i] = y;
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = data[i];
                const auto y = c.b0 * x + s1;
                s1 = c.b1 * x - c.a1 * y + s2;
                s2 = c.b2 * x - c.a2 * y;
                data[i] = y;
            }
        }

        z1 = flushed (s1);
        z2 = flushed (s2);
    }

    static float flushed (float v) noexcept { return (std::isnan (v) || std::abs (v) <= 1.0e-8f) ? 0.0f : v; }

    /** Two channels' sections at once: the same arithmetic per channel as process, with the two independent
        recursions interleaved so that one hides the other's latency. */
    static void processPair (FloatSection& first, FloatSection& second, float* data0, float* data1,
                             int numSamples) noexcept
    {
        if (first.coefficients.isFirstOrder() || second.coefficients.isFirstOrder())
        {
            first.process (data0, numSamples);
            second.process (data1, numSamples);
            return;
        }

        const auto c = first.coefficients, d = second.coefficients;
        auto p1 = first.z1, p2 = first.z2, q1 = second.z1, q2 = second.z2;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data0[i], u = data1[i];
            const auto y = c.b0 * x + p1;
            const auto v = d.b0 * u + q1;
            p1 = c.b1 * x - c.a1 * y + p2;
            q1 = d.b1 * u - d.a1 * v + q2;
            p2 = c.b2 * x - c.a2 * y;
            q2 = d.b2 * u - d.a2 * v;
            data0[i] = y;
            data1[i] = v;
        }

        first.z1 = flushed (p1);
        first.z2 = flushed (p2);
        second.z1 = flushed (q1);
        second.z2 = flushed (q2);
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
    std::array<FloatSection, 28> sections {};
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
