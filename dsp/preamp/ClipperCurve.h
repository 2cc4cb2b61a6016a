#pragma once

#include "dsp/preamp/ClipperModel.h"

#include <algorithm>
#include <cmath>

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
        auto y = t < (positive ? linearBelowPos : linearBelowNeg) ? makeup * a : makeup * a / kneeDivisor (t, knee);

        if (! positive)
            y = -y;

        y = y > limit ? limit : std::max (y, -limit);

        reduction = 0.0f;

        if (a > 1e-6f && makeup > 1e-6f)
            reduction = std::max (0.0f, 1.0f - (std::abs (y) / a) / makeup);

        return y;
    }

    float limit, kneePos, kneeNeg, makeupPos, makeupNeg;
    float linearBelowPos, linearBelowNeg;
};
} // namespace klv2850
