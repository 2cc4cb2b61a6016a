#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/resource.h>
#endif

using chaintest::setRaw;
using klv2850::VantrelProcessor;

namespace
{
struct Setting
{
    const char* id;
    float value;
};

struct AllocationCase
{
    const char* name;
    double rate;
    bool useDouble;
    std::vector<Setting> settings;
};
} // namespace

// Once prepared, the audio path allocates nothing: not in any mode, not across a reconfiguration.
TEST (ChainRealTime, ProcessingAfterPrepareNeverAllocates)
{
    const AllocationCase cases[] = {
        { "defaults 48k", 48000.0, false, {} },
        { "x2 44.1k", 44100.0, false, { { "oversample", 1.0f } } },
        { "x4 hybrid 96k", 96000.0, false, { { "oversample", 2.0f }, { "mode", 1.0f } } },
        { "m/s off, trims, lecf",
          48000.0,
          false,
          { { "msStereoMode", 0.0f }, { "inputTrim", 6.0f }, { "outputTrim", -3.0f }, { "lecfFreq", 4.0f } } },
        { "double 44.1k", 44100.0, true, { { "polarity", 1.0f }, { "unityGain", 1.0f } } },
        { "double neutral", 48000.0, true, { { "clipper", 0.0f }, { "eqOn", 0.0f }, { "eqOnB", 0.0f } } },
        { "bypass 88.2k", 88200.0, false, { { "bypass", 1.0f } } },
        { "equaliser unlinked 44.1k",
          44100.0,
          false,
          { { "stereoLink", 0.0f },
            { "eqVersion", 3.0f },
            { "lfGain", 6.0f },
            { "lmfGainB", -4.0f },
            { "hpfStep", 80.0f },
            { "lpfStepB", 9000.0f },
            { "hfShelfBell", 1.0f } } },
    };

    {
        testsupport::ScopedAllocationCounter counter; // the counter itself must see allocations
        auto probe = std::make_unique<std::vector<int>> (100);
        ASSERT_GE (counter.count(), 2u);
    }

    for (const auto& c : cases)
    {
        VantrelProcessor p;
        for (const auto& s : c.settings)
            setRaw (p, s.id, s.value);
        p.prepareToPlay (c.rate, 512);

        auto noise = testsupport::makeNoise (2, 2000, 0.5f);
        juce::AudioBuffer<double> noiseDouble (2, 2000);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 2000; ++i)
                noiseDouble.setSample (ch, i, noise.getSample (ch, i));

        auto run = [&] (int rounds)
        {
            juce::MidiBuffer midi;
            testsupport::ScopedAllocationCounter counter;
            for (int round = 0; round < rounds; ++round)
            {
                for (int length : { 512, 1, 17, 2000, 300 })
                {
                    if (c.useDouble)
                    {
                        juce::AudioBuffer<double> view (noiseDouble.getArrayOfWritePointers(), 2, length);
                        p.processBlock (view, midi);
                    }
                    else
                    {
                        juce::AudioBuffer<float> view (noise.getArrayOfWritePointers(), 2, length);
                        p.processBlock (view, midi);
                    }
                }
            }
            return counter.count();
        };

        EXPECT_EQ (run (4), 0u) << c.name;

        // A structural change (fade out, reconfigure at silence, fade in), new equaliser coefficients handed
        // over to the audio thread, and the chain's restart after bypass.
        setRaw (p, "bypass", 0.0f);
        setRaw (p, "oversample", 2.0f);
        setRaw (p, "hmfGain", -7.5f);
        setRaw (p, "eqVersion", 1.0f);
        setRaw (p, "msStereoMode", 1.0f);
        EXPECT_EQ (run (6), 0u) << c.name << " across a reconfiguration";
    }
}

#if defined(__linux__)
namespace
{
/** Page faults the calling thread has taken: a first touch of memory shows as one. */
long threadPageFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}
} // namespace
#endif

// Prepare leaves everything a switch at the silent point may need in place and touched: an instance prepared
// in Standard mode without oversampling that switches to Hybrid with four times oversampling, the impedance
// morph and the spread takes no page fault on the audio thread (where a first touch of fresh memory would
// stall it just as an allocation does).
TEST (ChainRealTime, SwitchingAtTheSilentPointTouchesNoNewMemory)
{
#if ! defined(__linux__)
    GTEST_SKIP() << "page faults are counted with getrusage";
#else
    const Setting hybrid[] = { { "mode", 1.0f },      { "oversample", 2.0f },       { "driveMic", 60.0f },
                               { "impMorph", 40.0f }, { "analogExpansion", 70.0f }, { "lecfFreq", 3.0f } };

    for (const double rate : { 48000.0, 44100.0 })
    {
        auto noise = testsupport::makeNoise (2, 512, 0.5f);
        juce::MidiBuffer midi;
        auto run = [&] (VantrelProcessor& p, int blocks)
        {
            for (int i = 0; i < blocks; ++i)
                p.processBlock (noise, midi);
        };

        // Prepared in Standard without oversampling, then every switch asked for at once; the next block
        // latches them at the silent point.
        auto prepareThenAskForHybrid = [&] (VantrelProcessor& p)
        {
            p.prepareToPlay (rate, 512);
            run (p, 4);
            for (const auto& s : hybrid)
                setRaw (p, s.id, s.value);
            p.impMorphVariable = true;
            setRaw (p, "input", 0.0f); // one more structural change request: the morph is latched at the silent point
        };

        {
            // Another instance runs the same path first, so the code, its constants and the shared model data are
            // in memory: what is left to fault would be memory of the instance's own that prepare did not touch.
            VantrelProcessor warm;
            prepareThenAskForHybrid (warm);
            run (warm, 20);
        }

        VantrelProcessor p;
        prepareThenAskForHybrid (p);

        const long before = threadPageFaults();
        run (p, 20);
        EXPECT_EQ (threadPageFaults() - before, 0) << rate;
        EXPECT_TRUE (p.chain.neuralStage().isActive()) << rate;
        EXPECT_EQ (p.chain.engineRate().oversamplingChoice(), 2) << rate;
    }
#endif
}
