/*
 * These tests cover AutoTrim, a level measurement started with start. On each chunk, measureInput
 * and then measureOutput are fed with the state read at the chunk's start, and finish or cancel
 * close the run. The state goes from idle to measuring; once the count of host samples reaches the
 * three-second target it becomes measured, and finish then returns a mode and a trim in dB and
 * brings it back to idle. The tests cover the target arithmetic, start being refused outside idle,
 * a cancel or restart landing mid-chunk, the input-level and output-match results with their
 * limits, and silence giving noMode.
 */
#include "dsp/meters/AutoTrim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace klv2850;

namespace
{
/** Drives a measurement the way the chain does, chunk by chunk: raw input first, then the output side
    with the output being the input times outputGain. Stops once the measurement is complete. */
int runMeasurement (AutoTrim& trim, double sampleRate, float inputAmplitude, float outputGain, int chunk = 512)
{
    std::vector<float> in ((size_t) chunk), out ((size_t) chunk);
    long long t = 0;
    int chunks = 0;

    // The cap of 100000 chunks stops the loop if a measurement never completes.
    while (trim.getState() == AutoTrim::measuring && chunks < 100000)
    {
        for (int i = 0; i < chunk; ++i, ++t)
        {
            // The running sample counter t keeps the 1 kHz sine continuous across chunks.
            in[(size_t) i] =
                inputAmplitude * (float) std::sin (2.0 * 3.14159265358979323846 * 1000.0 * (double) t / sampleRate);
            out[(size_t) i] = in[(size_t) i] * outputGain;
        }

        // The state is read once per chunk and passed to both sides, so both halves of a chunk see
        // the same state even if it changes between them.
        const int state = trim.getState();
        trim.measureInput (in.data(), in.data(), chunk, state);
        trim.measureOutput (out.data(), out.data(), chunk, state);
        ++chunks;
    }

    return chunks;
}

float dbToGain (double db) { return (float) std::pow (10.0, db / 20.0); }
} // namespace

TEST (AutoTrimState, StartsOnlyFromIdleAndTargetsThreeSecondsOfHostSamples)
{
    // The target is three seconds of samples: 3 * 44100 = 132300 and 3 * 48000 = 144000. A
    // fractional rate gives 132301.5, which is expected to round to 132302.
    for (auto [rate, target] :
         { std::pair { 44100.0, 132300 }, std::pair { 48000.0, 144000 }, std::pair { 44100.5, 132302 } })
    {
        AutoTrim trim;
        trim.prepare (rate);
        EXPECT_TRUE (trim.start (AutoTrim::inputLevel));
        EXPECT_EQ (trim.autoTrimTarget.load(), target) << rate;
        EXPECT_EQ (trim.getState(), AutoTrim::measuring);
    }

    AutoTrim trim;
    trim.prepare (48000.0);
    ASSERT_TRUE (trim.start (AutoTrim::inputLevel));
    EXPECT_FALSE (trim.start (AutoTrim::outputMatch)); // measuring
    EXPECT_EQ (trim.autoTrimMode.load(), AutoTrim::inputLevel);

    runMeasurement (trim, 48000.0, 0.1f, 1.0f);
    ASSERT_EQ (trim.getState(), AutoTrim::measured);
    // The measured state also refuses a new start until finish or cancel brings it back to idle,
    // and the mode stays as it was.
    EXPECT_FALSE (trim.start (AutoTrim::outputMatch)); // waiting for finish
    EXPECT_EQ (trim.autoTrimMode.load(), AutoTrim::inputLevel);

    trim.cancel();
    EXPECT_EQ (trim.getState(), AutoTrim::idle);
    EXPECT_TRUE (trim.start (AutoTrim::outputMatch));
}

TEST (AutoTrimState, CountsTheChunksUntilTheTargetIsReached)
{
    AutoTrim trim;
    trim.prepare (48000.0);
    trim.start (AutoTrim::inputLevel);
    // 500 divides 144000 exactly, so the target is reached on chunk 288 and the count stops at the
    // target.
    EXPECT_EQ (runMeasurement (trim, 48000.0, 0.1f, 1.0f, 500), 288); // 144000 / 500
    EXPECT_EQ (trim.autoTrimCount.load(), 144000);
}

TEST (AutoTrimState, ACancelIsNeverOverwrittenByTheAudioThread)
{
    AutoTrim trim;
    trim.prepare (48000.0);
    trim.start (AutoTrim::inputLevel);
    std::vector<float> chunk (144000, 0.1f);

    // The chunk began while measuring; the cancel lands before its output side completes the count.
    trim.measureInput (chunk.data(), chunk.data(), 144000, AutoTrim::measuring);
    trim.cancel();
    trim.measureOutput (chunk.data(), chunk.data(), 144000, AutoTrim::measuring);
    EXPECT_EQ (trim.getState(), AutoTrim::idle);
    EXPECT_EQ (trim.finish().mode, AutoTrim::noMode);
}

TEST (AutoTrimState, ARestartWithinAChunkDoesNotInheritTheOldCount)
{
    AutoTrim trim;
    trim.prepare (48000.0);
    trim.start (AutoTrim::inputLevel);
    std::vector<float> chunk (143000, 0.1f);
    trim.measureInput (chunk.data(), chunk.data(), 143000, AutoTrim::measuring);
    trim.measureOutput (chunk.data(), chunk.data(), 143000, AutoTrim::measuring);

    // Cancelled and started again mid-chunk: this chunk's output side must not finish the new run.
    trim.measureInput (chunk.data(), chunk.data(), 1000, AutoTrim::measuring);
    trim.cancel();
    trim.start (AutoTrim::inputLevel);
    trim.measureOutput (chunk.data(), chunk.data(), 1000, AutoTrim::measuring);
    EXPECT_EQ (trim.getState(), AutoTrim::measuring);

    trim.measureInput (chunk.data(), chunk.data(), 1000, AutoTrim::measuring);
    trim.measureOutput (chunk.data(), chunk.data(), 1000, AutoTrim::measuring);
    // Only the last full chunk counts toward the new run.
    EXPECT_EQ (trim.autoTrimCount.load(), 1000);
}

TEST (AutoTrimResult, InputLevelBringsTheLouderChannelToMinus18Db)
{
    struct Case
    {
        double inputDb;
        float expectedTrim;
    };

    // The trim brings the sine's amplitude in dB to -18: -30 gives +12 and -6 gives -12. The -70
    // and +30 cases would need +52 and -48, and they expect the trim to stop at +36 and -36.
    for (const auto& c : { Case { -30.0, 12.0f }, Case { -6.0, -12.0f }, Case { -70.0, 36.0f }, Case { 30.0, -36.0f } })
    {
        AutoTrim trim;
        trim.prepare (44100.0);
        trim.start (AutoTrim::inputLevel);
        runMeasurement (trim, 44100.0, dbToGain (c.inputDb), 1.0f);
        const auto result = trim.finish();

        EXPECT_EQ (result.mode, AutoTrim::inputLevel) << c.inputDb;
        EXPECT_NEAR (result.trimDb, c.expectedTrim, 0.02f) << c.inputDb << " dBFS";
        EXPECT_EQ (trim.getState(), AutoTrim::idle);
    }
}

TEST (AutoTrimResult, SilentOrNearSilentInputAppliesNothing)
{
    // Both levels lie below the -80 dB floor, so the measurement completes but finish gives no
    // trim.
    for (float amplitude : { 0.0f, dbToGain (-90.0) })
    {
        AutoTrim trim;
        trim.prepare (48000.0);
        trim.start (AutoTrim::inputLevel);
        runMeasurement (trim, 48000.0, amplitude, 1.0f);
        ASSERT_EQ (trim.getState(), AutoTrim::measured);

        EXPECT_EQ (trim.finish().mode, AutoTrim::noMode) << amplitude;
        EXPECT_EQ (trim.getState(), AutoTrim::idle);
    }

    EXPECT_FALSE (AutoTrim::inputTrimForMeanSquare (std::nan ("")).has_value());
    // A sine of amplitude 1e-4, which is -80 dB, has a mean square of 1e-8 / 2, so a level exactly
    // on the floor still gets a trim.
    EXPECT_TRUE (AutoTrim::inputTrimForMeanSquare (0.5e-8).has_value()); // exactly the floor: -80 dB
}

TEST (AutoTrimResult, OutputMatchSetsTheTrimThatBringsOutputBackToInput)
{
    struct Case
    {
        double outputGainDb;
        float expectedTrim;
    };

    // The trim undoes the output's gain: -6 dB gives +6, +10 gives -10 and 0 gives 0. The -50 case
    // expects the trim to stop at +36.
    for (const auto& c : { Case { -6.0, 6.0f }, Case { 10.0, -10.0f }, Case { 0.0, 0.0f }, Case { -50.0, 36.0f } })
    {
        AutoTrim trim;
        trim.prepare (48000.0);
        trim.start (AutoTrim::outputMatch);
        runMeasurement (trim, 48000.0, 0.25f, dbToGain (c.outputGainDb));
        const auto result = trim.finish();

        EXPECT_EQ (result.mode, AutoTrim::outputMatch);
        EXPECT_NEAR (result.trimDb, c.expectedTrim, 0.02f) << "output at " << c.outputGainDb << " dB";
    }

    // Either side silent: nothing to match.
    for (auto [in, gain] : { std::pair { 0.0f, 1.0f }, std::pair { 0.25f, 0.0f } })
    {
        AutoTrim trim;
        trim.prepare (48000.0);
        trim.start (AutoTrim::outputMatch);
        runMeasurement (trim, 48000.0, in, gain);
        EXPECT_EQ (trim.finish().mode, AutoTrim::noMode);
    }
}

TEST (AutoTrimResult, OutputMatchWeightsHighFrequenciesAboveLowOnes)
{
    // Same level, one run's output at 40 Hz is inaudible to the weighting compared with its 1 kHz input.
    AutoTrim trim;
    trim.prepare (48000.0);
    trim.start (AutoTrim::outputMatch);
    // The chunks here are 480 samples with no cap on their number. The loop ends once the state
    // leaves measuring.
    std::vector<float> in (480), out (480);
    long long t = 0;

    while (trim.getState() == AutoTrim::measuring)
    {
        for (int i = 0; i < 480; ++i, ++t)
        {
            in[(size_t) i] = 0.25f * (float) std::sin (2.0 * 3.14159265358979323846 * 1000.0 * (double) t / 48000.0);
            // The output is a 40 Hz sine at the same amplitude as the 1 kHz input. The weighting
            // lowers it, so the trim comes out between 6 and 12 dB instead of 0.
            out[(size_t) i] = 0.25f * (float) std::sin (2.0 * 3.14159265358979323846 * 40.0 * (double) t / 48000.0);
        }

        const int state = trim.getState();
        trim.measureInput (in.data(), in.data(), 480, state);
        trim.measureOutput (out.data(), out.data(), 480, state);
    }

    // The 60 Hz high-pass (Q 0.5) takes 40 Hz down by roughly 9 dB.
    const auto result = trim.finish();
    EXPECT_EQ (result.mode, AutoTrim::outputMatch);
    EXPECT_GT (result.trimDb, 6.0f);
    EXPECT_LT (result.trimDb, 12.0f);
}
