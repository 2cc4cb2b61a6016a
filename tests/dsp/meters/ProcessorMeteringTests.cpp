/*
 * Checks the processor's metering through its public surface: the input and output level meters,
 * the pre- and post-equaliser analyser rings, and the automatic trim measurement. Each test builds
 * a VantrelProcessor, neutralises it with makeNeutral, sets raw parameters before prepareToPlay,
 * pushes a test signal through processBlock in host-sized blocks, and reads the results from
 * chain.meters(). The auto-trim tests keep a fixed order. They start a measurement and feed audio
 * until the state leaves measuring. Then they call finishAutoTrim and run the message loop, so
 * that the posted parameter changes have landed before any value is read.
 */
#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using chaintest::makeNeutral;
using chaintest::processInBlocks;
using chaintest::setRaw;
using klv2850::AutoTrim;
using klv2850::VantrelProcessor;

namespace
{
// Reads the parameter's current raw value through the atomic that the parameter tree keeps, so it
// shows any change that was applied on the message thread.
float rawValue (VantrelProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// Runs the message loop for 30 ms so that whatever finishAutoTrim posted is handled before the
// test reads parameters or state; every auto-trim test calls this right after finishAutoTrim.
void deliverPostedMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

/** Feeds a sine to the processor in host blocks until the measurement is no longer running (or a limit). */
void measureSine (VantrelProcessor& p, double rate, float amplitude, double maxSeconds = 4.0)
{
    const int block = 512;
    // makeSine only supplies a two-channel buffer of the right size here; its samples are
    // overwritten before each block is processed.
    auto sine = testsupport::makeSine (2, block, 1000.0, rate, amplitude);
    juce::MidiBuffer midi;
    // done counts the samples fed so far and also sets the sine's phase, so each block continues
    // the previous one without a jump.
    long long done = 0;

    // The sample limit keeps a test from hanging if the measurement never ends; callers assert the
    // state afterwards. At 44100 Hz the default 4 s allows 176400 samples, which is 345 blocks of
    // 512.
    while (p.chain.meters().autoTrim().autoTrimState.load() == AutoTrim::measuring
           && done < (long long) (maxSeconds * rate))
    {
        // A continuous sine: 1 kHz has a whole number of periods in neither block, so rebuild each one.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                sine.setSample (ch, i,
                                amplitude
                                    * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0
                                                        * (double) (done + i) / rate));

        auto buffer = sine;
        p.processBlock (buffer, midi);
        done += block;
    }
}

// 10^(dB/20): -30 dB gives about 0.0316, and +6 dB gives about 1.995.
float dbToGain (double db) { return (float) std::pow (10.0, db / 20.0); }
} // namespace

//==============================================================================
TEST (ProcessorMeters, FullScaleSineReadsZeroDbAtInputAndOutput)
{
    VantrelProcessor p;
    makeNeutral (p);
    p.prepareToPlay (48000.0, 512);
    // One second of a 997 Hz sine with peak 1. A plain RMS of this sine would be about -3.01 dB,
    // so an RMS reading of 0 dB shows that the meter reports RMS on the same scale as a sine's
    // peak.
    auto sine = testsupport::makeSine (2, 48000, 997.0, 48000.0, 1.0f);
    processInBlocks (p, sine, 512);

    for (auto* meter : { &p.chain.meters().inputMeter(), &p.chain.meters().outputMeter() })
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (meter->getRmsDb (ch), 0.0f, 0.05f) << ch;
            EXPECT_NEAR (meter->getPeakDb (ch), 0.0f, 0.01f) << ch;
        }
}

TEST (ProcessorMeters, TrimsMoveTheMetersAtTheirPlaces)
{
    // The input meter follows the input trim; the output meter follows both trims.
    VantrelProcessor p;
    makeNeutral (p);
    setRaw (p, "inputTrim", -6.0f);
    setRaw (p, "outputTrim", -10.0f);
    p.prepareToPlay (48000.0, 512);
    auto sine = testsupport::makeSine (2, 48000, 997.0, 48000.0, 1.0f);
    processInBlocks (p, sine, 512);

    EXPECT_NEAR (p.chain.meters().inputMeter().getRmsDb (0), -6.0f, 0.05f);
    // A 0 dB sine trimmed by -6 dB at the input and -10 dB at the output reads -6 + -10 = -16 dB
    // on the output meter.
    EXPECT_NEAR (p.chain.meters().outputMeter().getRmsDb (0), -16.0f, 0.05f);
}

TEST (ProcessorMeters, MonoInputShowsChannelZeroOnBothMeterChannels)
{
    VantrelProcessor p;
    makeNeutral (p);
    p.prepareToPlay (48000.0, 512);
    // Half a second of a single channel at amplitude 0.5, which is 20·log10(0.5) = -6.02 dB. The
    // exact equalities below show that channel 0's readings are copied to meter channel 1.
    auto sine = testsupport::makeSine (1, 24000, 997.0, 48000.0, 0.5f);
    processInBlocks (p, sine, 512);

    EXPECT_NEAR (p.chain.meters().inputMeter().getPeakDb (1), -6.02f, 0.01f);
    EXPECT_EQ (p.chain.meters().inputMeter().getRmsDb (0), p.chain.meters().inputMeter().getRmsDb (1));
    EXPECT_EQ (p.chain.meters().outputMeter().getPeakDb (0), p.chain.meters().outputMeter().getPeakDb (1));
}

TEST (ProcessorMeters, NeutralDoublePassThroughStillFeedsBothMeters)
{
    VantrelProcessor p;
    makeNeutral (p);
    p.prepareToPlay (44100.0, 512);

    // Drives the double-precision processBlock path. Left is at 0.5 (-6.02 dB) and right at 0.25
    // (-12.04 dB); both meters must see both levels unchanged.
    juce::AudioBuffer<double> block (2, 44100);
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        block.setSample (0, i, 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / 44100.0));
        block.setSample (1, i, 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / 44100.0));
    }
    processInBlocks (p, block, 512);

    for (auto* meter : { &p.chain.meters().inputMeter(), &p.chain.meters().outputMeter() })
    {
        EXPECT_NEAR (meter->getPeakDb (0), -6.02f, 0.01f);
        EXPECT_NEAR (meter->getPeakDb (1), -12.04f, 0.01f);
        // The right channel's RMS equals its peak reading, which is the same sine-referenced RMS
        // scale as in the full-scale test.
        EXPECT_NEAR (meter->getRmsDb (1), -12.04f, 0.05f);
    }
}

//==============================================================================
TEST (ProcessorAnalyser, RingsAdvanceOnlyWhileEnabled)
{
    VantrelProcessor p;
    makeNeutral (p);
    p.prepareToPlay (48000.0, 256);
    // 1000 samples of noise, which processInBlocks feeds as 256-sample blocks, so each call
    // advances an enabled ring by 1000.
    auto noise = testsupport::makeNoise (2, 1000, 0.5f);

    processInBlocks (p, noise, 256);
    // While the analyser is disabled, neither ring's write index moves off 0.
    EXPECT_EQ (p.chain.meters().preEqAnalyser().writeIndex.load(), 0);
    EXPECT_EQ (p.chain.meters().postEqAnalyser().writeIndex.load(), 0);

    p.chain.meters().analyserEnabled() = true;
    for (int round = 1; round <= 20; ++round)
    {
        processInBlocks (p, noise, 256);
        // The index wraps by masking with 16383, which gives a 16384-sample ring. For example,
        // round 17 expects 17000 & 16383 = 616.
        EXPECT_EQ (p.chain.meters().preEqAnalyser().writeIndex.load(), (round * 1000) & 16383);
        EXPECT_EQ (p.chain.meters().postEqAnalyser().writeIndex.load(), (round * 1000) & 16383);
    }

    p.chain.meters().analyserEnabled() = false;
    processInBlocks (p, noise, 256);
    // Once the analyser is disabled again, the index stays at the 20-round value, 20000 & 16383 =
    // 3616.
    EXPECT_EQ (p.chain.meters().preEqAnalyser().writeIndex.load(), (20 * 1000) & 16383);
}

TEST (ProcessorAnalyser, ChannelModeAndMonoInputPickTheSource)
{
    struct Case
    {
        // Number of channels in the buffer that is fed to the processor.
        int channels;
        // Value written to analyserChannelMode.
        int mode;
        // Sample value that both rings must hold for this case.
        float expected;
    };

    // Left 0.5, right -0.25 (mid/side off, equaliser out, so both rings see the input as it is).
    for (const auto& c : { Case { 2, 0, 0.5f }, Case { 2, 1, -0.25f }, Case { 2, 2, 0.125f }, Case { 1, 1, 0.5f },
                           Case { 1, 2, 0.5f } })
    {
        VantrelProcessor p;
        makeNeutral (p);
        setRaw (p, "msStereoMode", 0.0f);
        p.prepareToPlay (48000.0, 128);
        p.chain.meters().analyserEnabled() = true;
        p.chain.meters().analyserChannelMode() = c.mode;

        // A constant input means that any copied analyser sample should equal the expected value;
        // the test checks the last one.
        juce::AudioBuffer<float> block (c.channels, 128);
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.5f, 128);
        if (c.channels > 1)
            juce::FloatVectorOperations::fill (block.getWritePointer (1), -0.25f, 128);
        processInBlocks (p, block, 128);

        std::vector<float> pre (128), post (128);
        p.chain.meters().copyPreEqAnalyserSamples (pre.data(), 128);
        p.chain.meters().copyPostEqAnalyserSamples (post.data(), 128);
        EXPECT_FLOAT_EQ (pre.back(), c.expected) << c.channels << " channels, mode " << c.mode;
        EXPECT_FLOAT_EQ (post.back(), c.expected) << c.channels << " channels, mode " << c.mode;
    }
}

//==============================================================================
TEST (ProcessorAutoTrim, AutoInputSetsTheInputTrimAndThenMatchesTheOutput)
{
    VantrelProcessor p;
    makeNeutral (p);
    p.prepareToPlay (44100.0, 512);

    p.startAutoInputTrim();
    EXPECT_EQ (p.chain.meters().autoTrim().autoTrimMode.load(), AutoTrim::inputLevel);
    // The measurement target is 132300, which is 3 s at 44100 Hz. measureSine's default 4 s limit
    // leaves room for the pass to finish.
    EXPECT_EQ (p.chain.meters().autoTrim().autoTrimTarget.load(), 132300);

    measureSine (p, 44100.0, dbToGain (-30.0));
    ASSERT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::measured);
    p.finishAutoTrim();
    deliverPostedMessages();

    // -30 dBFS brought to -18 dB: +12 dB, then the output pass starts by itself.
    EXPECT_NEAR (rawValue (p, "inputTrim"), 12.0f, 0.05f);
    // Finishing an input pass starts a new measurement at once, in outputMatch mode, without
    // another start call.
    EXPECT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::measuring);
    EXPECT_EQ (p.chain.meters().autoTrim().autoTrimMode.load(), AutoTrim::outputMatch);

    // The chain now runs 12 dB hotter than its raw input: the output trim takes that back.
    measureSine (p, 44100.0, dbToGain (-30.0));
    ASSERT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::measured);
    p.finishAutoTrim();
    deliverPostedMessages();

    // The output trim cancels the +12 dB added at the input, so the output matches the raw input.
    // The tolerance is wider than for the input pass.
    EXPECT_NEAR (rawValue (p, "outputTrim"), -12.0f, 0.1f);
    // After the output-match pass finishes, nothing else follows and the state returns to idle.
    EXPECT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::idle);
}

TEST (ProcessorAutoTrim, AutoInputWithRefCalOnSetsTheCalibrationNotTheTrim)
{
    VantrelProcessor p;
    makeNeutral (p);
    // With refCal on, the same auto-input measurement sets the reference calibration instead of
    // the inputTrim parameter.
    setRaw (p, "refCal", 1.0f);
    p.prepareToPlay (48000.0, 512);

    p.startAutoInputTrim();
    // A -24 dBFS sine brought to the same -18 dB target needs +6 dB. That lands in refCalInDb and
    // in inputGainTarget as about 1.995 linear, while inputTrim stays at 0.
    measureSine (p, 48000.0, dbToGain (-24.0));
    p.finishAutoTrim();
    deliverPostedMessages();

    EXPECT_NEAR (p.chain.refCalInDb.load(), 6.0f, 0.05f);
    EXPECT_EQ (rawValue (p, "inputTrim"), 0.0f);
    EXPECT_NEAR (p.chain.inputGainTarget.load(), dbToGain (6.0), 1e-3f);
}

TEST (ProcessorAutoTrim, AutoOutputMatchesOutputToInput)
{
    VantrelProcessor p;
    makeNeutral (p);
    setRaw (p, "inputTrim", -6.0f); // the chain runs 6 dB below its raw input
    p.prepareToPlay (48000.0, 512);

    p.startAutoOutputTrim();
    // The input sine is 0.25; with the chain 6 dB below its input, matching the output needs an
    // output trim of +6 dB.
    measureSine (p, 48000.0, 0.25f);
    ASSERT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::measured);
    p.finishAutoTrim();
    deliverPostedMessages();

    EXPECT_NEAR (rawValue (p, "outputTrim"), 6.0f, 0.1f);
    EXPECT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::idle);
}

TEST (ProcessorAutoTrim, SilentInputAppliesNothingAndEndsCancelled)
{
    VantrelProcessor p;
    makeNeutral (p);
    p.prepareToPlay (48000.0, 512);

    // Digital silence and a -95 dB sine (about 1.8e-5) both count as silent. One processor runs
    // both passes, so the second start follows a finished, cancelled pass.
    for (float amplitude : { 0.0f, dbToGain (-95.0) })
    {
        p.startAutoInputTrim();
        measureSine (p, 48000.0, amplitude);
        // The measurement still runs to completion on silence; only applying the result is
        // skipped.
        ASSERT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::measured);
        p.finishAutoTrim();
        deliverPostedMessages();

        EXPECT_EQ (rawValue (p, "inputTrim"), 0.0f) << amplitude;
        EXPECT_EQ (rawValue (p, "outputTrim"), 0.0f) << amplitude;
        EXPECT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::idle) << "no output pass follows";
    }
}

TEST (ProcessorAutoTrim, BypassCancelsAMeasurementInProgress)
{
    for (bool doublePrecision : { false, true })
    {
        VantrelProcessor p;
        makeNeutral (p);
        p.prepareToPlay (48000.0, 512);
        p.startAutoInputTrim();
        // The 1 s limit stops feeding while the measurement is still running, as the assert
        // checks.
        measureSine (p, 48000.0, 0.1f, 1.0);
        ASSERT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::measuring);

        // One silent block with bypass on, through the float or the double path, must cancel the
        // measurement to idle on either path.
        setRaw (p, "bypass", 1.0f);
        juce::MidiBuffer midi;
        if (doublePrecision)
        {
            juce::AudioBuffer<double> block (2, 512);
            block.clear();
            p.processBlock (block, midi);
        }
        else
        {
            juce::AudioBuffer<float> block (2, 512);
            block.clear();
            p.processBlock (block, midi);
        }

        EXPECT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::idle);

        // Nothing left over: a new start begins from a zero count.
        setRaw (p, "bypass", 0.0f);
        p.startAutoOutputTrim();
        measureSine (p, 48000.0, 0.1f, 0.1);
        // The 0.1 s limit feeds 10 blocks, which is 5120 samples and below 4800 + 512 = 5312. A
        // count carried over from the cancelled pass, which had already passed 1 s (48000
        // samples), would exceed that.
        EXPECT_LT (p.chain.meters().autoTrim().autoTrimCount.load(), 48000 / 10 + 512);
    }
}

TEST (ProcessorAutoTrim, MeasuringAndCapturingAllocateNothingOnTheAudioPath)
{
    VantrelProcessor p;
    // The parameters are left at their defaults here, with no makeNeutral call.
    p.prepareToPlay (44100.0, 512);
    // The analyser and the auto-trim measurement are both active, so the check covers capture and
    // measuring together.
    p.chain.meters().analyserEnabled() = true;
    p.startAutoOutputTrim();

    auto noise = testsupport::makeNoise (2, 512, 0.5f);
    juce::MidiBuffer midi;
    // The counter is created after prepareToPlay and the start call, so only allocations made
    // inside the processBlock loop are counted.
    testsupport::ScopedAllocationCounter allocations;

    // 300 blocks of 512 at 44100 Hz is 153600 samples. That is more than the 132300-sample target
    // seen above, so the loop ends once the state leaves measuring, and the state is then checked
    // to be measured.
    for (int block = 0; block < 300 && p.chain.meters().autoTrim().autoTrimState.load() == AutoTrim::measuring; ++block)
        p.processBlock (noise, midi);

    EXPECT_EQ (p.chain.meters().autoTrim().autoTrimState.load(), AutoTrim::measured);
    EXPECT_EQ (allocations.count(), 0u);
}
