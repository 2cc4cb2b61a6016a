#pragma once

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define VANTREL_EQ_SSE2 1
#else
#include <cmath>
#endif

namespace klv2850
{
/** The samples of one channel as the double lane a section recursion runs on: float in, double inside, float
    out. Audio thread. */
struct MonoLane
{
    using Value = double;

    float* data;

    /** A value for the lane, the first of the two given (one per lane where two lanes run). */
    static Value both (double first, double) noexcept { return first; }

    Value load (int i) const noexcept { return data[i]; }
    void store (int i, Value y) const noexcept { data[i] = (float) y; }
};

/** Two doubles that take part in the same arithmetic lane by lane: each lane rounds exactly as a plain double
    would, so two channels run together give the same bits as each run alone. */
struct DoublePair
{
#if VANTREL_EQ_SSE2
    __m128d v;

    static DoublePair of (double first, double second) noexcept { return { _mm_set_pd (second, first) }; }
    double first() const noexcept { return _mm_cvtsd_f64 (v); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }

    /** Each lane zeroed where it is not a number or at most limit in size, as the same test on a plain double. */
    DoublePair zeroedWhereTiny (double limit) const noexcept
    {
        const auto magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
        const auto tiny = _mm_or_pd (_mm_cmpunord_pd (v, v), _mm_cmple_pd (magnitude, _mm_set1_pd (limit)));
        return { _mm_andnot_pd (tiny, v) };
    }
#else
    double lo, hi;

    static DoublePair of (double first, double second) noexcept { return { first, second }; }
    double first() const noexcept { return lo; }
    double second() const noexcept { return hi; }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { a.lo + b.lo, a.hi + b.hi }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { a.lo - b.lo, a.hi - b.hi }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { a.lo * b.lo, a.hi * b.hi }; }

    DoublePair zeroedWhereTiny (double limit) const noexcept
    {
        const auto zeroed = [limit] (double x) { return (std::isnan (x) || std::abs (x) <= limit) ? 0.0 : x; };
        return { zeroed (lo), zeroed (hi) };
    }
#endif
};

/** The samples of two channels, one per lane of a DoublePair. Audio thread. */
struct StereoLanes
{
    using Value = DoublePair;

    float* data0;
    float* data1;

    /** A value per lane. */
    static Value both (double first, double second) noexcept { return DoublePair::of (first, second); }

    Value load (int i) const noexcept
    {
#if VANTREL_EQ_SSE2
        return { _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (data0 + i), _mm_load_ss (data1 + i))) };
#else
        return DoublePair::of (data0[i], data1[i]);
#endif
    }

    void store (int i, Value y) const noexcept
    {
#if VANTREL_EQ_SSE2
        const auto pair = _mm_cvtpd_ps (y.v);
        _mm_store_ss (data0 + i, pair);
        _mm_store_ss (data1 + i, _mm_shuffle_ps (pair, pair, 1));
#else
        data0[i] = (float) y.first();
        data1[i] = (float) y.second();
#endif
    }
};
} // namespace klv2850
