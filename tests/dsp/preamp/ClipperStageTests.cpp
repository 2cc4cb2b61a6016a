#include "dsp/preamp/ClipperCurve.h"
#include "tests/dsp/preamp/PreampTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace preamptest;
using klv2850::ClipperCurve;
using klv2850::ClipperModel;

namespace
{
const char* const clipperDocument = R"({
    "version": 2,
    "practical_mode": { "R": 1.0, "N_pos": 24.0, "N_neg": 24.0, "rail_dBu": 24.0 },
    "accurate_mode": { "R": 2.5119, "N_pos": 24.0, "N_neg": 24.0, "rail_dBu": 32.0 } })";

const double practicalMakeup = std::pow (2.0, 1.0 / 24.0);

ClipperModel documentModel (bool accurate)
{
    ClipperModel model;
    EXPECT_TRUE (klv2850::loadClipperModel (model, clipperDocument));
    klv2850::setClipperMode (model, accurate);
    return model;
}

/** A processor with the clipper constants it loaded from its embedded document, or with the built-in ones. */
std::unique_ptr<klv2850::VantrelProcessor> makeClipperProcessor (int clipper, float clipperDriveDb,
                                                                 bool embeddedDocument = true, int block = 256)
{
    auto p = makeProcessor ({ { "clipper", (float) clipper }, { "clipperDrive", clipperDriveDb } }, {}, false, block);
    if (! embeddedDocument)
    {
        p->chain.clipperModel() = ClipperModel {};
        p->prepareToPlay (48000.0, block); // latches the mode from the built-in sets
    }
    return p;
}

double rms (const juce::AudioBuffer<float>& b, int channel)
{
    double sum = 0.0;
    for (int t = 0; t < b.getNumSamples(); ++t)
        sum += (double) b.getSample (channel, t) * b.getSample (channel, t);
    return std::sqrt (sum / b.getNumSamples());
}

float peak (const juce::AudioBuffer<float>& b) { return b.getMagnitude (0, b.getNumSamples()); }
} // namespace

TEST (ClipperCurve, PracticalAndAccurateShapes)
{
    struct Case
    {
        const char* name;
        bool accurate;
        float x, expected;
    };

    const auto m = (float) practicalMakeup;
    const Case cases[] = {
        { "practical full scale", false, 1.0f, 1.0f },
        { "practical negative full scale", false, -1.0f, -1.0f },
        { "practical small signal", false, 0.001f, 0.001f * m },
        { "practical above full scale", false, 1.5f, 1.0f },
        { "practical far above", false, -80.0f, -1.0f },
        { "practical zero", false, 0.0f, 0.0f },
        { "accurate small signal", true, 0.01f, 0.01f },
        { "accurate at the limit", true, 2.5119f, 2.5119f / m },
        { "accurate far above", true, 100.0f, 2.5119f },
        { "accurate negative far above", true, -100.0f, -2.5119f },
    };

    for (const auto& c : cases)
    {
        const ClipperCurve curve (documentModel (c.accurate));
        float reduction = -1.0f;
        EXPECT_NEAR (curve.process (c.x, reduction), c.expected, 2e-6f * std::max (1.0f, std::abs (c.expected)))
            << c.name;
        EXPECT_GE (reduction, 0.0f) << c.name;
        if (c.x == 0.0f)
        {
            EXPECT_EQ (reduction, 0.0f);
        }
    }

    // Nothing ever exceeds the limit, on either side, in either mode.
    for (const bool accurate : { false, true })
    {
        const ClipperCurve curve (documentModel (accurate));
        for (float x = -50.0f; x <= 50.0f; x += 0.003f)
        {
            float reduction;
            EXPECT_LE (std::abs (curve.process (x, reduction)), curve.limit) << x;
        }
    }
}

TEST (ClipperCurve, NegativeInputUsesItsOwnKnee)
{
    ClipperModel model;
    ASSERT_TRUE (klv2850::loadClipperModel (
        model, R"({"practical_mode":{"R":1,"N_pos":24,"N_neg":4},"accurate_mode":{"R":2.5,"N_pos":24,"N_neg":4}})"));
    const ClipperCurve curve (model);

    float reduction;
    EXPECT_NEAR (curve.process (0.01f, reduction), 0.01f * (float) std::pow (2.0, 1.0 / 24.0), 1e-7f);
    EXPECT_NEAR (curve.process (-0.01f, reduction), -0.01f * (float) std::pow (2.0, 1.0 / 4.0), 1e-7f);
    EXPECT_NEAR (curve.process (-1.0f, reduction), -1.0f, 1e-6f);
}

// With steep knees the power (a / R)^N leaves single-precision range well below the cap of 30; loud input
// must still saturate at the limit instead of collapsing to silence.
TEST (ClipperCurve, SteepKneesStillSaturateAtTheLimit)
{
    for (const double knee : { 24.0, 27.0, 40.0, 64.0 })
    {
        ClipperModel model;
        const auto document = "{\"practical_mode\":{\"R\":1,\"N_pos\":" + std::to_string (knee) + ",\"N_neg\":"
                              + std::to_string (knee) + "},\"accurate_mode\":{\"R\":2.5,\"N_pos\":24,\"N_neg\":24}}";
        ASSERT_TRUE (klv2850::loadClipperModel (model, document));
        const ClipperCurve curve (model);

        for (const float x : { 2.0f, 5.0f, 12.0f, 29.0f, 31.0f, 1000.0f })
        {
            for (const float sign : { 1.0f, -1.0f })
            {
                float reduction = 0.0f;
                EXPECT_NEAR (curve.process (sign * x, reduction), sign * 1.0f, 1e-3f)
                    << "N " << knee << ", x " << sign * x;
                EXPECT_NEAR (reduction, 1.0f - 1.0f / x / curve.makeupPos, 1e-3f) << "N " << knee << ", x " << x;
            }
        }
    }
}

// Small signals pass with the mode's make-up gain: the embedded document's knee of 24 gives +0.251 dB where
// the built-in knee of 8 would give +0.753 dB, which shows the document was loaded. Peaks stay within the
// mode's limit.
TEST (ClipperStage, ModesThroughTheChain)
{
    struct Case
    {
        const char* name;
        int clipper;
        bool embeddedDocument;
        double smallSignalGain;
        float limit;
    };

    const Case cases[] = {
        { "practical", 1, true, practicalMakeup, 1.0f },
        { "accurate", 2, true, 1.0, 2.5119f },
        { "practical, built-in constants", 1, false, std::pow (2.0, 1.0 / 8.0), 1.0f },
    };

    const auto quiet = testsupport::makeSine (2, 4800, 1000.0, 48000.0, 0.01f);
    const auto loud = testsupport::makeSine (2, 4800, 1000.0, 48000.0, 6.0f);

    for (const auto& c : cases)
    {
        auto clipped = makeClipperProcessor (c.clipper, 0.0f, c.embeddedDocument);
        auto reference = makeClipperProcessor (0, 0.0f);

        const auto out = render (*clipped, quiet);
        const auto ref = render (*reference, quiet);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (rms (out, ch) / rms (ref, ch), c.smallSignalGain, 1e-5) << c.name;

        // The DC blocker after the clipper lets a clipped square wave overshoot the limit slightly
        // (droop over half a period); the curve's own ceiling is checked exactly above.
        const auto loudPeak = peak (render (*clipped, loud));
        EXPECT_LE (loudPeak, c.limit * 1.01f) << c.name;
        EXPECT_GT (loudPeak, c.limit * 0.99f) << c.name;
    }

    EXPECT_NEAR (20.0 * std::log10 (practicalMakeup), 0.251, 0.001);
}

// OFF still applies the clipper drive: +6 dB is a clean gain of 1.995, and no reduction is recorded.
TEST (ClipperStage, OffAppliesOnlyTheClipperDrive)
{
    const auto input = testsupport::makeNoise (2, 1024, 0.9f);
    auto off = makeClipperProcessor (0, 6.0f);
    auto reference = makeClipperProcessor (0, 0.0f);

    const float gain = std::pow (10.0f, 0.05f * 6.0f);
    auto scaled = input;
    scaled.applyGain (gain);

    EXPECT_EQ (testsupport::maxAbsDifference (render (*off, input), render (*reference, scaled)), 0.0);
    EXPECT_NEAR (gain, 1.995f, 0.001f);
    EXPECT_EQ (off->chain.clipperReduction()[0].load(), 0.0f);
    EXPECT_EQ (off->chain.clipperReduction()[1].load(), 0.0f);
}

// A change of clipper drive is ramped over 5 ms at the engine rate, then held.
TEST (ClipperStage, ClipperDriveChangeIsRamped)
{
    constexpr int block = 64;
    const auto input = testsupport::makeNoise (2, 768, 0.5f);
    auto staged = makeClipperProcessor (0, 0.0f, true, block);
    auto reference = makeClipperProcessor (0, 0.0f, true, block);

    const float target = std::pow (10.0f, 0.05f * 9.0f);
    juce::SmoothedValue<float> ramp;
    ramp.reset (240);
    ramp.setCurrentAndTargetValue (1.0f);
    auto expectedStage = input;
    for (int t = block; t < input.getNumSamples(); ++t)
    {
        if (t == block)
            ramp.setTargetValue (target);
        const float g = ramp.getNextValue();
        for (int c = 0; c < 2; ++c)
            expectedStage.setSample (c, t, input.getSample (c, t) * g);
    }

    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += block)
    {
        if (start == block)
            chaintest::setRaw (*staged, "clipperDrive", 9.0f);
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, block);
        staged->processBlock (view, midi);
    }

    EXPECT_EQ (testsupport::maxAbsDifference (output, render (*reference, expectedStage, block)), 0.0);
}

// The reduction readout holds the largest fractional reduction per channel group: at a peak of a the
// Practical curve gives 1, so the reduction is 1 - (1 / a) / make-up.
TEST (ClipperStage, ReductionForAKnownPeak)
{
    auto p = makeClipperProcessor (1, 0.0f);

    juce::AudioBuffer<float> input (2, 256);
    input.clear();
    input.setSample (0, 100, 2.0f);
    input.setSample (1, 50, -1.5f);
    input.setSample (1, 60, 1.2f);
    render (*p, input);

    EXPECT_NEAR (p->chain.clipperReduction()[0].load(), 1.0 - (1.0 / 2.0) / practicalMakeup, 1e-6);
    EXPECT_NEAR (p->chain.clipperReduction()[1].load(), 1.0 - (1.0 / 1.5) / practicalMakeup, 1e-6);

    // The readout only grows until the editor clears it; silence records nothing.
    p->chain.clipperReduction()[0] = 0.0f;
    p->chain.clipperReduction()[1] = 0.0f;
    input.clear();
    render (*p, input);
    EXPECT_EQ (p->chain.clipperReduction()[0].load(), 0.0f);
    EXPECT_EQ (p->chain.clipperReduction()[1].load(), 0.0f);
}

TEST (ClipperCurve, QuietSamplesTakeTheLinearPathWithoutChangingABit)
{
    for (bool accurate : { false, true })
    {
        const ClipperCurve curve (documentModel (accurate));
        for (int i = -20000; i <= 20000; ++i)
        {
            const float x = (float) i / 20000.0f * 2.0f * curve.limit;
            const float a = std::abs (x);
            const float knee = x >= 0.0f ? curve.kneePos : curve.kneeNeg;
            const float makeup = x >= 0.0f ? curve.makeupPos : curve.makeupNeg;
            const float t = std::min (a / curve.limit, 30.0f);
            float expected = makeup * a / std::pow (std::pow (t, knee) + 1.0f, 1.0f / knee);
            expected = std::clamp (x >= 0.0f ? expected : -expected, -curve.limit, curve.limit);

            float reduction = 0.0f;
            ASSERT_EQ (curve.process (x, reduction), expected) << x << (accurate ? " accurate" : " practical");
        }
    }
}

TEST (ClipperCurve, BlocksComeOutExactlyAsSampleBySample)
{
    // Quiet runs (the branch-free groups), runs reaching the knee, and the odd values, in run lengths
    // that leave partial groups.
    std::vector<float> input;
    juce::Random random (5);
    for (int i = 0; i < 4000; ++i)
    {
        const float level = (i / 160) % 3 == 0 ? 0.2f : ((i / 160) % 3 == 1 ? 1.2f : 4.0f);
        input.push_back ((random.nextFloat() * 2.0f - 1.0f) * level);
    }
    for (const float odd : { 0.0f, -0.0f, 1.0e-7f, -1.0e-7f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::nanf (""), 1.0f, -1.0f })
        input.insert (input.begin() + 37 * (long) input.size() / 41, odd);

    for (bool accurate : { false, true })
    {
        const ClipperCurve curve (documentModel (accurate));
        for (const int n : { 1, 15, 16, 17, 100, (int) input.size() })
        {
            std::vector<float> expected (input.begin(), input.begin() + n), actual = expected;
            float largest = 0.0f;
            for (auto& x : expected)
            {
                float reduction;
                x = curve.process (x, reduction);
                largest = std::max (largest, reduction);
            }

            EXPECT_EQ (curve.processBlock (actual.data(), n), largest) << n;
            EXPECT_EQ (0, std::memcmp (actual.data(), expected.data(), sizeof (float) * (size_t) n))
                << n << (accurate ? " accurate" : " practical");
        }
    }
}
