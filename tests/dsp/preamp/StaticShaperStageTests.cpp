#include "tests/dsp/preamp/PreampTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace preamptest;
using klv2850::lutResidual;

namespace
{
/** The static stage's output for a settled drive of 1: x plus the residual the tables give. */
juce::AudioBuffer<float> shapedByTables (const juce::AudioBuffer<float>& input, const klv2850::WaveshaperLutSet& luts,
                                         int model, double spread, double morph = -1.0)
{
    auto output = input;
    for (int c = 0; c < input.getNumChannels(); ++c)
    {
        for (int t = 0; t < input.getNumSamples(); ++t)
        {
            const double x = input.getSample (c, t);
            double residual;
            if (morph >= 0.0)
            {
                const double r0 = lutResidual (luts, x, 0, c != 0, spread);
                const double r1 = lutResidual (luts, x, 1, c != 0, spread);
                residual = (r1 - r0) * morph + r0;
            }
            else
            {
                residual = lutResidual (luts, x, model, c != 0, spread);
            }
            output.setSample (c, t, (float) (x + residual * 1.0));
        }
    }
    return output;
}
} // namespace

// With drive at 0 neither preamplifier stage may touch the signal, whatever the low-end cut, the
// spread or the impedance morph would otherwise do.
TEST (StaticShaperStage, DriveZeroLeavesTheChainBitIdentical)
{
    const auto curves = makeCurves();
    const auto input = testsupport::makeNoise (2, 1024, 0.8f);

    for (const int mode : { 0, 1 })
    {
        for (const bool morph : { false, true })
        {
            auto reference = makeProcessor ({ { "mode", (float) mode } }, {}, morph);
            auto staged = makeProcessor ({ { "mode", (float) mode },
                                           { "lecfFreq", 7.0f },
                                           { "analogExpansion", 100.0f },
                                           { "impMorph", 40.0f } },
                                         curves, morph);

            EXPECT_EQ (testsupport::maxAbsDifference (render (*staged, input), render (*reference, input)), 0.0)
                << "mode " << mode << (morph ? " with morph" : "");
        }
    }
}

// At full drive the stage adds the tables' residual: the mean of the two sides at spread 0, and each
// channel moved halfway toward its own side at full analog expansion. Input and impedance pick the model;
// a resting morph is the plain model and a half-way morph blends the two mic models.
TEST (StaticShaperStage, FullDriveAddsTheSelectedModelsResidual)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
        bool morphVariable;
        int model;
        double spread;
        double morph;
    };

    const Case cases[] = {
        { "mic low, spread 0", { { "driveMic", 100.0f } }, false, 0, 0.0, -1.0 },
        { "mic low, full expansion", { { "driveMic", 100.0f }, { "analogExpansion", 100.0f } }, false, 0, 0.5, -1.0 },
        { "mic high", { { "driveMic", 100.0f }, { "micImpedance", 1.0f } }, false, 1, 0.0, -1.0 },
        { "line uses line drive", { { "driveLine", 100.0f }, { "input", 1.0f } }, false, 2, 0.0, -1.0 },
        { "line with morph on",
          { { "driveLine", 100.0f }, { "input", 1.0f }, { "impMorph", 50.0f } },
          true,
          2,
          0.0,
          -1.0 },
        { "line, half expansion",
          { { "driveLine", 100.0f }, { "input", 1.0f }, { "analogExpansion", 50.0f } },
          false,
          2,
          0.25,
          -1.0 },
        { "morph resting at 0", { { "driveMic", 100.0f }, { "impMorph", 0.0f } }, true, 0, 0.0, -1.0 },
        { "morph resting at 1", { { "driveMic", 100.0f }, { "impMorph", 100.0f } }, true, 1, 0.0, -1.0 },
        { "morph half-way", { { "driveMic", 100.0f }, { "impMorph", 50.0f } }, true, 0, 0.0, 0.5 },
        { "morph 30 %, expansion",
          { { "driveMic", 100.0f }, { "impMorph", 30.0f }, { "analogExpansion", 100.0f } },
          true,
          0,
          0.5,
          0.3 },
    };

    const auto curves = makeCurves();
    const auto input = testsupport::makeNoise (2, 1024, 0.9f);

    for (const auto& c : cases)
    {
        auto staged = makeProcessor (c.settings, curves, c.morphVariable);
        std::vector<Setting> withoutDrive = c.settings;
        withoutDrive.push_back ({ "driveMic", 0.0f });
        withoutDrive.push_back ({ "driveLine", 0.0f });
        auto reference = makeProcessor (withoutDrive, curves, c.morphVariable);

        const auto expected = render (*reference, shapedByTables (input, curves, c.model, c.spread, c.morph));
        EXPECT_EQ (testsupport::maxAbsDifference (render (*staged, input), expected), 0.0) << c.name;
    }
}

// A model whose tables did not load leaves the signal alone; one loaded side is used at half weight.
TEST (StaticShaperStage, MissingTablesAreHandled)
{
    const auto input = testsupport::makeNoise (2, 512, 0.9f);
    auto reference = makeProcessor ({}, {});

    auto none = makeProcessor ({ { "driveMic", 100.0f } }, {});
    EXPECT_EQ (testsupport::maxAbsDifference (render (*none, input), render (*reference, input)), 0.0);

    // The morph needs both mic models; with model 1 missing the selected model runs alone.
    auto curves = makeCurves();
    curves[1] = {};
    auto morphWithoutHigh = makeProcessor ({ { "driveMic", 100.0f }, { "impMorph", 40.0f } }, curves, true);
    auto plainLow = makeProcessor ({ { "driveMic", 100.0f } }, curves);
    EXPECT_EQ (testsupport::maxAbsDifference (render (*morphWithoutHigh, input), render (*plainLow, input)), 0.0);

    klv2850::WaveshaperLutSet leftOnly;
    leftOnly[0][0] = makeCurve (0, 0);
    auto halfWeight = makeProcessor ({ { "driveMic", 100.0f } }, leftOnly);
    auto referenceForHalf = makeProcessor ({}, leftOnly);
    const auto expected = render (*referenceForHalf, shapedByTables (input, leftOnly, 0, 0.0));
    EXPECT_EQ (testsupport::maxAbsDifference (render (*halfWeight, input), expected), 0.0);
}

// Muting the drive fades the residual out along a 5 ms ramp, after which the stage stops.
TEST (StaticShaperStage, MutingDriveFadesTheResidualOutOverFiveMilliseconds)
{
    const auto curves = makeCurves();
    constexpr int block = 64;
    const auto input = testsupport::makeNoise (2, 1024, 0.9f);

    auto staged = makeProcessor ({ { "driveMic", 100.0f } }, curves, false, block);
    auto reference = makeProcessor ({}, curves, false, block);

    // Expected stage output: full residual for the first block, then the residual times a linear ramp
    // from 1 to 0 over 240 samples (5 ms at 48 kHz), then nothing.
    const auto drive = preamptest::driveMutedAt (block, input.getNumSamples());
    auto expectedStage = input;
    for (int t = 0; t < input.getNumSamples(); ++t)
    {
        for (int c = 0; c < 2; ++c)
        {
            const double x = input.getSample (c, t);
            expectedStage.setSample (c, t, (float) (x + lutResidual (curves, x, 0, c != 0, 0.0) * drive[(size_t) t]));
        }
    }

    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += block)
    {
        if (start == block)
            staged->muteFlags.driveMuted = true;
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, block);
        staged->processBlock (view, midi);
    }

    EXPECT_EQ (testsupport::maxAbsDifference (output, render (*reference, expectedStage, block)), 0.0);
    EXPECT_EQ (staged->chain.preampControls().driveMuteRamp().getCurrentValue(), 0.0f);
}

// The mute ramps last 5 ms of engine time: twice or four times as many steps when oversampling.
TEST (StaticShaperStage, MuteRampLengthFollowsTheEngineRate)
{
    const auto curves = makeCurves();

    for (const int oversample : { 0, 1, 2 })
    {
        constexpr int block = 64;
        auto p = makeProcessor ({ { "driveMic", 100.0f }, { "oversample", (float) oversample } }, curves, false, block);
        p->muteFlags.driveMuted = true;

        juce::AudioBuffer<float> buffer (2, block);
        buffer.clear();
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);

        const int factor = 1 << oversample;
        const float expected = 1.0f - (float) (block * factor) / (float) (240 * factor);
        EXPECT_NEAR (p->chain.preampControls().driveMuteRamp().getCurrentValue(), expected, 1e-5f) << "x" << factor;
    }
}

TEST (StaticShaperStage, StandardWithMorphAndSpreadNeverAllocates)
{
    const auto curves = makeCurves();
    auto p = makeProcessor ({ { "driveMic", 80.0f },
                              { "analogExpansion", 70.0f },
                              { "impMorph", 30.0f },
                              { "lecfFreq", 3.0f },
                              { "oversample", 2.0f },
                              { "msStereoMode", 1.0f } },
                            curves, true, 512, 44100.0);

    auto noise = testsupport::makeNoise (2, 2048, 0.7f);
    juce::MidiBuffer midi;
    testsupport::ScopedAllocationCounter counter;
    for (int length : { 512, 1, 300, 2048 })
    {
        juce::AudioBuffer<float> view (noise.getArrayOfWritePointers(), 2, length);
        chaintest::setRaw (*p, "impMorph", (float) length / 30.0f);
        p->processBlock (view, midi);
    }
    EXPECT_EQ (counter.count(), 0u);
}
