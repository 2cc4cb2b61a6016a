#pragma once

#include "dsp/common/CompilerHints.h"
#include "dsp/eq/CoefficientGlide.h"
#include "dsp/eq/SectionLanes.h"
#include "dsp/eq/SectionRunner.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if VANTREL_EQ_SSE2
#include <xmmintrin.h>
#endif

namespace klv2850
{
/** A run of two channels' sections at rest, done sample by sample through every section in one loop instead of
    section by section over the block: the block's set-up is paid once for the run, not once per section. Each
    section does the same arithmetic as it does alone (LiveSection::processPair, CorrectionSection::process,
    LiveSection::passThrough), and a sample is rounded to float between sections exactly as when it is stored and
    loaded again, so the output is the same bit for bit. Audio thread. */
struct PairedCascade
{
    enum Kind : std::uint8_t
    {
        secondOrder,
        firstOrder,
        correction,
        passThrough
    };

    /** One section of the run with both channels' coefficients, one per lane (a first-order section's feedback
        coefficient in a1), and where its two channels keep their states (z1, then z2). */
    struct Stage
    {
        DoublePair b0, b1, b2, a1, a2;
        DoublePair s1, s2;
        double* own = nullptr;
        double* partner = nullptr;
        Kind kind = passThrough;
    };

    static constexpr std::size_t capacity = 32;

    int count = 0;
    /** The stages hold their sections' states (since a run, until handBack). */
    bool holdsStates = false;
    std::array<Stage, capacity> stages {};

    /** Both sections must be of one order. */
    void addSection (LiveSection& first, LiveSection& second) noexcept
    {
        add (first.coefficients.isFirstOrder() ? firstOrder : secondOrder, &first.z1, &second.z1,
             toCoefficientVector (first.coefficients), toCoefficientVector (second.coefficients));
    }

    void addCorrection (CorrectionSection& first, CorrectionSection& second) noexcept
    {
        add (correction, &first.z1, &second.z1, toCoefficientVector (first.coefficients),
             toCoefficientVector (second.coefficients));
    }

    void addPassThrough() noexcept { add (passThrough, nullptr, nullptr, {}, {}); }

    /** Runs the stages over both channels' samples in place. The first run takes the sections' states over and
        keeps them, block after block, cleared of tiny values after each block as the sections' own process would,
        until handBack: they are the sections' states in the meantime. */
    VANTREL_OUT_OF_LINE
    void run (float* data0, float* data1, int numSamples) noexcept
    {
        Stage* const first = stages.data();
        Stage* const last = first + count;

        if (! holdsStates)
        {
            for (auto* stage = first; stage != last; ++stage)
                if (stage->kind != passThrough)
                {
                    stage->s1 = DoublePair::of (stage->own[0], stage->partner[0]);
                    stage->s2 = DoublePair::of (stage->own[1], stage->partner[1]);
                }

            holdsStates = true;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            auto rounded = loadFloats (data0 + i, data1 + i);
            auto x = widened (rounded);

            for (auto* c = first; c != last; ++c)
            {
                DoublePair y;

                if (c->kind == secondOrder)
                {
                    y = c->b0 * x + c->s1;
                    c->s1 = (c->b1 * x + c->s2) - c->a1 * y;
                    c->s2 = c->b2 * x - c->a2 * y;
                }
                else if (c->kind == correction)
                {
                    y = c->b0 * x + c->s1;
                    c->s1 = c->b1 * x - c->a1 * y + c->s2;
                    c->s2 = c->b2 * x - c->a2 * y;
                }
                else if (c->kind == firstOrder)
                {
                    y = c->b0 * x + c->s1;
                    c->s1 = c->b1 * x - c->a1 * y;
                }
                else
                {
                    rounded = plusZero (rounded);
                    x = widened (rounded);
                    continue;
                }

                rounded = narrowed (y);
                x = widened (rounded);
            }

            storeFloats (rounded, data0 + i, data1 + i);
        }

        // A section clears the state values that are tiny after a block; a correction keeps them.
        for (auto* stage = first; stage != last; ++stage)
            if (stage->kind < correction)
            {
                stage->s1 = stage->s1.zeroedWhereTiny (LiveSection::flushLimit);
                stage->s2 = stage->s2.zeroedWhereTiny (LiveSection::flushLimit);
            }
    }

    /** Gives the states a run took over back to the sections; the sections' own states count again. */
    void handBack() noexcept
    {
        if (! holdsStates)
            return;

        for (int k = 0; k < count; ++k)
        {
            const auto& stage = stages[(std::size_t) k];

            if (stage.kind != passThrough)
            {
                stage.own[0] = stage.s1.first();
                stage.own[1] = stage.s2.first();
                stage.partner[0] = stage.s1.second();
                stage.partner[1] = stage.s2.second();
            }
        }

        holdsStates = false;
    }

private:
    /** A stage with each channel's coefficients in the five-coefficient form (a first-order section's feedback
        coefficient in a1). */
    void add (Kind kind, double* own, double* partner, const CoefficientVector& c, const CoefficientVector& d) noexcept
    {
        static_assert (offsetof (LiveSection, z2) == offsetof (LiveSection, z1) + sizeof (double)
                           && offsetof (CorrectionSection, z2) == offsetof (CorrectionSection, z1) + sizeof (double),
                       "a state is z1 followed by z2");
        auto& stage = stages[(std::size_t) count++];
        stage.kind = kind;
        stage.own = own;
        stage.partner = partner;
        stage.b0 = DoublePair::of (c[0], d[0]);
        stage.b1 = DoublePair::of (c[1], d[1]);
        stage.b2 = DoublePair::of (c[2], d[2]);
        stage.a1 = DoublePair::of (c[3], d[3]);
        stage.a2 = DoublePair::of (c[4], d[4]);
    }

#if VANTREL_EQ_SSE2
    /** Two channels' samples as floats in the low lanes. */
    using Floats = __m128;

    static Floats loadFloats (const float* a, const float* b) noexcept
    {
        return _mm_unpacklo_ps (_mm_load_ss (a), _mm_load_ss (b));
    }
    static DoublePair widened (Floats f) noexcept { return { _mm_cvtps_pd (f) }; }
    static Floats narrowed (DoublePair y) noexcept { return _mm_cvtpd_ps (y.v); }
    static Floats plusZero (Floats f) noexcept { return _mm_add_ps (f, _mm_setzero_ps()); }
    static void storeFloats (Floats f, float* a, float* b) noexcept
    {
        _mm_store_ss (a, f);
        _mm_store_ss (b, _mm_shuffle_ps (f, f, 1));
    }
#else
    struct Floats
    {
        float a, b;
    };

    static Floats loadFloats (const float* a, const float* b) noexcept { return { *a, *b }; }
    static DoublePair widened (Floats f) noexcept { return DoublePair::of (f.a, f.b); }
    static Floats narrowed (DoublePair y) noexcept { return { (float) y.first(), (float) y.second() }; }
    static Floats plusZero (Floats f) noexcept { return { f.a + 0.0f, f.b + 0.0f }; }
    static void storeFloats (Floats f, float* a, float* b) noexcept
    {
        *a = f.a;
        *b = f.b;
    }
#endif
};
} // namespace klv2850
