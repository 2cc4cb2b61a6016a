/*
 * Checks that a ChannelStripChain built beside a prepared VantrelProcessor matches it sample for
 * sample. The chain gets the processor's raw parameter reads and embedded neural models, plus
 * copies of the processor chain's waveshaper tables and clipper model. Its prepare callbacks then
 * apply what the processor would set itself. Noise rendered block by block through the processor
 * and through the chain must then agree exactly, and the chain's latency report must agree too.
 */
#include "core/ModelDocumentSource.h"
#include "dsp/chain/ChannelStripChain.h"
#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using chaintest::renderInPrecision;
using chaintest::setRaw;
using klv2850::ChannelStripChain;
using klv2850::VantrelProcessor;

// The chain stands on its own: fed only its parameter reads and the few settings prepare hands it, it sounds
// exactly like the processor that owns one, in both precisions and through the resampler and oversamplers.
TEST (ChannelStripChain, RunsOnItsOwnReadsExactlyAsInsideTheProcessor)
{
    // Block lengths of 257 and 100 are not powers of two, so block handling is exercised off the
    // usual sizes.
    const struct
    {
        const char* name;
        double rate;
        int block;
        bool doublePrecision;
        std::vector<chaintest::Setting> settings;
    } cases[] = {
        { "hybrid spread 2x",
          44100.0,
          257,
          false,
          { { "mode", 1.0f }, { "driveMic", 70.0f }, { "analogExpansion", 50.0f }, { "oversample", 1.0f } } },
        { "standard 4x, clipper driven",
          48000.0,
          100,
          true,
          { { "driveMic", 80.0f }, { "oversample", 2.0f }, { "clipper", 2.0f }, { "clipperDrive", 9.0f } } },
        { "line, trims, polarity, mid/side",
          44100.0,
          512,
          true,
          { { "input", 1.0f },
            { "driveLine", 40.0f },
            { "inputTrim", 6.0f },
            { "outputTrim", -3.0f },
            { "polarity", 1.0f },
            { "msStereoMode", 1.0f } } },
    };

    for (const auto& c : cases)
    {
        VantrelProcessor p;
        setRaw (p, "eqOn", 0.0f); // the equaliser's designs come from the processor's routing, left out here
        for (const auto& [id, value] : c.settings)
            setRaw (p, id, value);
        p.prepareToPlay (c.rate, c.block);

        // Built on p.raw, the same reads setRaw wrote, so both see one set of settings.
        ChannelStripChain chain (p.raw, klv2850::embeddedNeuralModels);
        // Copied from the processor's own chain so both shape with identical tables and clipper
        // model; the exact-equality check at the end depends on it.
        chain.waveshaperLuts() = p.chain.waveshaperLuts();
        chain.clipperModel() = p.chain.clipperModel();
        int latencyReports = 0;
        // The first callback supplies the settings prepare hands over: the equaliser disabled on
        // every channel (-1) and the processor's clipper drive target. The second counts latency
        // reports, expected exactly once.
        chain.prepare (
            c.rate, c.block,
            [&]
            {
                chain.eqEngine.setChannelEnabled (false, -1);
                chain.clipperDriveGainTarget = p.chain.clipperDriveGainTarget.load();
            },
            [&] { ++latencyReports; });

        EXPECT_EQ (latencyReports, 1) << c.name;
        EXPECT_EQ (chain.reportedLatencyFor (p.raw.oversample->load()), p.getLatencySamples()) << c.name;

        // Twenty blocks: the processor renders expected, the chain renders the identical copy
        // actual.
        auto expected = testsupport::makeNoise (2, 20 * c.block, 0.3f);
        auto actual = expected;
        renderInPrecision (p, expected, c.block, c.doublePrecision, [] (int) {});

        juce::AudioBuffer<double> wide (2, c.block);
        // Same block length as the processor so block boundaries line up; the length is a whole
        // number of blocks, so no view runs past the end.
        for (int start = 0; start < actual.getNumSamples(); start += c.block)
        {
            juce::AudioBuffer<float> view (actual.getArrayOfWritePointers(), 2, start, c.block);
            if (! c.doublePrecision)
            {
                chain.process (view);
                continue;
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.block; ++i)
                    wide.setSample (ch, i, view.getSample (ch, i));
            chain.process (wide);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.block; ++i)
                    view.setSample (ch, i, (float) wide.getSample (ch, i));
        }

        // Zero difference, not a tolerance.
        EXPECT_EQ (testsupport::maxAbsDifference (expected, actual), 0.0) << c.name;
        // Blocks 10 to 19 must carry real level, so the match is not two silent outputs.
        EXPECT_GT (testsupport::rmsDb (actual, 0, 10 * c.block, 10 * c.block), -40.0) << c.name;
    }
}
