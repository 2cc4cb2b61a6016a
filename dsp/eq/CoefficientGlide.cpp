#include "dsp/eq/CoefficientGlide.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
namespace
{
/** Where a denominator puts its poles, as the state-variable filter with the same poles would say it: g = tan (w / 2)
    of their frequency and k = 1 / Q their damping, both squared (comparing them needs no roots). Defined for every
    stable denominator, first-order ones and the identity (g = 1, k = 2) included. */
struct PolePlace
{
    double gSquared, kSquared;
};

PolePlace placeOfPoles (const CoefficientVector& c) noexcept
{
    const double a1 = c[3], a2 = c[4];
    const double low = std::max (1.0 + a1 + a2, 1.0e-30), high = std::max (1.0 - a1 + a2, 1.0e-30);
    const double damping = std::max (2.0 * (1.0 - a2), 1.0e-30);
    return { low / high, damping * damping / (high * low) };
}

/** Poles this close move while heard without ringing: frequency and damping within a factor of about 1.4 (0.35 in
    natural logarithms). */
bool polesAreClose (const CoefficientVector& a, const CoefficientVector& b) noexcept
{
    constexpr double squaredFactor = 2.0137527074704766; // e^(2 x 0.35)
    const auto within = [] (double x, double y) { return x <= y * squaredFactor && y <= x * squaredFactor; };
    const auto p = placeOfPoles (a), q = placeOfPoles (b);
    return within (p.gSquared, q.gSquared) && within (p.kSquared, q.kSquared);
}

/** The flat section with c's poles: its numerator equals its denominator. */
CoefficientVector flatWith (const CoefficientVector& c) noexcept { return { 1.0, c[3], c[4], c[3], c[4] }; }

bool isIdentity (const CoefficientVector& c) noexcept
{
    return c[0] == 1.0 && c[1] == 0.0 && c[2] == 0.0 && c[3] == 0.0 && c[4] == 0.0;
}

bool isFlat (const CoefficientVector& c) noexcept
{
    return std::abs (c[0] - 1.0) + std::abs (c[1] - c[3]) + std::abs (c[2] - c[4]) <= 1.0e-12;
}

double largestDifference (const CoefficientVector& a, const CoefficientVector& b) noexcept
{
    double largest = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k)
        largest = std::max (largest, std::abs (a[k] - b[k]));
    return largest;
}

/** A ramp moves no coefficient further than this: its start and end bend the coefficients' course, which a larger
    move would make heard on a low tone. */
constexpr double rampReach = 0.02;

/** A stage other than the last turns to the next when this share of its distance is left. */
constexpr double stageLeft = 0.05;

/** The last stage ends this close to its goal: closer than the sections' rounding could tell. */
constexpr double arrived = 1.0e-13;

/** A forming curve this close to its goal covers the rest as a ramp over the curve's span, which starts with about
    the speed the curve has: a bend in the coefficients' course far smaller than a ramp's own, and the sections run
    the rest at a ramp's cost instead of a curve's. */
constexpr double tailReach = 1.0e-4;
} // namespace

void GlideCourse::prepare (double sampleRate)
{
    minimumRamp = std::max (1, (int) std::lround (rampSeconds * sampleRate));
    r = std::exp (-1.0 / std::max (timeConstantSeconds * sampleRate, 1.0));
    leadPerStep = (1.0 - r) / r;
    span = 1.0 / -std::log (r);
    tailSamples = std::max (1, (int) std::lround (span));

    for (auto* table : { &decayWeights, &rampWeights, &bendWeights })
        table->resize ((size_t) pieceSamples + 1);

    for (int n = 0; n <= pieceSamples; ++n)
    {
        decayWeights[(size_t) n] = std::pow (r, (double) n);
        rampWeights[(size_t) n] = n * decayWeights[(size_t) n];
        bendWeights[(size_t) n] = 0.5 * n * (n - 1) * decayWeights[(size_t) n];
    }
}

CoefficientVector CoefficientGlide::coefficientsAt (int n, const GlideCourse& course) const noexcept
{
    CoefficientVector c;

    for (std::size_t k = 0; k < c.size(); ++k)
        c[k] = mode == ramping
                   ? at[k] + step[k] * n
                   : goal[k] + settle[k] * course.decay()[n] + lead[k] * course.ramp()[n] + bend[k] * course.bend()[n];

    return c;
}

CoefficientVector CoefficientGlide::velocity (const GlideCourse& course) const noexcept
{
    CoefficientVector v {};

    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = mode == ramping   ? step[k]
               : mode == curving ? settle[k] * (course.getR() - 1.0) + lead[k] * course.getR()
                                 : 0.0;

    return v;
}

void CoefficientGlide::startCurve (const CoefficientVector& from, const CoefficientVector& speed,
                                   const GlideCourse& course) noexcept
{
    // From a ramp or from rest: the speed kept (c(1) - c(0) = lead r), no acceleration (c(2) - 2 c(1) + c(0) =
    // lead (2 r^2 - 2 r) + bend r^2 = 0).
    const double r = course.getR();
    goal = from;
    settle = {};

    for (std::size_t k = 0; k < lead.size(); ++k)
    {
        lead[k] = speed[k] / r;
        bend[k] = 2.0 * lead[k] * (1.0 - r) / r;
    }

    mode = curving;
}

void CoefficientGlide::aimAt (const CoefficientVector& next, Stage nextStage, const GlideCourse& course) noexcept
{
    stageDistance = 0.0;

    const double perStep = course.getLeadPerStep();

    for (std::size_t k = 0; k < next.size(); ++k)
    {
        const double moved = goal[k] - next[k];
        settle[k] += moved;
        lead[k] += moved * perStep;           // keeps the speed
        bend[k] += moved * perStep * perStep; // and the acceleration
        stageDistance = std::max (stageDistance, std::abs (settle[k]));
    }

    goal = next;
    stage = nextStage;
}

void CoefficientGlide::planCurve (const CoefficientVector& target, const GlideCourse& course) noexcept
{
    const auto here = coefficientsAt (0, course);

    if (polesAreClose (here, target))
        aimAt (target, forming, course);
    else if (isIdentity (target))
        aimAt (flatWith (here), settling, course);
    else if (isFlat (here))
        aimAt (flatWith (target), moving, course);
    else
        aimAt (flatWith (here), flattening, course);
}

void CoefficientGlide::headFor (const CoefficientVector& current, const CoefficientVector& target, bool stateIsClear,
                                int blockSamples, const GlideCourse& course) noexcept
{
    auto here = isActive() ? coefficientsAt (0, course) : current;
    auto speed = velocity (course);

    if (stateIsClear && isFlat (here))
    {
        here = flatWith (target);
        speed = {};
        mode = resting;
    }

    const bool small = polesAreClose (here, target) && largestDifference (here, target) <= rampReach;

    if (small && (mode != curving || stage == forming))
    {
        rampTo (target, course.rampLength (blockSamples), here);
        return;
    }

    if (mode != curving)
        startCurve (here, speed, course);

    planCurve (target, course);
}

void CoefficientGlide::rampTo (const CoefficientVector& target, int length, const CoefficientVector& here) noexcept
{
    at = here;
    for (std::size_t k = 0; k < step.size(); ++k)
        step[k] = (target[k] - here[k]) / length;
    remaining = length;
    mode = ramping;
}

void CoefficientGlide::rampTo (const CoefficientVector& target, int length, const GlideCourse& course) noexcept
{
    rampTo (target, length, coefficientsAt (0, course));
}

bool CoefficientGlide::advanceCurve (int numSamples, const CoefficientVector& target,
                                     const GlideCourse& course) noexcept
{
    const double d = course.decay()[numSamples], n = numSamples, span = course.getSpan();
    double left = 0.0;

    for (std::size_t k = 0; k < settle.size(); ++k)
    {
        settle[k] = d * (settle[k] + n * lead[k] + 0.5 * n * (n - 1.0) * bend[k]);
        lead[k] = d * (lead[k] + n * bend[k]);
        bend[k] *= d;
        left = std::max (left, std::abs (settle[k]) + (std::abs (lead[k]) + std::abs (bend[k]) * span) * span);
    }

    if (stage == forming && left <= tailReach)
    {
        rampTo (target, course.tailLength(), course);
        return false;
    }

    if (stage == forming || stage == settling)
        return left <= arrived;

    if (left <= stageLeft * stageDistance || left <= arrived)
    {
        const auto here = coefficientsAt (0, course);

        if (stage == moving || polesAreClose (here, target))
            aimAt (target, forming, course);
        else
            aimAt (flatWith (target), moving, course);
    }

    return false;
}
} // namespace klv2850
