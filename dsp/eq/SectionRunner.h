#pragma once

#include "dsp/common/CompilerHints.h"
#include "dsp/eq/CoefficientGlide.h"
#include "dsp/eq/EqTypes.h"
#include "dsp/eq/SectionLanes.h"
#include "dsp/eq/SectionRecursions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace klv2850
{
/** Follows a section's glide from the start of a block while it lasts (a ramp in one run, a curve in pieces) and
    returns the samples done; the rest of the block belongs to the coefficients the glide arrived at. Sets landed
    when the glide came to its end. Audio thread. */
template <typename Section>
int followGlide (Section& section, float* data, int numSamples, const GlideCourse& course, bool& landed) noexcept
{
    auto& glide = section.glide;
    const auto target = toCoefficientVector (section.coefficients);
    int done = 0;

    while (glide.isActive() && done < numSamples)
    {
        const MonoLane lane { data + done };
        int piece = 0;

        if (glide.mode == CoefficientGlide::ramping)
        {
            piece = std::min (numSamples - done, glide.remaining);
            recursions::ramped (lane, glide.at, glide.step, section.z1, section.z2, piece);
        }
        else
        {
            piece = std::min (numSamples - done, GlideCourse::pieceSamples);
            const auto weights = recursions::GlideWeights::of (glide, course);
            recursions::weighted (lane, glide.goal, glide.settle, glide.lead, glide.bend, weights, weights, section.z1,
                                  section.z2, piece);
        }

        done += piece;

        if (glide.advance (piece, target, course))
            landed = section.land (section.z1, section.z2) || landed;
    }

    return done;
}

/** A live section (first or second order, transposed direct form II) with its state, both in double
    precision; the samples stay float between sections. New coefficients arrive along a glide (CoefficientGlide),
    during which the section runs as a second-order one whose coefficients move every sample; at rest it runs its
    coefficients as they are. */
struct LiveSection
{
    /** At rest, what the section runs; while gliding, where the glide is heading. */
    SectionCoefficients coefficients;
    double z1 = 0.0, z2 = 0.0;
    CoefficientGlide glide;

    void clear() noexcept { z1 = z2 = 0.0; }
    bool isClear() const noexcept { return z1 == 0.0 && z2 == 0.0; }
    bool isGliding() const noexcept { return glide.isActive(); }

    /** The section rests as the identity from a clear state: on finite samples it leaves its state clear and turns
        each sample x into x + 0 (what passThrough does, at a fraction of the cost). */
    bool passesThrough() const noexcept { return ! isGliding() && coefficients.isIdentity() && isClear(); }

    /** What a section that passesThrough does to the samples: adding zero turns -0 into +0 (and flushes tiny
        values where the processor flushes them), exactly as the recursion's own arithmetic does. */
    static void passThrough (float* data, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            data[i] = data[i] + 0.0f;
    }

    /** Takes new coefficients at once, ending any glide; a change of order restarts from rest, any other change
        keeps the state. */
    void setCoefficients (const SectionCoefficients& next) noexcept
    {
        if (next.count != coefficients.count)
            clear();

        coefficients = next;
        endGlide();
    }

    /** Heads for new coefficients, brought by a block of blockSamples, from where the section stands and with the
        speed it has: the state stays consistent with the input all the way. */
    void glideTo (const SectionCoefficients& next, int blockSamples, const GlideCourse& course) noexcept
    {
        glide.headFor (toCoefficientVector (coefficients), toCoefficientVector (next), z1 == 0.0 && z2 == 0.0,
                       blockSamples, course);
        coefficients = next;
    }

    /** Rests as the identity with a clear state, which is what a section that never ran would hold. */
    void restAsIdentity() noexcept
    {
        coefficients = SectionCoefficients::identity();
        glide.mode = CoefficientGlide::resting;
        clear();
    }

    void endGlide() noexcept
    {
        glide.mode = CoefficientGlide::resting;

        if (coefficients.isFirstOrder())
            z2 = 0.0; // a first-order section keeps one state value
    }

    /** Ends a glide that has arrived, given the section's state; false (the glide goes on) while a settling
        section's state has not died away yet. */
    bool land (double& state1, double& state2) noexcept
    {
        if (! glide.land (state1, state2))
            return false;

        if (coefficients.isFirstOrder())
            state2 = 0.0;

        return true;
    }

    /** Filters samples in place, then clears state values that are tiny (denormal territory) or not numbers. */
    void process (float* data, int numSamples) noexcept
    {
        const auto& c = coefficients;
        const MonoLane lane { data };

        if (c.isFirstOrder())
            recursions::firstOrder (lane, c.b0, c.b1, c.firstOrderA1(), z1, numSamples);
        else
            recursions::secondOrder (lane, c.b0, c.b1, c.b2, c.a1, c.a2, z1, z2, numSamples);

        z1 = flushed (z1);
        z2 = flushed (z2);
    }

    /** As process, along the glide while one runs (the block starts where the glide stands); true when the glide
        came to its end. */
    bool process (float* data, int numSamples, const GlideCourse& course) noexcept
    {
        bool landed = false;
        const int done = followGlide (*this, data, numSamples, course, landed);

        if (done < numSamples)
        {
            process (data + done, numSamples - done);
            return landed;
        }

        z1 = flushed (z1);
        z2 = flushed (z2);
        return landed;
    }

    /** State values this small are cleared after a block: they would only decay through denormal territory. */
    static constexpr double flushLimit = 1.0e-8;

    static double flushed (double v) noexcept { return (std::isnan (v) || std::abs (v) <= flushLimit) ? 0.0 : v; }

    /** Two channels' sections at once, one per lane of a two-double vector: the same arithmetic per channel
        as process, so each channel comes out bit for bit as it would alone. Out of line, so that its loop keeps its
        values in registers whatever it is called from. */
    VANTREL_OUT_OF_LINE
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

        recursions::secondOrder (StereoLanes { data0, data1 }, pair (c.b0, d.b0), pair (c.b1, d.b1), pair (c.b2, d.b2),
                                 pair (c.a1, d.a1), pair (c.a2, d.a2), s1, s2, numSamples);

        storePairedStates (first, second, s1, s2);
    }

    /** processPair along the glides. A section at rest rides along unchanged in its lane: its coefficients stay
        exactly what they are, and a first-order one runs with b2 = a2 = 0, which computes the same bits. Ramps run
        together in one loop; once a lane follows a curve, both lanes follow their weights in pieces. True when a
        glide came to its end. */
    static bool processPair (LiveSection& first, LiveSection& second, float* data0, float* data1, int numSamples,
                             const GlideCourse& course) noexcept
    {
        if (first.isGliding() || second.isGliding())
            return processPairGliding (first, second, data0, data1, numSamples, course);

        processPair (first, second, data0, data1, numSamples);
        return false;
    }

private:
    /** processPair along glides, kept out of line: the sections at rest, which run on every block, then need none
        of the set-up that following a glide takes. */
    VANTREL_OUT_OF_LINE
    static bool processPairGliding (LiveSection& first, LiveSection& second, float* data0, float* data1, int numSamples,
                                    const GlideCourse& course) noexcept
    {
        // Both lanes ramp on past the block: one ramped run, and nothing lands.
        const auto& r0 = first.glide;
        const auto& r1 = second.glide;
        if (r0.mode == CoefficientGlide::ramping && r1.mode == CoefficientGlide::ramping && r0.remaining > numSamples
            && r1.remaining > numSamples)
        {
            std::array<DoublePair, 5> at, step;
            for (size_t k = 0; k < 5; ++k)
            {
                at[k] = DoublePair::of (r0.at[k], r1.at[k]);
                step[k] = DoublePair::of (r0.step[k], r1.step[k]);
            }

            auto s1 = DoublePair::of (first.z1, second.z1), s2 = DoublePair::of (first.z2, second.z2);
            recursions::ramped (StereoLanes { data0, data1 }, at, step, s1, s2, numSamples);
            first.glide.advance (numSamples, toCoefficientVector (first.coefficients), course);
            second.glide.advance (numSamples, toCoefficientVector (second.coefficients), course);
            storePairedStates (first, second, s1, s2);
            return false;
        }

        bool landedAny = false;

        LiveSection* sections[2] = { &first, &second };
        const CoefficientVector targets[2] = { toCoefficientVector (first.coefficients),
                                               toCoefficientVector (second.coefficients) };
        auto s1 = DoublePair::of (first.z1, second.z1), s2 = DoublePair::of (first.z2, second.z2);
        int done = 0;

        while ((first.isGliding() || second.isGliding()) && done < numSamples)
        {
            const StereoLanes lanes { data0 + done, data1 + done };
            const auto& g0 = first.glide;
            const auto& g1 = second.glide;
            const bool curve = g0.mode == CoefficientGlide::curving || g1.mode == CoefficientGlide::curving;
            int piece = std::min (numSamples - done, curve ? GlideCourse::pieceSamples : numSamples);

            for (const auto* g : { &g0, &g1 })
                if (g->mode == CoefficientGlide::ramping)
                    piece = std::min (piece, g->remaining);

            // Each lane as recursions::GlideWeights describes it: a ramp has its start as goal and its step as lead, a
            // section at rest its coefficients as goal.
            const LaneForm form0 = LaneForm::of (g0, targets[0]), form1 = LaneForm::of (g1, targets[1]);
            std::array<DoublePair, 5> goal, lead;
            for (size_t k = 0; k < 5; ++k)
            {
                goal[k] = DoublePair::of ((*form0.goal)[k], (*form1.goal)[k]);
                lead[k] = DoublePair::of ((*form0.lead)[k], (*form1.lead)[k]);
            }

            if (curve)
            {
                std::array<DoublePair, 5> settle, bend; // a ramp has neither
                for (size_t k = 0; k < 5; ++k)
                {
                    settle[k] = DoublePair::of ((*form0.settle)[k], (*form1.settle)[k]);
                    bend[k] = DoublePair::of ((*form0.bend)[k], (*form1.bend)[k]);
                }

                recursions::weighted (lanes, goal, settle, lead, bend, recursions::GlideWeights::of (g0, course),
                                      recursions::GlideWeights::of (g1, course), s1, s2, piece);
            }
            else
            {
                recursions::ramped (lanes, goal, lead, s1, s2, piece);
            }

            done += piece;

            double z[2][2] = { { s1.first(), s2.first() }, { s1.second(), s2.second() } };
            bool landed = false;

            for (int lane = 0; lane < 2; ++lane)
            {
                auto& section = *sections[lane];
                if (section.isGliding() && section.glide.advance (piece, targets[lane], course))
                    landed = section.land (z[lane][0], z[lane][1]) || landed;
            }

            if (landed)
            {
                s1 = DoublePair::of (z[0][0], z[1][0]);
                s2 = DoublePair::of (z[0][1], z[1][1]);
            }

            landedAny = landedAny || landed;
        }

        if (done < numSamples)
        {
            first.z1 = s1.first();
            first.z2 = s2.first();
            second.z1 = s1.second();
            second.z2 = s2.second();
            processPair (first, second, data0 + done, data1 + done, numSamples - done);
            return landedAny;
        }

        storePairedStates (first, second, s1, s2);
        return landedAny;
    }

    /** Where one lane's goal, settle, lead and bend (recursions::weighted) come from, worked out once per piece
        rather than per coefficient. */
    struct LaneForm
    {
        const CoefficientVector *goal, *settle, *lead, *bend;

        static LaneForm of (const CoefficientGlide& g, const CoefficientVector& target) noexcept
        {
            static constexpr CoefficientVector none {};

            if (g.mode == CoefficientGlide::ramping)
                return { &g.at, &none, &g.step, &none };

            if (g.mode == CoefficientGlide::curving)
                return { &g.goal, &g.settle, &g.lead, &g.bend };

            return { &target, &none, &none, &none };
        }
    };

    /** Flushes both lanes' states at once (as flushed does each value) and hands each section its lane. */
    static void storePairedStates (LiveSection& first, LiveSection& second, DoublePair s1, DoublePair s2) noexcept
    {
        s1 = s1.zeroedWhereTiny (flushLimit);
        s2 = s2.zeroedWhereTiny (flushLimit);
        first.z1 = s1.first();
        first.z2 = s2.first();
        second.z1 = s1.second();
        second.z2 = s2.second();
    }
};

/** A live double-precision correction section (transposed direct form II) with its state; new coefficients arrive
    along a glide as for LiveSection. */
struct CorrectionSection
{
    /** At rest, what the section runs; while gliding, where the glide is heading. */
    CorrectionCoefficients coefficients;
    double z1 = 0.0, z2 = 0.0;
    CoefficientGlide glide;

    void clear() noexcept { z1 = z2 = 0.0; }
    bool isGliding() const noexcept { return glide.isActive(); }

    /** Takes new coefficients at once, keeping the state. */
    void setCoefficients (const CorrectionCoefficients& next) noexcept
    {
        coefficients = next;
        endGlide();
    }

    void glideTo (const CorrectionCoefficients& next, int blockSamples, const GlideCourse& course) noexcept
    {
        glide.headFor (toCoefficientVector (coefficients), toCoefficientVector (next), z1 == 0.0 && z2 == 0.0,
                       blockSamples, course);
        coefficients = next;
    }

    void restAsIdentity() noexcept
    {
        coefficients = CorrectionCoefficients::identity();
        endGlide();
        clear();
    }

    void endGlide() noexcept { glide.mode = CoefficientGlide::resting; }

    bool land (double& state1, double& state2) noexcept { return glide.land (state1, state2); }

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

    /** As process, along the glide while one runs (the block starts where the glide stands); true when the glide
        came to its end. */
    bool process (float* data, int numSamples, const GlideCourse& course) noexcept
    {
        if (! isGliding())
        {
            process (data, numSamples);
            return false;
        }

        bool landed = false;
        const int done = followGlide (*this, data, numSamples, course, landed);
        process (data + done, numSamples - done);
        return landed;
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
