#pragma once

#include "dsp/common/CompilerHints.h"
#include "dsp/preamp/ClipperModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define VANTREL_CLIPPER_SSE2 1
#endif

namespace klv2850
{
/** The active clipper constants in the single precision the clipper stage works in, taken once per block. */
struct ClipperCurve
{
    explicit ClipperCurve (const ClipperModel& model) noexcept
        : limit ((float) model.limit)
        , kneePos ((float) model.kneePos)
        , kneeNeg ((float) model.kneeNeg)
        , makeupPos ((float) model.makeupPos)
        , makeupNeg ((float) model.makeupNeg)
        , linearBelowPos (linearLimit (kneePos))
        , linearBelowNeg (linearLimit (kneeNeg))
    {
    }

    /** Below this a / R, (a / R)^N is under 2^-26, so ((a / R)^N + 1)^(1/N) rounds to exactly 1 in single
        precision: the curve is M a there, and skipping the powers changes no bit of the result. */
    static float linearLimit (float knee) noexcept
    {
        return knee > 0.0f ? std::pow (std::ldexp (1.0f, -26), 1.0f / knee) : 0.0f;
    }

    /** (t^N + 1)^(1/N). Where t^N overflows single precision (steep knees), 1 + t^-N is 1 to far below float
        resolution, so the divisor is t itself rather than infinity (which would silence the loudest input). */
    static float kneeDivisor (float t, float knee) noexcept
    {
        const auto power = std::pow (t, knee);
        return std::isinf (power) ? t : std::pow (power + 1.0f, 1.0f / knee);
    }

    /** Soft-clips one sample: M a / ((a / R)^N + 1)^(1/N) with the sign of x, then a hard ceiling at +-R.
        reduction receives the fractional gain reduction relative to the make-up gain (0 when none). */
    float process (float x, float& reduction) const noexcept
    {
        const auto a = std::abs (x);
        const auto positive = x >= 0.0f;
        const auto knee = positive ? kneePos : kneeNeg;
        const auto makeup = positive ? makeupPos : makeupNeg;

        // Capping a / R at 30 keeps t^N finite for the usual knees while the curve has long since saturated.
        const auto t = std::min (a / limit, 30.0f);
        const auto y =
            t < (positive ? linearBelowPos : linearBelowNeg) ? makeup * a : makeup * a / kneeDivisor (t, knee);
        return finish (positive, a, makeup, y, reduction);
    }

    /** True when process() takes the curve as M a for x (NaN is not). */
    bool isLinear (float x) const noexcept
    {
        const auto t = std::min (std::abs (x) / limit, 30.0f);
        return t < (x >= 0.0f ? linearBelowPos : linearBelowNeg);
    }

    /** process() for a sample where isLinear holds: the same arithmetic, without the powers. */
    float processLinear (float x, float& reduction) const noexcept
    {
        const auto a = std::abs (x);
        const auto positive = x >= 0.0f;
        const auto makeup = positive ? makeupPos : makeupNeg;
        return finish (positive, a, makeup, makeup * a, reduction);
    }

    /** process() over a run of samples in place; returns the largest reduction. Groups of samples that
        all lie below the knee take a vectorised path without the powers; every sample comes out exactly
        as from process(). */
    VANTREL_ALWAYS_INLINE float processBlock (float* samples, int n) const noexcept
    {
        constexpr int group = 16;
        float largest = 0.0f;
        int t = 0;

        for (; t + group <= n; t += group)
        {
            float* s = samples + t;
            int linear = 0;
#if VANTREL_CLIPPER_SSE2
            for (int i = 0; i < group; i += 4)
                linear += countLinear4 (s + i);
#else
            for (int i = 0; i < group; ++i)
                linear += isLinear (s[i]) ? 1 : 0;
#endif

            float reduction[group];
            if (linear == group)
            {
#if VANTREL_CLIPPER_SSE2
                for (int i = 0; i < group; i += 4)
                    processLinear4 (s + i, reduction + i);
#else
                for (int i = 0; i < group; ++i)
                    s[i] = processLinear (s[i], reduction[i]);
#endif
            }
            else
            {
                for (int i = 0; i < group; ++i)
                    s[i] = process (s[i], reduction[i]);
            }

            for (int i = 0; i < group; ++i)
                largest = std::max (largest, reduction[i]);
        }

        for (; t < n; ++t)
        {
            float reduction;
            samples[t] = process (samples[t], reduction);
            largest = std::max (largest, reduction);
        }

        return largest;
    }

    /** processBlock over two channels' runs in one call, so a stereo block pays the call's set-up once; gives
        each channel's largest reduction. */
    void processPair (float* first, float* second, int n, float& largestFirst, float& largestSecond) const noexcept
    {
        largestFirst = processBlock (first, n);
        largestSecond = processBlock (second, n);
    }

#if VANTREL_CLIPPER_SSE2
    /** How many of four samples isLinear holds for, lane by lane the same test. */
    int countLinear4 (const float* x4) const noexcept
    {
        const __m128 x = _mm_loadu_ps (x4);
        const __m128 a = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
        // min (q, 30) turns a NaN quotient into 30 where std::min keeps NaN; both then fail the test.
        const __m128 t = _mm_min_ps (_mm_div_ps (a, _mm_set1_ps (limit)), _mm_set1_ps (30.0f));
        const __m128 below =
            select (_mm_cmpge_ps (x, _mm_setzero_ps()), _mm_set1_ps (linearBelowPos), _mm_set1_ps (linearBelowNeg));
        const int mask = _mm_movemask_ps (_mm_cmplt_ps (t, below));
        return (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1) + ((mask >> 3) & 1);
    }

    /** processLinear on four samples in place, lane by lane the same operations. */
    void processLinear4 (float* x4, float* reduction4) const noexcept
    {
        const __m128 zero = _mm_setzero_ps();
        const __m128 signBit = _mm_set1_ps (-0.0f);
        const __m128 x = _mm_loadu_ps (x4);
        const __m128 a = _mm_andnot_ps (signBit, x);
        const __m128 positive = _mm_cmpge_ps (x, zero);
        const __m128 makeup = select (positive, _mm_set1_ps (makeupPos), _mm_set1_ps (makeupNeg));

        __m128 y = _mm_mul_ps (makeup, a);
        y = select (positive, y, _mm_xor_ps (y, signBit));
        const __m128 upper = _mm_set1_ps (limit);
        const __m128 lower = _mm_set1_ps (-limit);
        y = select (_mm_cmpgt_ps (y, upper), upper, select (_mm_cmplt_ps (y, lower), lower, y));

        const __m128 ratio =
            _mm_sub_ps (_mm_set1_ps (1.0f), _mm_div_ps (_mm_div_ps (_mm_andnot_ps (signBit, y), a), makeup));
        const __m128 threshold = _mm_set1_ps (1e-6f);
        const __m128 measured = _mm_and_ps (_mm_cmpgt_ps (a, threshold), _mm_cmpgt_ps (makeup, threshold));
        const __m128 positiveRatio = _mm_and_ps (_mm_cmplt_ps (zero, ratio), ratio);

        _mm_storeu_ps (x4, y);
        _mm_storeu_ps (reduction4, _mm_and_ps (measured, positiveRatio));
    }

    static __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
    }
#endif

    /** The sign, the hard ceiling and the reduction, shared by every path. */
    float finish (bool positive, float a, float makeup, float y, float& reduction) const noexcept
    {
        y = positive ? y : -y;
        y = y > limit ? limit : std::max (y, -limit);

        const auto ratio = 1.0f - (std::abs (y) / a) / makeup;
        const auto measured = (a > 1e-6f) & (makeup > 1e-6f);
        reduction = measured ? std::max (0.0f, ratio) : 0.0f;
        return y;
    }

    float limit, kneePos, kneeNeg, makeupPos, makeupNeg;
    float linearBelowPos, linearBelowNeg;
};

/** The curve of a model's active constants, built again only when they change (building it takes powers).
    Audio thread. */
class ClipperCurveCache
{
public:
    const ClipperCurve& curveFor (const ClipperModel& model) noexcept
    {
        const double constants[] = { model.limit, model.kneePos, model.kneeNeg, model.makeupPos, model.makeupNeg };

        if (! std::equal (std::begin (constants), std::end (constants), std::begin (builtFrom)))
        {
            curve = ClipperCurve (model);
            std::copy (std::begin (constants), std::end (constants), std::begin (builtFrom));
        }

        return curve;
    }

private:
    ClipperCurve curve { ClipperModel {} };
    double builtFrom[5] { ClipperModel {}.limit, ClipperModel {}.kneePos, ClipperModel {}.kneeNeg,
                          ClipperModel {}.makeupPos, ClipperModel {}.makeupNeg };
};
} // namespace klv2850
