#pragma once

#include "dsp/eq/EqTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace klv2850
{
/** Five coefficients in one form for every section, so that sections of either order can glide into each other:
    b0, b1, b2, a1, a2 (a0 = 1); a first-order section has b2 = a2 = 0. */
using CoefficientVector = std::array<double, 5>;

inline CoefficientVector toCoefficientVector (const SectionCoefficients& c) noexcept
{
    if (c.isFirstOrder())
        return { c.b0, c.b1, 0.0, c.firstOrderA1(), 0.0 };

    return { c.b0, c.b1, c.b2, c.a1, c.a2 };
}

inline CoefficientVector toCoefficientVector (const CorrectionCoefficients& c) noexcept
{
    return { c.b0, c.b1, c.b2, c.a1, c.a2 };
}

/** The timing of glides, in samples at the equaliser's rate, and the tabulated weights of their curves.

    A small move (poles staying close) ramps: the coefficients move in equal steps, one per sample, to the target,
    over rampSeconds or the block that brought it, whichever is longer; a ramp retaken before its end starts from
    where it stands. The sections take the ramp's coefficients in steps of a few samples (recursions::ramped), which
    costs them little more than running at rest.

    A far move follows a curve: every coefficient follows its goal through three one-pole smoothers in series
    (critically damped), leaving with the speed and the acceleration it had and never overshooting, so that each
    moment's coefficients are a weighted mean, with positive weights, of earlier goals and every section stays
    stable throughout. Between changes of goal the curve is goal + settle x r^n + lead x n r^n + bend x
    n (n - 1) / 2 r^n. */
class GlideCourse
{
public:
    static constexpr double rampSeconds = 0.01;
    /** The time constant of each of the curve's smoothers: about 90 % of a move is made within 10 ms. */
    static constexpr double timeConstantSeconds = 0.0019;
    /** Curves are followed in pieces of at most this many samples, between which they may change goal or end. */
    static constexpr int pieceSamples = 32;

    GlideCourse() { prepare (48000.0); }

    /** Tabulates for a rate in Hz (allocates). Not concurrently with processing. */
    void prepare (double sampleRate);

    /** Samples the ramp takes that ends a curve: about the curve's span. */
    int tailLength() const noexcept { return tailSamples; }

    /** Samples a ramp takes for a move that arrives with a block of blockSamples. */
    int rampLength (int blockSamples) const noexcept { return std::max (minimumRamp, blockSamples); }

    /** The curve's weights r^n, n r^n and n (n - 1) / 2 r^n, for n = 0 .. pieceSamples. */
    const double* decay() const noexcept { return decayWeights.data(); }
    const double* ramp() const noexcept { return rampWeights.data(); }
    const double* bend() const noexcept { return bendWeights.data(); }

    double getR() const noexcept { return r; }
    /** What a change of goal adds to the lead per unit it adds to the settle: (1 - r) / r; to the bend, its square. */
    double getLeadPerStep() const noexcept { return leadPerStep; }
    /** Samples over which a lead weighs most: 1 / ln (1 / r), about the time constant. */
    double getSpan() const noexcept { return span; }

private:
    int minimumRamp = 480, tailSamples = 91;
    double r = 0.0, leadPerStep = 0.0, span = 0.0;
    std::vector<double> decayWeights, rampWeights, bendWeights;
};

/** One section's way to its target (see GlideCourse for ramps and curves).

    A curve goes in stages where poles would move far (a design far from the last, another kind of section, a
    section that starts or stops running): moving poles far while the section is heard would ring. Its numerator
    glides onto its denominator first (the section turns flat, poles in place), then the poles glide to the
    target's while numerator and denominator stay equal (a flat section's state is then not driven by the input and
    dies away), and last the numerator glides to the target's. A section headed for the identity (one that stops)
    stays flat with its poles in place until its state has died away, and only then lands on the identity. */
struct CoefficientGlide
{
    enum Mode
    {
        resting,
        ramping,
        curving
    };

    enum Stage
    {
        flattening,
        moving,
        forming,
        settling
    };

    Mode mode = resting;

    /** Ramp: the coefficients at the start of the present piece, their step per sample, and the samples left. */
    CoefficientVector at {}, step {};
    int remaining = 0;

    /** Curve: at the start of the present piece goal + settle; n samples in, goal + settle x decay[n] + lead x
        ramp[n] + bend x bend[n]. */
    CoefficientVector goal {}, settle {}, lead {}, bend {};
    Stage stage = forming;
    double stageDistance = 0.0; ///< largest coefficient distance at the start of the stage

    bool isActive() const noexcept { return mode != resting; }

    /** Heads for target from `current` at rest, or from where the glide stands, keeping its speed; a move that
        arrives with a block of blockSamples. A flat section whose state is clear is not driven by anything: its
        poles move to the target's at once. */
    void headFor (const CoefficientVector& current, const CoefficientVector& target, bool stateIsClear,
                  int blockSamples, const GlideCourse& course) noexcept;

    /** A ramp's or curve's coefficients n samples into the present piece. */
    CoefficientVector coefficientsAt (int n, const GlideCourse& course) const noexcept;

    /** Moves on numSamples (a curve at most pieceSamples, a ramp at most remaining). True when the glide has
        arrived (a settling curve: and the section may stop once its state has died away). */
    bool advance (int numSamples, const CoefficientVector& target, const GlideCourse& course) noexcept
    {
        if (mode != ramping)
            return advanceCurve (numSamples, target, course);

        for (std::size_t k = 0; k < at.size(); ++k)
            at[k] += step[k] * numSamples;

        remaining -= numSamples;
        return remaining <= 0;
    }

    /** Comes to rest once the glide has arrived, given the section's state: false (the glide goes on) while a
        settling section's state has not died away yet; a settled state is cleared. */
    bool land (double& state1, double& state2) noexcept
    {
        if (mode == curving && stage == settling)
        {
            if (! isQuiet (state1, state2))
                return false;

            state1 = state2 = 0.0;
        }

        mode = resting;
        return true;
    }

    /** A section whose state is this small has nothing left to say: below it the sections flush their state. */
    static bool isQuiet (double z1, double z2) noexcept { return std::abs (z1) + std::abs (z2) <= 1.0e-8; }

private:
    bool advanceCurve (int numSamples, const CoefficientVector& target, const GlideCourse& course) noexcept;
    CoefficientVector velocity (const GlideCourse& course) const noexcept;
    void startCurve (const CoefficientVector& from, const CoefficientVector& speed, const GlideCourse& course) noexcept;
    void aimAt (const CoefficientVector& next, Stage nextStage, const GlideCourse& course) noexcept;
    void planCurve (const CoefficientVector& target, const GlideCourse& course) noexcept;
    /** Ramps from here (or from where the curve stands) to target over length samples. */
    void rampTo (const CoefficientVector& target, int length, const CoefficientVector& here) noexcept;
    void rampTo (const CoefficientVector& target, int length, const GlideCourse& course) noexcept;
};
} // namespace klv2850
