/*
 * Runs the whole processor with its stages neutral and the oversample and msStereoMode options at
 * zero, so the chain only delays the signal apart from a DC blocker. At 44.1 kHz-family rates it
 * must report 32 samples of latency and delay an impulse by exactly that on each channel, whatever
 * the block size. It must also keep sine level at 1 kHz and 18 kHz.
 */
#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

using chaintest::makeNeutral;
using chaintest::processInBlocks;
using chaintest::setRaw;
using klv2850::VantrelProcessor;

namespace
{
/** A processor whose chain changes nothing but timing (and the DC blocker's few hertz). */
void makeTimingOnly (VantrelProcessor& p)
{
    makeNeutral (p);
    setRaw (p, "oversample", 0.0f);
    setRaw (p, "msStereoMode", 0.0f);
}
} // namespace

TEST (ResamplerInChain, ImpulseArrives32HostSamplesLaterAt441FamilyRates)
{
    struct Case
    {
        double rate;
        int block;
    };

    for (const auto& c : { Case { 44100.0, 512 }, Case { 88200.0, 512 }, Case { 44100.0, 67 }, Case { 88200.0, 1024 } })
    {
        VantrelProcessor p;
        makeTimingOnly (p);
        p.prepareToPlay (c.rate, c.block);
        // The reported latency must match the delay measured below, at both rates.
        ASSERT_EQ (p.getLatencySamples(), 32);

        juce::AudioBuffer<float> signal (2, 4096);
        signal.clear();
        // Opposite-signed impulses on the two channels should each peak at 1000 + 32 = 1032.
        signal.setSample (0, 1000, 1.0f);
        signal.setSample (1, 1000, -1.0f);
        processInBlocks (p, signal, c.block);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* out = signal.getReadPointer (ch);
            int peak = 0;
            for (int i = 1; i < signal.getNumSamples(); ++i)
                if (std::abs (out[i]) > std::abs (out[peak]))
                    peak = i;

            EXPECT_EQ (peak, 1032) << c.rate << " Hz, block " << c.block << ", channel " << ch;
            EXPECT_GT (std::abs (out[peak]), 0.9f);
        }
    }
}

TEST (ResamplerInChain, SineLevelIsKeptThroughTheChainUpTo18kHz)
{
    for (double rate : { 44100.0, 88200.0 })
    {
        for (double hz : { 1000.0, 18000.0 })
        {
            VantrelProcessor p;
            makeTimingOnly (p);
            p.prepareToPlay (rate, 512);

            auto signal = testsupport::makeSine (2, (int) rate / 2, hz, rate, 0.5f);
            processInBlocks (p, signal, 512);

            // Measured over the second half, well past the filters settling: amplitude 0.5 is 0.5 / sqrt 2 RMS.
            const int start = signal.getNumSamples() / 2;
            const double levelDb = testsupport::rmsDb (signal, 0, start, signal.getNumSamples() - start);
            // The target is 20 log10(0.5 / √2) ≈ −9.03 dB, allowed 0.02 dB either way.
            EXPECT_NEAR (levelDb, 20.0 * std::log10 (0.5 / std::sqrt (2.0)), 0.02) << hz << " Hz at " << rate;
        }
    }
}
