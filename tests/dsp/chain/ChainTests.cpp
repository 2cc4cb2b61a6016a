/*
 * Drives the whole chain through prepareToPlay and processBlock and checks it against exact or
 * hand-computed expectations. The tests cover latency and internal rate by host rate, oversampling
 * caps, chunked long blocks, trim ramps and the DC blocker, mid/side exactness and the
 * silent-point crossfade on structural changes. They also cover bypass, double precision, random
 * parameter changes, unprepared blocks and the equaliser's measured gain. Most start from
 * makeNeutral and read internal state through p.chain.
 */
#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using chaintest::makeNeutral;
using chaintest::processInBlocks;
using chaintest::setRaw;
using klv2850::VantrelProcessor;

// Rates of 44.1 kHz and its multiples run internally at the matching 48 kHz multiple, with 32
// samples of latency and an internal block of 559. Other rates run unchanged, with 0 latency and 0
// internal block. 44100.5 shows that the ratio 160/147 is applied to the rate itself, giving about
// 48000.54, while 44102 is not converted.
TEST (Chain, PrepareReportsLatencyAndInternalRateByHostRate)
{
    struct Case
    {
        double rate;
        int latency;
        double internalRate;
        int internalBlock;
    };
    const Case cases[] = {
        { 44100.0, 32, 48000.0, 559 },   { 44100.5, 32, 44100.5 * 160.0 / 147.0, 559 },
        { 44102.0, 0, 44102.0, 0 },      { 48000.0, 0, 48000.0, 0 },
        { 88200.0, 32, 96000.0, 559 },   { 96000.0, 0, 96000.0, 0 },
        { 176400.0, 32, 192000.0, 559 }, { 192000.0, 0, 192000.0, 0 },
    };

    for (const auto& c : cases)
    {
        VantrelProcessor p;
        p.prepareToPlay (c.rate, 512);
        EXPECT_EQ (p.getLatencySamples(), c.latency) << c.rate;
        EXPECT_NEAR (p.chain.engineRate().internalSampleRate(), c.internalRate, 1e-6) << c.rate;
        EXPECT_EQ (p.chain.engineRate().internalBlockSize(), c.internalBlock) << c.rate;
    }
}

TEST (Chain, OversamplingIsCappedByTheHostRate)
{
    struct Case
    {
        double rate;
        int oversample;
        int expectedChoice;
    };
    // At 48 and 96 kHz every request passes; at 176.4 and 192 kHz a request for choice 2 is
    // reduced to 1.
    const Case cases[] = {
        { 48000.0, 0, 0 }, { 48000.0, 1, 1 },  { 48000.0, 2, 2 },  { 96000.0, 0, 0 },
        { 96000.0, 2, 2 }, { 192000.0, 1, 1 }, { 192000.0, 2, 1 }, { 176400.0, 2, 1 },
    };

    for (const auto& c : cases)
    {
        VantrelProcessor p;
        setRaw (p, "oversample", (float) c.oversample);
        p.prepareToPlay (c.rate, 256);
        EXPECT_EQ (p.chain.engineRate().oversamplingChoice(), c.expectedChoice)
            << c.rate << " x" << (1 << c.oversample);
    }
}

// 3 × 128 + 1 = 385 samples: whole gets them as one block larger than the prepared 128, pieces as
// three blocks of 128 and one of 1, and the outputs must match exactly.
TEST (Chain, LongBlocksAreProcessedInChunksLikeSeparateCalls)
{
    constexpr int prepared = 128;
    auto signal = testsupport::makeNoise (2, 3 * prepared + 1, 0.5f);

    VantrelProcessor whole, pieces;
    for (auto* p : { &whole, &pieces })
    {
        // Trim, lecf and oversampling give the chain state that must carry across block edges.
        setRaw (*p, "inputTrim", 4.0f);
        setRaw (*p, "lecfFreq", 5.0f);
        setRaw (*p, "oversample", 1.0f);
        p->prepareToPlay (48000.0, prepared);
    }

    auto a = signal, b = signal;
    processInBlocks (whole, a, a.getNumSamples());
    processInBlocks (pieces, b, prepared);
    EXPECT_EQ (testsupport::maxAbsDifference (a, b), 0.0);
}

TEST (Chain, TrimStepsRampOverFiveMilliseconds)
{
    // r is the DC blocker's pole, 1 − 4π/48000 ≈ 0.999738, and target is +6 dB as a gain, 10^0.3 ≈
    // 1.995.
    const double r = 1.0 - 4.0 * juce::MathConstants<double>::pi / 48000.0;
    const float target = std::pow (10.0f, 0.05f * 6.0f);
    // A linear ramp over 240 samples (5 ms at 48 kHz): sample 0 gets 1 + (target − 1)/240, and
    // sample 239 reaches target.
    auto ramp = [&] (int i) { return i < 240 ? 1.0f + (target - 1.0f) * (float) (i + 1) / 240.0f : target; };

    for (const bool inputSide : { true, false })
    {
        VantrelProcessor p;
        makeNeutral (p);
        p.prepareToPlay (48000.0, 512);

        const auto input = testsupport::makeSine (1, 1024, 1000.0, 48000.0, 0.25f);
        auto output = input;
        // The trim changes after prepare, so the processor starts at 0 dB and must ramp to 6 dB.
        setRaw (p, inputSide ? "inputTrim" : "outputTrim", 6.0f);
        processInBlocks (p, output, 512);

        // The input trim acts before the DC blocker, the output trim after it.
        klv2850::DcBlockerState blocker;
        // The reference is built by hand: ramp on the input side, one DcBlockerState pass with
        // pole r, then ramp on the output side.
        std::vector<float> expected (1024);
        for (int i = 0; i < 1024; ++i)
            expected[(size_t) i] = input.getSample (0, i) * (inputSide ? ramp (i) : 1.0f);
        blocker.process (expected.data(), 1024, r);
        if (! inputSide)
            for (int i = 0; i < 1024; ++i)
                expected[(size_t) i] *= ramp (i);

        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR (output.getSample (0, i), expected[(size_t) i], 2e-6)
                << (inputSide ? "input" : "output") << " " << i;
    }
}

// The right channel is silent; with M/S on it must stay exactly 0, and both channels must match
// the M/S-off render bit for bit.
TEST (Chain, MidSideRoundTripKeepsASilentChannelSilent)
{
    VantrelProcessor withMs, withoutMs;
    makeNeutral (withMs);
    makeNeutral (withoutMs);
    setRaw (withoutMs, "msStereoMode", 0.0f);
    withMs.prepareToPlay (48000.0, 256);
    withoutMs.prepareToPlay (48000.0, 256);

    auto signal = testsupport::makeSine (2, 4096, 440.0, 48000.0, 0.7f);
    signal.clear (1, 0, signal.getNumSamples());
    auto reference = signal;
    processInBlocks (withMs, signal, 256);
    processInBlocks (withoutMs, reference, 256);

    for (int i = 0; i < signal.getNumSamples(); ++i)
        ASSERT_EQ (signal.getSample (1, i), 0.0f) << i;
    EXPECT_EQ (testsupport::maxAbsDifference (signal, reference), 0.0);
}

TEST (Chain, DcBlockerDecaysAStepWithItsPole)
{
    VantrelProcessor p;
    makeNeutral (p);
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> step (2, 4800);
    step.clear();
    for (int i = 0; i < step.getNumSamples(); ++i)
        step.setSample (0, i, 0.5f);
    processInBlocks (p, step, 512);

    // For the step of 0.5 the output is 0.5·r^i; at i = 3819, 4π/48000 × 3819 ≈ 1, so it has
    // decayed to about 0.5/e ≈ 0.184.
    const double r = 1.0 - 4.0 * juce::MathConstants<double>::pi / 48000.0;
    for (int i : { 0, 1, 100, 1000, 3819, 4799 })
        EXPECT_NEAR (step.getSample (0, i), 0.5 * std::pow (r, i), 1e-6) << i;
}

TEST (Chain, StructuralChangeFadesOutReconfiguresAndFadesBackIn)
{
    VantrelProcessor p;
    makeNeutral (p);
    // Prepared with blocks of 48, so each block advances the 720-sample fade by 48/720 = 1/15.
    p.prepareToPlay (48000.0, 48);
    juce::MidiBuffer midi;
    auto block = [&]
    {
        auto sine = testsupport::makeSine (2, 48, 997.0, 48000.0, 0.5f);
        p.processBlock (sine, midi);
    };

    block();
    setRaw (p, "oversample", 1.0f);
    const double perBlock = 48.0 / 720.0; // a fade lasts 15 ms = 720 samples

    int fadingBlocks = 0;
    // The loop is capped at 30 blocks; while state() is 1 the gain must be 1 − n/15, floored at 0.
    while (p.chain.silentPointFade().state() != 2 && fadingBlocks < 30)
    {
        EXPECT_EQ (p.chain.engineRate().oversamplingChoice(), 0) << "changed before the silent point";
        block();
        ++fadingBlocks;
        if (p.chain.silentPointFade().state() == 1)
        {
            EXPECT_NEAR (p.chain.silentPointFade().gain(), std::max (0.0, 1.0 - fadingBlocks * perBlock), 1e-9)
                << fadingBlocks;
        }
    }

    // 15 ms of fade-out (the last block may land a rounding step above zero), then the change; the output stays
    // silent while the retuned chain restarts (its latency and 2 ms more) before the 15 ms fade-in begins.
    EXPECT_GE (fadingBlocks, 16);
    EXPECT_LE (fadingBlocks, 17);
    EXPECT_EQ (p.chain.engineRate().oversamplingChoice(), 1);
    // The restart span in fade units is the active latency plus 96 samples (2 ms at 48 kHz), over
    // 720; since it is at least 96/720 ≈ 0.133, more than one step of 1/15, the gain after the
    // first rising block is negative.
    const double restart = (p.chain.activeLatency() + 96) / 720.0;
    EXPECT_NEAR (p.chain.silentPointFade().gain(), perBlock - restart, 1e-9);

    for (int i = 0; i < 5; ++i)
        block();
    const double reached = p.chain.silentPointFade().gain();
    // Five blocks later the gain is 6/15 = 0.4 minus the restart span, and it must have risen
    // above 0.
    EXPECT_NEAR (reached, 6 * perBlock - restart, 1e-9);
    EXPECT_GT (reached, 0.0);

    setRaw (p, "oversample", 2.0f); // a second change during the rise turns it around
    block();
    EXPECT_EQ (p.chain.silentPointFade().state(), 1);
    // The change during the rise turns the gain around by one step from where it stood instead of
    // jumping.
    EXPECT_NEAR (p.chain.silentPointFade().gain(), reached - perBlock, 1e-9);

    // 40 blocks of 48 give the second fade-out, restart and fade-in time to finish: state() 0,
    // gain exactly 1, choice 2.
    for (int i = 0; i < 40; ++i)
        block();
    EXPECT_EQ (p.chain.silentPointFade().state(), 0);
    EXPECT_EQ (p.chain.silentPointFade().gain(), 1.0);
    EXPECT_EQ (p.chain.engineRate().oversamplingChoice(), 2);
}

TEST (Chain, BypassPassesAudioThroughDelayedByTheReportedLatency)
{
    for (double rate : { 44100.0, 48000.0, 88200.0 })
    {
        VantrelProcessor p;
        setRaw (p, "bypass", 1.0f);
        p.prepareToPlay (rate, 100);
        // Bypass must output exact zeros for the first latency samples, then the input shifted by
        // latency, and leave cpuLoad at 0.
        const int latency = p.getLatencySamples();

        const auto input = testsupport::makeNoise (2, 1000, 0.8f);
        auto output = input;
        processInBlocks (p, output, 100);
        EXPECT_EQ (p.chain.cpuLoad().load(), 0.0f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (ch, i), i < latency ? 0.0f : input.getSample (ch, i - latency))
                    << rate << " ch " << ch << " i " << i;
    }
}

TEST (Chain, NeutralDoubleBlocksPassThroughAndPolarityRunsTheChain)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        VantrelProcessor neutral;
        makeNeutral (neutral);
        neutral.prepareToPlay (rate, 256);

        juce::AudioBuffer<double> input (2, 2000);
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample (ch, i, random.nextDouble() - 0.5);

        auto output = input;
        processInBlocks (neutral, output, 256);
        const int latency = neutral.getLatencySamples();
        // Only channel 1 is compared in the neutral double-precision check.
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (1, i), i < latency ? 0.0 : input.getSample (1, i - latency))
                << rate << " " << i;
    }

    VantrelProcessor inverted, floatReference;
    for (auto* p : { &inverted, &floatReference })
    {
        makeNeutral (*p);
        setRaw (*p, "polarity", 1.0f);
        p->prepareToPlay (48000.0, 256);
    }

    const auto noise = testsupport::makeNoise (2, 1024, 0.5f);
    juce::AudioBuffer<double> asDouble (2, 1024);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1024; ++i)
            asDouble.setSample (ch, i, noise.getSample (ch, i));
    auto asFloat = noise;
    processInBlocks (inverted, asDouble, 256);
    processInBlocks (floatReference, asFloat, 256);

    // With polarity on, the double render, cast to float, must equal the float render exactly;
    // sample 10 checks that the sign actually flipped.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ ((float) asDouble.getSample (0, i), asFloat.getSample (0, i)) << i;
    EXPECT_LT (asFloat.getSample (0, 10) * noise.getSample (0, 10), 0.0f); // negated
}

TEST (Chain, RandomParameterChangesNeverProduceNonFiniteOutput)
{
    // A fixed seed keeps the 60 random rounds per rate reproducible.
    std::mt19937 random (20261212);
    const char* ids[] = { "inputTrim", "outputTrim",  "clipperDrive", "oversample", "msStereoMode", "polarity",
                          "unityGain", "unityToClip", "lecfFreq",     "mode",       "input",        "driveMic",
                          "clipper",   "impMorph",    "refCal",       "eqOn" };

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        VantrelProcessor p;
        p.prepareToPlay (rate, 300);

        for (int round = 0; round < 60; ++round)
        {
            auto* parameter = p.parameters.getParameter (ids[random() % std::size (ids)]);
            // Each round sets one random parameter to a random normalised value before the next
            // block.
            parameter->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));

            // Lengths run from 1 to 700, often longer than the prepared 300.
            const int length = 1 + (int) (random() % 700);
            auto block = testsupport::makeNoise (2, length, 1.0f, round);
            processInBlocks (p, block, length);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << rate << " round " << round;
        }
    }
}

// Without prepareToPlay, a float block and a double block must both come back unchanged.
TEST (Chain, BlocksBeforeTheFirstPreparePassThroughUntouched)
{
    VantrelProcessor p;
    juce::MidiBuffer midi;
    const auto input = testsupport::makeNoise (2, 700, 0.5f);
    auto asFloat = input;
    p.processBlock (asFloat, midi);
    EXPECT_EQ (testsupport::maxAbsDifference (asFloat, input), 0.0);

    juce::AudioBuffer<double> asDouble (2, 700);
    asDouble.clear();
    asDouble.setSample (0, 3, 0.25);
    p.processBlock (asDouble, midi);
    EXPECT_EQ (asDouble.getSample (0, 3), 0.25);
}

TEST (Chain, ABandMeasuresTheGainItsResponseCurvePredicts)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        VantrelProcessor p;
        setRaw (p, "clipper", 0.0f);
        setRaw (p, "eqVersion", 2.0f);
        setRaw (p, "lmfFreq", 800.0f);
        setRaw (p, "lmfGain", 9.0f);
        p.prepareToPlay (rate, 512);

        for (const float frequency : { 300.0f, 800.0f, 2500.0f })
        {
            float predicted = 0.0f;
            // The predicted dB comes from the equaliser's own response curve at the test
            // frequency.
            p.chain.eqEngine.getResponseDb (&predicted, &frequency, 1, 0);

            auto sine = testsupport::makeSine (2, (int) rate, frequency, rate, 0.1f);
            // RMS of channel 0 over the second half of the one-second sine, after the filter's
            // start-up, compared within 0.1 dB.
            const auto dry = testsupport::rmsDb (sine, 0, (int) rate / 2, (int) rate / 2);
            processInBlocks (p, sine, 512);
            const auto wet = testsupport::rmsDb (sine, 0, (int) rate / 2, (int) rate / 2);
            EXPECT_NEAR (wet - dry, predicted, 0.1) << rate << " Hz rate, " << frequency << " Hz";
        }
    }
}
