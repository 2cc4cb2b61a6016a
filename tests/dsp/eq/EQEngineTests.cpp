/*
 * Tests for EQEngine that build a fresh engine per case, prepare it, set a voicing and the bands
 * and filters through the setters, then run audio in 512-sample views through processBands
 * followed by processFilters. Results are checked three ways: against the engine's own response
 * curve, against measured sine or RMS gains, and by bit-exact comparison where the engine must
 * leave samples untouched. Several tests rely on the setter order, because voicing sets the clamps
 * for the values that follow it. EQEngineTestAccess reaches the engine's internal CriticalSection
 * so that one test can hold it from a second thread while the audio path runs.
 */
#include "dsp/eq/EQEngine.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace klv2850
{
/** Lets a test hold the engine's lock from another thread, as a setter would. */
struct EQEngineTestAccess
{
    // Returns the engine's own CriticalSection by reference, so the thread in
    // BusyLockKeepsThePreviousCoefficients locks the very object the audio path tries.
    static juce::CriticalSection& lock (EQEngine& engine) { return engine.lock; }
};
} // namespace klv2850

using namespace klv2850;

namespace
{
// The size given to prepare and the chunk size process() feeds the engine.
constexpr int kBlock = 512;

// bell switches the LF and HF bands to bells; gains of 0 dB, high-pass 0 and low-pass 24000 leave
// every band and filter inactive.
void setAllFlat (EQEngine& eq, bool bell)
{
    eq.setHpf (0, -1);
    eq.setLpf (24000, -1);
    eq.setLfBand (100, 0, bell, -1);
    eq.setLmfBand (1000, 0, 0.71f, -1);
    eq.setHmfBand (3000, 0, 0.71f, -1);
    eq.setHfBand (8000, 0, bell, -1);
}

// Processes in place through views into the buffer. 48000 samples go as 93 full blocks plus one of
// 384.
void process (EQEngine& eq, juce::AudioBuffer<float>& buffer)
{
    for (int start = 0; start < buffer.getNumSamples(); start += kBlock)
    {
        const auto n = std::min (kBlock, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        eq.processBands (block);
        eq.processFilters (block);
    }
}

// Reads a single point of the curve, from channel 0 unless told otherwise.
float responseAt (const EQEngine& eq, float hz, int channel = 0)
{
    float db = 0;
    eq.getResponseDb (&db, &hz, 1, channel);
    return db;
}

// f[i] = lo·(hi/lo)^(i/(count−1)), so the first value is exactly lo and the last is hi; count
// needs to be at least 2.
std::vector<float> logFrequencies (float lo, float hi, int count)
{
    std::vector<float> f ((size_t) count);
    for (int i = 0; i < count; ++i)
        f[(size_t) i] = lo * std::pow (hi / lo, (float) i / (float) (count - 1));
    return f;
}

/** Every band and both filters in, in one voicing; shift moves corners, gains and Qs together. */
void setEveryBandAndFilter (EQEngine& eq, int voicing, float shift)
{
    // Voicing first, since it sets the clamps for the values that follow.
    eq.setEqVersion (voicing);
    // shift 1.2 gives a 48 Hz high-pass, a low-pass near 11667 Hz, LF +7.2 dB, LMF Q 2.4, HMF 3600
    // Hz and HF −3.6 dB.
    eq.setHpf (40.0f * shift, -1);
    eq.setLpf (14000.0f / shift, -1);
    eq.setLfBand (60, 6 * shift, true, -1);
    eq.setLmfBand (400, -4, 2 * shift, -1);
    eq.setHmfBand (3000 * shift, 5, 0.7f, -1);
    eq.setHfBand (10000, -3 * shift, false, -1);
}

TEST (EqEngine, EveryVoicingIsFlatAtZeroDb)
{
    const auto frequencies = logFrequencies (10, 20000, 400);
    std::vector<float> db (frequencies.size());

    // Voicings 0 to 3, with shelves and with bells, at both base rates: 16 engines.
    for (int voicing = 0; voicing < 4; ++voicing)
        for (bool bell : { false, true })
            for (double fs : { 44100.0, 48000.0 })
            {
                SCOPED_TRACE (testing::Message() << "voicing " << voicing << " bell " << bell << " fs " << fs);
                EQEngine eq;
                eq.prepare (fs, kBlock, 2);
                eq.setEqVersion (voicing);
                // The flat curve must stay within 1e-4 dB of 0 with setAnalogExpansion at 1.0 as
                // well.
                eq.setAnalogExpansion (1.0f);
                setAllFlat (eq, bell);

                for (int channel : { 0, 1 })
                {
                    eq.getResponseDb (db.data(), frequencies.data(), (int) db.size(), channel);
                    for (auto v : db)
                        ASSERT_NEAR (v, 0.0f, 1e-4f);
                }

                // With no band active the first pass returns before any section: the block is untouched.
                auto noise = testsupport::makeNoise (2, 2048, 0.5f);
                // A copy of the input for a bit-exact comparison: a difference of 0.0 means not
                // one sample changed.
                const auto original = noise;
                process (eq, noise);
                EXPECT_EQ (testsupport::maxAbsDifference (noise, original), 0.0);
            }
}

struct BandSetting
{
    const char* name;
    int voicing;
    std::function<void (EQEngine&)> apply;
};

// Each entry is applied on top of setAllFlat (eq, false) in its own voicing; the last two check
// the filters instead of a band.
std::vector<BandSetting> bandSettings()
{
    return {
        { "Pink LMF 1 kHz +9 Q 1", kPink, [] (EQEngine& e) { e.setLmfBand (1000, 9, 1, -1); } },
        { "Pink HF 10 kHz shelf -12", kPink, [] (EQEngine& e) { e.setHfBand (10000, -12, false, -1); } },
        { "Brown LF shelf 50 Hz +12", kBrown, [] (EQEngine& e) { e.setLfBand (50, 12, false, -1); } },
        { "Orange HMF 3 kHz -9 Q 2", kOrange, [] (EQEngine& e) { e.setHmfBand (3000, -9, 2, -1); } },
        { "Black HF bell 12 kHz +15", kBlack, [] (EQEngine& e) { e.setHfBand (12000, 15, true, -1); } },
        { "Black LMF 300 Hz +18 Q 0.5", kBlack, [] (EQEngine& e) { e.setLmfBand (300, 18, 0.5f, -1); } },
        { "Pink HPF 105 Hz and LPF 8.2 kHz", kPink,
          [] (EQEngine& e)
          {
              e.setHpf (105, -1);
              e.setLpf (8200, -1);
          } },
        { "Brown HPF 50 Hz and LPF 5.6 kHz", kBrown,
          [] (EQEngine& e)
          {
              e.setHpf (50, -1);
              e.setLpf (5600, -1);
          } },
    };
}

// A sine through both passes measures the gain the response curve predicts, at both base rates.
TEST (EqEngine, SineGainMatchesTheResponseCurve)
{
    // 2 rates × 8 settings × 4 frequencies, each on a fresh engine.
    for (double fs : { 44100.0, 48000.0 })
        for (const auto& setting : bandSettings())
            for (float hz : { 60.0f, 1000.0f, 3000.0f, 12000.0f })
            {
                EQEngine eq;
                eq.prepare (fs, kBlock, 2);
                eq.setEqVersion (setting.voicing);
                setAllFlat (eq, false);
                setting.apply (eq);

                // One second of sine. Input and output RMS are both taken over the second half,
                // 24000..48000 at 48 kHz, so the difference is the steady-state gain.
                const int length = (int) fs;
                auto buffer = testsupport::makeSine (2, length, hz, fs, 0.25f);
                const auto inputDb = testsupport::rmsDb (buffer, 0, length / 2, length / 2);
                process (eq, buffer);

                // Both channels were set with -1, so each should follow its own curve.
                for (int channel : { 0, 1 })
                    EXPECT_NEAR (testsupport::rmsDb (buffer, channel, length / 2, length / 2) - inputDb,
                                 responseAt (eq, hz, channel), 0.1)
                        << setting.name << " at " << hz << " Hz, fs " << fs << ", channel " << channel;
            }
}

struct Extremum
{
    float db, hz;
};

// 20000 log-spaced points from 20 Hz to 20 kHz, about 0.035 % apart, far finer than the 2 %
// frequency tolerance. The strict comparison keeps the first point on a tie.
Extremum findExtremum (const EQEngine& eq, bool boost)
{
    const auto f = logFrequencies (20, 20000, 20000);
    std::vector<float> db (f.size());
    eq.getResponseDb (db.data(), f.data(), (int) f.size(), 0);
    size_t best = 0;
    for (size_t i = 1; i < db.size(); ++i)
        if (boost ? db[i] > db[best] : db[i] < db[best])
            best = i;
    return { db[best], f[best] };
}

// The tuned voicings put a bell's extremum on the requested frequency and level, and a shelf's plateau on the
// requested level, including gains beyond the table's range.
TEST (EqEngine, TunedVoicingsLandWhereAsked)
{
    // hz and db are the target; a shelf is read at one end of the band (high at 24 kHz, low at 0
    // Hz) and has no frequency target.
    struct Case
    {
        const char* name;
        int voicing;
        std::function<void (EQEngine&)> apply;
        float hz, db;
        bool shelf, high;
    };
    // The cases set channel 0 only, which is also the channel responseAt and findExtremum read.
    const Case cases[] = {
        { "Orange HMF 3 kHz Q 2 -9", kOrange, [] (EQEngine& e) { e.setHmfBand (3000, -9, 2, 0); }, 3000, -9, false,
          false },
        { "Black LMF 1 kHz Q 1 +18", kBlack, [] (EQEngine& e) { e.setLmfBand (1000, 18, 1, 0); }, 1000, 18, false,
          false },
        { "Brown LMF 1 kHz Q 1 +15", kBrown, [] (EQEngine& e) { e.setLmfBand (1000, 15, 1, 0); }, 1000, 15, false,
          false },
        { "Brown HMF 6.5 kHz Q 3 +6", kBrown, [] (EQEngine& e) { e.setHmfBand (6500, 6, 3, 0); }, 6500, 6, false,
          false },
        { "Orange HF bell 5 kHz -12", kOrange, [] (EQEngine& e) { e.setHfBand (5000, -12, true, 0); }, 5000, -12, false,
          false },
        { "Black LF bell 80 Hz +9", kBlack, [] (EQEngine& e) { e.setLfBand (80, 9, true, 0); }, 80, 9, false, false },
        { "Brown LF shelf 30 Hz +15", kBrown, [] (EQEngine& e) { e.setLfBand (30, 15, false, 0); }, 0, 15, true,
          false },
        { "Black HF shelf 8 kHz -15", kBlack, [] (EQEngine& e) { e.setHfBand (8000, -15, false, 0); }, 0, -15, true,
          true },
    };

    for (const auto& c : cases)
    {
        EQEngine eq;
        eq.prepare (48000, kBlock, 2);
        eq.setEqVersion (c.voicing);
        setAllFlat (eq, false);
        c.apply (eq);

        if (c.shelf)
        {
            // 24000 Hz is Nyquist at 48 kHz, where a high shelf has reached its plateau; 0 Hz is
            // the low shelf's plateau.
            EXPECT_NEAR (responseAt (eq, c.high ? 24000.0f : 0.0f), c.db, 0.05) << c.name;
            continue;
        }

        // A positive target is looked for as a maximum, a negative one as a minimum.
        const auto extremum = findExtremum (eq, c.db > 0);
        EXPECT_NEAR (extremum.db, c.db, 0.05) << c.name;
        // The frequency is compared as a ratio, within 2 %.
        EXPECT_NEAR (extremum.hz / c.hz, 1.0, 0.02) << c.name;
    }
}

TEST (EqEngine, SetterClampsFollowTheVoicing)
{
    EQEngine eq;
    eq.prepare (48000, kBlock, 2);
    setAllFlat (eq, true);

    // Brown holds bells to 15 dB, Pink to 22 dB.
    eq.setEqVersion (kBrown);
    // Asking for 20 dB in Brown lands at its 15 dB limit.
    eq.setLmfBand (1000, 20, 1, -1);
    EXPECT_NEAR (findExtremum (eq, true).db, 15.0f, 0.05);
    eq.setEqVersion (kPink);
    eq.setLmfBand (1000, 20, 1, -1);
    // This only checks that the 15 dB limit no longer applies in Pink, not that the peak lands on
    // 20 dB.
    EXPECT_GT (findExtremum (eq, true).db, 19.0f);

    // LMF 80 Hz stays 80 Hz in Pink and becomes 200 Hz elsewhere; HF 20 kHz is 16 kHz everywhere.
    eq.setLmfBand (80, 12, 2, -1);
    EXPECT_LT (findExtremum (eq, true).hz, 110.0f);
    eq.setEqVersion (kOrange);
    eq.setLmfBand (80, 12, 2, -1);
    EXPECT_NEAR (findExtremum (eq, true).hz / 200.0f, 1.0, 0.02);

    // The LMF band goes back to 0 dB, so the extremum search finds the HF bell.
    eq.setLmfBand (1000, 0, 1, -1);
    eq.setHfBand (20000, 9, true, -1);
    const auto at20k = findExtremum (eq, true);
    eq.setHfBand (16000, 9, true, -1);
    // Exact equality works because both searches use the same frequency grid; 20 kHz and 16 kHz
    // peak at the same point.
    EXPECT_EQ (findExtremum (eq, true).hz, at20k.hz);
}

// No setEqVersion call: the engine's default voicing is used, in both the analog and digital F and
// G modes.
TEST (EqEngine, PinkShelfBandsIgnoreTheBellFlag)
{
    const auto f = logFrequencies (10, 22000, 300);
    std::vector<float> shelf (f.size()), bell (f.size());

    for (bool digital : { false, true })
    {
        EQEngine eq;
        eq.prepare (44100, kBlock, 2);
        eq.setDigitalF (digital);
        eq.setDigitalG (digital);
        eq.setLfBand (120, 9, false, -1);
        eq.setHfBand (6800, -6, false, -1);
        eq.getResponseDb (shelf.data(), f.data(), (int) f.size(), 0);
        eq.setLfBand (120, 9, true, -1);
        eq.setHfBand (6800, -6, true, -1);
        eq.getResponseDb (bell.data(), f.data(), (int) f.size(), 0);
        // Whole-curve equality: the bell flag must not change a single value.
        EXPECT_EQ (shelf, bell) << "digital " << digital;
    }
}

TEST (EqEngine, FilterSwitchesAndCorners)
{
    EQEngine eq;
    eq.prepare (44100, kBlock, 2);
    setAllFlat (eq, false);
    // 21609 Hz is 0.49 × 44100, the highest corner a low-pass can be designed at here.
    const float probe[] = { 30.0f, 21609.0f };
    float db[2] {};

    // With both filters off the filter curve is exactly 0 dB, not merely close to it.
    eq.getFilterResponseDb (db, probe, 2, 0);
    EXPECT_EQ (db[0], 0.0f);
    EXPECT_EQ (db[1], 0.0f);

    // 23 kHz at 44.1 kHz is designed at 0.49 fs; Brown's low-pass is a Butterworth: -3 dB at its corner.
    eq.setEqVersion (kBrown);
    eq.setLpf (23000, -1);
    // Set with -1, read back on channel 1.
    eq.getFilterResponseDb (db, probe, 2, 1);
    EXPECT_NEAR (db[1], -3.01f, 0.01f);

    // 24000 and 100 are both expected to leave the low-pass contributing exactly 0 dB.
    for (float off : { 24000.0f, 100.0f })
    {
        eq.setLpf (off, -1);
        eq.getFilterResponseDb (db, probe, 2, 0);
        EXPECT_EQ (db[1], 0.0f) << off;
    }

    // The high-pass goes in on channel 0 only; channel 1 must stay at exactly 0 dB, and setting 0
    // on channel 0 switches it off again.
    eq.setHpf (120, 0);
    eq.getFilterResponseDb (db, probe, 2, 0);
    EXPECT_LT (db[0], -12.0f);
    eq.getFilterResponseDb (db, probe, 2, 1);
    EXPECT_EQ (db[0], 0.0f);
    eq.setHpf (0, 0);
    eq.getFilterResponseDb (db, probe, 2, 0);
    EXPECT_EQ (db[0], 0.0f);
}

TEST (EqEngine, ChannelsAreAddressedAndEnabledSeparately)
{
    EQEngine eq;
    eq.prepare (48000, kBlock, 2);
    setAllFlat (eq, false);

    // Channel 0 flat, then channel 1 boosted: the band runs, channel 0 stays flat.
    eq.setLmfBand (1000, 0, 1, 0);
    eq.setLmfBand (1000, 6, 1, 1);
    EXPECT_NEAR (responseAt (eq, 1000, 0), 0.0f, 1e-4f);
    EXPECT_NEAR (responseAt (eq, 1000, 1), 6.0f, 0.5f); // Pink is used untuned
    // Asked for channel 5, the curve answers as it does for channel 1.
    EXPECT_EQ (responseAt (eq, 1000, 5), responseAt (eq, 1000, 1));

    auto buffer = testsupport::makeSine (2, 48000, 1000, 48000, 0.25f);
    process (eq, buffer);
    // Channel 0 is flat, so the level difference between the channels is channel 1's gain.
    EXPECT_NEAR (testsupport::rmsDb (buffer, 1, 24000, 24000) - testsupport::rmsDb (buffer, 0, 24000, 24000),
                 responseAt (eq, 1000, 1), 0.1);

    // A channel whose EQ is out passes both passes untouched and answers 0 dB.
    eq.setHpf (100, -1);
    eq.setChannelEnabled (false, 1);
    EXPECT_EQ (responseAt (eq, 1000, 1), 0.0f);
    auto noise = testsupport::makeNoise (2, 4096, 0.5f);
    const auto original = noise;
    process (eq, noise);
    EXPECT_FALSE (eq.isEqIn (1));
    EXPECT_TRUE (eq.isHpfActive (0));
    for (int i = 0; i < noise.getNumSamples(); ++i)
        ASSERT_EQ (noise.getSample (1, i), original.getSample (1, i));

    // Linked 0 dB clears the band for both channels: once the sections have glided out, blocks pass untouched.
    eq.setChannelEnabled (true, -1);
    eq.setHpf (0, -1);
    eq.setLmfBand (1000, 0, 1, -1);
    auto glidingOut = testsupport::makeNoise (2, 12000, 0.5f);
    process (eq, glidingOut);
    // Reset to the stored input so the comparison is against the same samples.
    noise = original;
    process (eq, noise);
    EXPECT_EQ (testsupport::maxAbsDifference (noise, original), 0.0);
}

TEST (EqEngine, ProcessesOnlyTheFirstTwoChannelsOfABlock)
{
    EQEngine eq;
    eq.prepare (48000, kBlock, 2);
    setAllFlat (eq, false);
    eq.setHmfBand (2000, 9, 1, -1);
    eq.setLpf (3000, -1);

    // The same engine handles the 1- and 3-channel blocks in turn; with one channel the loop over
    // channels from 2 upward does not run.
    for (int channels : { 1, 3 })
    {
        auto noise = testsupport::makeNoise (channels, kBlock, 0.5f);
        const auto original = noise;
        eq.processBands (noise);
        eq.processFilters (noise);

        double changed0 = 0;
        for (int i = 0; i < kBlock; ++i)
            changed0 = std::max (changed0, (double) std::abs (noise.getSample (0, i) - original.getSample (0, i)));
        EXPECT_GT (changed0, 0.01) << channels;

        for (int ch = 2; ch < channels; ++ch)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_EQ (noise.getSample (ch, i), original.getSample (ch, i));
    }
}

// Both channels run together when both are in; each must come out exactly as it would on its own.
TEST (EqEngine, StereoBlocksMatchMonoBlocksSampleForSample)
{
    // Both filter kinds (the third-order high-pass of some voicings has a first-order section), steady and gliding.
    for (int voicing : { kBlack, kOrange })
    {
        const auto configure = [voicing] (EQEngine& eq, float shift) { setEveryBandAndFilter (eq, voicing, shift); };

        EQEngine stereo, mono;
        for (auto* eq : { &stereo, &mono })
        {
            eq->prepare (48000, kBlock, 2);
            configure (*eq, 1.0f);
        }

        // A mono noise block copied onto both channels of pair, so each stereo channel should
        // equal the mono result.
        auto both = testsupport::makeNoise (1, 4 * kBlock, 0.5f);
        juce::AudioBuffer<float> pair (2, both.getNumSamples());
        pair.copyFrom (0, 0, both, 0, 0, both.getNumSamples());
        pair.copyFrom (1, 0, both, 0, 0, both.getNumSamples());

        for (int start = 0; start < both.getNumSamples(); start += kBlock)
        {
            // Both engines change settings at the third block, so the glide is compared as well as
            // the steady state.
            if (start == 2 * kBlock)
                for (auto* eq : { &stereo, &mono })
                    configure (*eq, 1.2f);

            juce::AudioBuffer<float> stereoBlock (pair.getArrayOfWritePointers(), 2, start, kBlock);
            juce::AudioBuffer<float> monoBlock (both.getArrayOfWritePointers(), 1, start, kBlock);
            process (stereo, stereoBlock);
            process (mono, monoBlock);
        }

        for (int i = 0; i < both.getNumSamples(); ++i)
        {
            // Bit-exact equality, not a tolerance.
            ASSERT_EQ (pair.getSample (0, i), both.getSample (0, i)) << voicing << " " << i;
            ASSERT_EQ (pair.getSample (1, i), both.getSample (0, i)) << voicing << " " << i;
        }
    }
}

// A stereo block runs both channels together, block after block, from what it worked out once; a mono block runs
// the channel alone. Whatever the host's blocks, settings that move, a band or the EQ switched out and in, or
// cleared states, each channel of the pair comes out as the channel alone does.
TEST (EqEngine, StereoMatchesMonoWhateverTheBlocksAndTheChanges)
{
    // Single-sample blocks, small and full blocks, and an irregular cycle of sizes; prepare still
    // gets 512.
    const std::vector<int> blockPatterns[] = { { 1 }, { 32 }, { 512 }, { 7, 64, 300, 1, 45 } };
    constexpr int kLength = 20000;

    for (int voicing : { kBlack, kOrange })
    {
        const auto configure = [voicing] (EQEngine& eq, float shift) { setEveryBandAndFilter (eq, voicing, shift); };

        // What happens from which sample on, to both engines alike.
        const std::vector<std::pair<int, std::function<void (EQEngine&)>>> events = {
            { 3000, [&] (EQEngine& eq) { configure (eq, 1.2f); } },
            { 6000, [] (EQEngine& eq) { eq.setLmfBand (400, 0, 2, -1); } },
            { 8000, [] (EQEngine& eq) { eq.setHpf (0, -1); } },
            { 9000, [] (EQEngine& eq) { eq.clearState(); } },
            { 12000, [] (EQEngine& eq) { eq.setChannelEnabled (false, -1); } },
            { 15000,
              [&] (EQEngine& eq)
              {
                  eq.setChannelEnabled (true, -1);
                  configure (eq, 0.9f);
              } },
        };

        for (const auto& pattern : blockPatterns)
        {
            EQEngine stereo, mono;
            for (auto* eq : { &stereo, &mono })
            {
                eq->prepare (48000, 512, 2);
                configure (*eq, 1.0f);
            }

            auto alone = testsupport::makeNoise (1, kLength, 0.5f);
            juce::AudioBuffer<float> pair (2, kLength);
            pair.copyFrom (0, 0, alone, 0, 0, kLength);
            pair.copyFrom (1, 0, alone, 0, 0, kLength);
            size_t nextEvent = 0, nextBlock = 0;

            for (int start = 0; start < kLength;)
            {
                // A loop rather than an if, so several events due before one block all fire, in
                // list order, on both engines.
                for (; nextEvent < events.size() && events[nextEvent].first <= start; ++nextEvent)
                    for (auto* eq : { &stereo, &mono })
                        events[nextEvent].second (*eq);

                // The pattern repeats through nextBlock modulo its size, and the last block is cut
                // short at kLength.
                const int n = std::min (pattern[nextBlock++ % pattern.size()], kLength - start);
                juce::AudioBuffer<float> stereoBlock (pair.getArrayOfWritePointers(), 2, start, n);
                juce::AudioBuffer<float> monoBlock (alone.getArrayOfWritePointers(), 1, start, n);

                for (auto* block : { &stereoBlock, &monoBlock })
                {
                    // Each block view goes to its own engine: the stereo view to stereo, the mono
                    // view to mono.
                    auto& eq = block == &stereoBlock ? stereo : mono;
                    eq.processBands (*block);
                    eq.processFilters (*block);
                }

                start += n;
            }

            for (int i = 0; i < kLength; ++i)
            {
                // pattern[0] in the message tells the four patterns apart.
                ASSERT_EQ (pair.getSample (0, i), alone.getSample (0, i)) << voicing << " " << pattern[0] << " " << i;
                ASSERT_EQ (pair.getSample (1, i), alone.getSample (0, i)) << voicing << " " << pattern[0] << " " << i;
            }
        }
    }
}

// Sections that pause (a band gated off, a channel's EQ out, a filter off) start again from rest: silence in
// gives silence out, with no ring-out of a state frozen mid-signal.
TEST (EqEngine, SectionsStartFromRestWhenTheyRunAgain)
{
    struct Case
    {
        const char* name;
        std::function<void (EQEngine&)> pause, resume;
    };
    // Each case pauses one thing and resumes it with the same call it was first set up by.
    const Case cases[] = {
        { "band gated", [] (EQEngine& e) { e.setLmfBand (200, 0, 2, -1); },
          [] (EQEngine& e) { e.setLmfBand (200, 12, 2, -1); } },
        { "channel out", [] (EQEngine& e) { e.setChannelEnabled (false, -1); },
          [] (EQEngine& e) { e.setChannelEnabled (true, -1); } },
        { "filters off",
          [] (EQEngine& e)
          {
              e.setHpf (0, -1);
              e.setLpf (24000, -1);
          },
          [] (EQEngine& e)
          {
              e.setHpf (200, -1);
              e.setLpf (3000, -1);
          } },
    };

    for (const auto& c : cases)
    {
        EQEngine eq;
        eq.prepare (48000, kBlock, 2);
        eq.setEqVersion (kBlack);
        setAllFlat (eq, false);
        eq.setHfBand (8000, 3, false, -1); // keeps the first pass running while the tested band pauses
        c.resume (eq);

        // A loud 150 Hz block leaves the sections' states far from zero before the pause.
        auto loud = testsupport::makeSine (2, kBlock, 150, 48000, 0.9f);
        process (eq, loud);

        // The pause lasts until the sections have glided out and stopped.
        c.pause (eq);
        juce::AudioBuffer<float> silence (2, 24 * kBlock);
        silence.clear();
        process (eq, silence);

        c.resume (eq);
        silence.clear();
        process (eq, silence);
        // An exact 0: any stored state left from before the pause would ring out into the silence.
        EXPECT_EQ (silence.getMagnitude (0, silence.getNumSamples()), 0.0f) << c.name;
    }
}

// The audio thread never waits for the lock: while another thread holds it, blocks keep the previous sound,
// and the next pass after its release takes the new coefficients over.
TEST (EqEngine, BusyLockKeepsThePreviousCoefficients)
{
    EQEngine eq;
    eq.prepare (48000, kBlock, 2);
    setAllFlat (eq, false);
    // One flat block before the change, so the engine has run once with the previous settings.
    auto warmUp = testsupport::makeNoise (2, kBlock, 0.1f);
    process (eq, warmUp);

    // The change is set before the holder thread takes the lock.
    eq.setLmfBand (1000, 12, 1, -1);

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, release = false;
    // The thread holds the engine's lock, signals that it does, then waits up to 10 s for release.
    std::thread holder (
        [&]
        {
            const juce::ScopedLock sl (EQEngineTestAccess::lock (eq));
            std::unique_lock<std::mutex> guard (mutex);
            held = true;
            changed.notify_all();
            changed.wait_for (guard, std::chrono::seconds (10), [&] { return release; });
        });

    {
        std::unique_lock<std::mutex> guard (mutex);
        // The main thread waits until the lock is really held before processing.
        changed.wait (guard, [&] { return held; });
    }

    auto noise = testsupport::makeNoise (2, kBlock, 0.5f);
    const auto original = noise;
    // With the lock held, this block must come out exactly as the flat setting leaves it.
    eq.processBands (noise);
    eq.processFilters (noise);
    const auto whileHeld = testsupport::maxAbsDifference (noise, original);

    {
        std::lock_guard<std::mutex> guard (mutex);
        release = true;
    }
    // The thread is joined before anything else runs, so it cannot outlive the locals its lambda
    // refers to.
    changed.notify_all();
    holder.join();

    EXPECT_EQ (whileHeld, 0.0);

    noise = original;
    // processBands alone is enough to show the +12 dB LMF has been taken over.
    eq.processBands (noise);
    EXPECT_GT (testsupport::maxAbsDifference (noise, original), 0.01);
}

// Nothing on the audio path allocates, also when hand-overs switch sections between first and second order.
TEST (EqEngine, AudioPathDoesNotAllocate)
{
    EQEngine eq;
    eq.prepare (48000, kBlock, 2);
    auto buffer = testsupport::makeNoise (2, kBlock, 0.5f);
    std::size_t allocations = 0;

    // Pink comes again at the end, so the change back into Pink is measured too.
    for (int voicing : { kPink, kBrown, kBlack, kOrange, kPink })
    {
        eq.setEqVersion (voicing);
        eq.setHpf (80, -1);
        eq.setLpf (12000, -1);
        // LF is a bell only in Black, which changes section types as the voicing changes.
        eq.setLfBand (60, 6, voicing == kBlack, -1);
        // Different LMF settings per channel, so the two channels run different sections.
        eq.setLmfBand (400, -4, 2, 0);
        eq.setLmfBand (500, 3, 1, 1);
        eq.setHmfBand (3000, 5, 0.7f, -1);
        eq.setHfBand (10000, -3, false, -1);

        for (int block = 0; block < 4; ++block)
        {
            // Counts allocations for one block only, processBands and processFilters together.
            testsupport::ScopedAllocationCounter counter;
            eq.processBands (buffer);
            eq.processFilters (buffer);
            allocations += counter.count();
        }
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (EqEngine, ResetKeepsTheDesignedSound)
{
    EQEngine eq;
    eq.prepare (48000, kBlock, 2);
    eq.setEqVersion (kBlack);
    setAllFlat (eq, false);
    eq.setLfBand (100, 12, true, -1);

    // +12 dB at 100 Hz, probed at 100 Hz, so the boost stands out clearly in the level.
    auto before = testsupport::makeSine (2, 48000, 100, 48000, 0.25f);
    process (eq, before);
    eq.reset();
    auto after = testsupport::makeSine (2, 48000, 100, 48000, 0.25f);
    process (eq, after);
    // The same level after reset shows that reset clears states without losing the band's design.
    EXPECT_NEAR (testsupport::rmsDb (after, 0, 24000, 24000), testsupport::rmsDb (before, 0, 24000, 24000), 0.01);
}
// As the chain runs it, the engine keeps back a change of EQ in or out or of voicing until the silent point
// (takeOverAtSilence), together with everything staged with it, while an ordinary band change is taken over by
// the next pass.
TEST (EqEngine, HeldStructuralChangesWaitForTheSilentPoint)
{
    EQEngine eq;
    eq.prepare (48000, kBlock, 2);
    // Holding must be switched on before the structural changes it is meant to keep back.
    eq.setHoldStructuralChanges (true);
    eq.setEqVersion (kBrown);
    setAllFlat (eq, false);
    eq.setLmfBand (1000, 6, 1, -1);
    // The voicing change and the flat settings are waiting until this call takes them over.
    ASSERT_TRUE (eq.takeOverAtSilence());

    // 8 blocks of sine; the RMS over the last 4 (2048 samples) is compared with the dry input over
    // the same window.
    const auto gainAt1kHz = [&]
    {
        auto sine = testsupport::makeSine (2, 8 * kBlock, 1000, 48000, 0.1f);
        const auto dry = testsupport::rmsDb (sine, 0, 4 * kBlock, 4 * kBlock);
        process (eq, sine);
        return testsupport::rmsDb (sine, 0, 4 * kBlock, 4 * kBlock) - dry;
    };
    EXPECT_NEAR (gainAt1kHz(), 6.0, 0.05);

    // A plain gain change needs no silent point: the next pass has it and nothing is held.
    eq.setLmfBand (1000, 9, 1, -1);
    EXPECT_NEAR (gainAt1kHz(), 9.0, 0.05);
    EXPECT_FALSE (eq.isHoldingStructuralChange());

    // The voicing change is held, and the +12 dB set after it waits with it, so 9 dB stays.
    eq.setEqVersion (kBlack);
    eq.setLmfBand (1000, 12, 1, -1);
    EXPECT_NEAR (gainAt1kHz(), 9.0, 0.05);
    EXPECT_TRUE (eq.isHoldingStructuralChange());
    // Both take over together: the new voicing and +12 dB.
    ASSERT_TRUE (eq.takeOverAtSilence());
    EXPECT_FALSE (eq.isHoldingStructuralChange());
    EXPECT_NEAR (gainAt1kHz(), 12.0, 0.05);

    // Switching the EQ out is held too; the gain stays 12 dB until the silent point, then becomes
    // 0 dB.
    eq.setChannelEnabled (false, -1);
    EXPECT_NEAR (gainAt1kHz(), 12.0, 0.05);
    ASSERT_TRUE (eq.takeOverAtSilence());
    EXPECT_NEAR (gainAt1kHz(), 0.0, 1e-6);
}
} // namespace
