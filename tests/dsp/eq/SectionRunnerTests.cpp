// The live sections' shortcuts must compute what the full recursion computes, bit for bit.
#include "dsp/eq/SectionRunner.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace klv2850;

namespace
{
// These inputs are signed zeros, float denormals (1e-39 is below the smallest normal float), the
// smallest normal, a huge negative value and a tiny one. On such values arithmetic can change bits
// that a plain copy keeps, such as the sign of a zero or a denormal flushed to zero.
const std::vector<float> awkwardSamples = {
    0.25f, -0.75f, 0.0f, -0.0f, 1.0e-39f, -1.0e-39f, std::numeric_limits<float>::min(), -3.0e38f, 1.0e-8f, -0.0f,
};

// Comparing the stored bytes tells -0.0 from 0.0, which == would treat as equal.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

TEST (EqSectionRunner, PassingThroughMatchesTheIdentityRecursionBitForBit)
{
    // The pass with flushing holds a juce::ScopedNoDenormals, which sets the thread's
    // flush-to-zero mode for its lifetime. The unique_ptr limits that to this pass of the loop.
    for (bool flushDenormals : { false, true })
    {
        SCOPED_TRACE (flushDenormals ? "denormals flushed" : "denormals kept");
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
        if (flushDenormals)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        LiveSection identity;
        // A default-constructed section must already count as a pass-through.
        ASSERT_TRUE (identity.passesThrough());

        auto viaRecursion = awkwardSamples, viaShortcut = awkwardSamples;
        identity.process (viaRecursion.data(), (int) viaRecursion.size());
        LiveSection::passThrough (viaShortcut.data(), (int) viaShortcut.size());

        for (size_t i = 0; i < awkwardSamples.size(); ++i)
            EXPECT_TRUE (sameBits (viaRecursion[i], viaShortcut[i]))
                << "input " << awkwardSamples[i] << ": " << viaRecursion[i] << " against " << viaShortcut[i];

        // Running the recursion must not leave a state that stops the section from counting as a
        // pass-through.
        EXPECT_TRUE (identity.passesThrough()) << "the recursion left its state clear";
    }
}

// Each of the three sections fails exactly one condition: a non-zero state, non-identity
// coefficients, or a glide still under way.
TEST (EqSectionRunner, OnlyAnIdentityAtRestFromAClearStatePassesThrough)
{
    LiveSection withState;
    withState.z1 = 1.0e-3;

    LiveSection notIdentity;
    notIdentity.setCoefficients ({ 0.5, 0.0, 0.0, 0.0, 0.0, 5 });

    LiveSection gliding; // heading for the identity, not there yet
    GlideCourse course;
    gliding.setCoefficients ({ 0.99, 0.0, 0.0, 0.0, 0.0, 5 });
    // After glideTo, `coefficients` already compares equal to the identity. So passesThrough has
    // to see the glide in progress as well as the coefficients.
    gliding.glideTo (SectionCoefficients::identity(), 512, course);
    ASSERT_EQ (gliding.coefficients, SectionCoefficients::identity());

    for (const auto* section : { &withState, &notIdentity, &gliding })
        EXPECT_FALSE (section->passesThrough());
}

// Two channels run as a pair clear their states in one step: each state must end as the one-channel flush leaves it.
TEST (EqSectionRunner, PairedStatesAreFlushedAsEachAloneWould)
{
    const double limit = LiveSection::flushLimit;
    // These values sit on and just beyond flushLimit in both signs, along with a tiny normal, the
    // smallest double denormal, both infinities and a NaN.
    const double states[] = { 0.5,
                              -0.0,
                              limit,
                              -limit,
                              std::nextafter (limit, 1.0),
                              -std::nextafter (limit, 1.0),
                              1.0e-300,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN() };
    const auto sameBits = [] (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; };

    // All 121 pairs are tried. Each value takes z1 in one section and z2 in the other, so every
    // slot is tested with every value.
    for (double first : states)
        for (double second : states)
        {
            LiveSection left, right;
            left.setCoefficients ({ 0.5, 0.1, 0.0, -0.2, 0.1, 5 });
            right.setCoefficients ({ 0.5, 0.1, 0.0, -0.2, 0.1, 5 });
            left.z1 = right.z2 = first;
            left.z2 = right.z1 = second;

            float sample = 0.0f;
            // A count of zero processes no samples, so whatever changes in the states comes from
            // the flush alone.
            LiveSection::processPair (left, right, &sample, &sample, 0); // no samples: only the states' flush

            EXPECT_TRUE (sameBits (left.z1, LiveSection::flushed (first))
                         && sameBits (right.z2, LiveSection::flushed (first)))
                << first;
            EXPECT_TRUE (sameBits (left.z2, LiveSection::flushed (second))
                         && sameBits (right.z1, LiveSection::flushed (second)))
                << second;
        }
}
