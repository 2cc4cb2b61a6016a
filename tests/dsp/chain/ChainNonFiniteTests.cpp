/*
 * Checks how the chain handles extreme input. The first test poisons a sine with NaN and infinity
 * and requires output identical, sample for sample, to the same sine with those samples zeroed.
 * The second injects finite samples at or near the float maximum, requires finite output
 * everywhere, and at 44.1 kHz requires the output to rejoin the clean render after 3.5 s. Each
 * render builds a fresh processor from a Mode's settings plus shared ones, prepares it and runs
 * renderInPrecision in blocks of 512, while the loops sweep mode, rate, oversampling and
 * precision.
 */
#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using chaintest::renderInPrecision;
using chaintest::setRaw;
using klv2850::VantrelProcessor;

namespace
{
// A parameter id and the raw value passed to setRaw for it.
struct Setting
{
    const char* id;
    float value;
};

// A named group of settings applied before prepare; morph is copied into the processor's
// impMorphVariable.
struct Mode
{
    const char* name;
    std::vector<Setting> settings;
    bool morph = false;
};
} // namespace

// A non-finite input sample is silence to the chain: whatever the mode, rate, oversampling and precision, the
// output stays finite and equals the output for the same input with those samples zeroed.
TEST (ChainNonFinite, NonFiniteInputSamplesAreSilence)
{
    // The four modes are the neutral path, Standard with drive, Hybrid with drive, and Hybrid with
    // impMorph and analogExpansion plus the morph flag.
    const Mode modes[] = {
        { "neutral", {} },
        { "Standard", { { "driveMic", 60.0f } } },
        { "Hybrid single", { { "mode", 1.0f }, { "driveMic", 60.0f } } },
        { "Hybrid morph and spread",
          { { "mode", 1.0f }, { "driveMic", 60.0f }, { "impMorph", 40.0f }, { "analogExpansion", 60.0f } },
          true },
    };
    // equaliserIn switches eqOn on with two boosts, a cut and lpfStep; equaliserOut switches both
    // eqOn and eqOnB off.
    const std::vector<Setting> equaliserIn = { { "eqOn", 1.0f },
                                               { "lfGain", 4.0f },
                                               { "hmfGain", -3.0f },
                                               { "hfGain", 6.0f },
                                               { "lpfStep", 12000.0f } };
    const std::vector<Setting> equaliserOut = { { "eqOn", 0.0f }, { "eqOnB", 0.0f } };

    // The sine is built once at 48 kHz and reused unchanged at both processor rates, so only the
    // processor's rate varies.
    const int length = 12000;
    const auto clean = testsupport::makeSine (2, length, 440.0, 48000.0, 0.3f);
    auto poisoned = clean, zeroed = clean;
    // Bad positions are two isolated samples at 1000 and 3000 and a run of 40 from 5000 to 5039,
    // on both channels.
    std::vector<int> bad { 1000, 3000 };
    for (int i = 5000; i < 5040; ++i)
        bad.push_back (i);

    for (int i : bad)
        for (int ch = 0; ch < 2; ++ch)
        {
            // Only sample 3000 becomes +infinity; every other bad position gets a quiet NaN.
            const bool infinite = i == 3000;
            poisoned.setSample (
                ch, i, infinite ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN());
            // zeroed gets 0 at exactly the same positions, so the two renders differ only in how
            // the chain treats the non-finite values.
            zeroed.setSample (ch, i, 0.0f);
        }

    // 4 modes × 2 EQ states × 3 oversampling choices × 2 rates × 2 precisions gives 96
    // combinations, each rendered twice.
    for (const auto& mode : modes)
        for (bool eqIn : { true, false })
            for (float oversample : { 0.0f, 1.0f, 2.0f })
                for (double rate : { 44100.0, 48000.0 })
                    for (bool doublePrecision : { false, true })
                    {
                        SCOPED_TRACE (testing::Message()
                                      << mode.name << ", EQ " << (eqIn ? "in" : "out") << ", oversample " << oversample
                                      << ", " << rate << " Hz, " << (doublePrecision ? "double" : "float"));

                        // The buffer is taken by value, so each call works on its own copy and
                        // poisoned and zeroed stay intact for later combinations.
                        auto render = [&] (juce::AudioBuffer<float> signal)
                        {
                            VantrelProcessor p;
                            // clipper is set first, and no mode here lists clipper, so it stays at
                            // 0 in every render.
                            setRaw (p, "clipper", 0.0f);
                            setRaw (p, "oversample", oversample);
                            for (const auto& s : mode.settings)
                                setRaw (p, s.id, s.value);
                            for (const auto& s : eqIn ? equaliserIn : equaliserOut)
                                setRaw (p, s.id, s.value);
                            p.impMorphVariable = mode.morph;
                            p.prepareToPlay (rate, 512);
                            // The per-block callback does nothing, so no parameter changes during
                            // a render.
                            renderInPrecision (p, signal, 512, doublePrecision, [] (int) {});
                            return signal;
                        };

                        const auto fromPoisoned = render (poisoned);
                        const auto fromZeroed = render (zeroed);

                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < length; ++i)
                                ASSERT_TRUE (std::isfinite (fromPoisoned.getSample (ch, i))) << ch << ", " << i;

                        // Exact equality rather than a tolerance: any trace of a non-finite sample
                        // left in the chain's state fails the test.
                        EXPECT_EQ (testsupport::maxAbsDifference (fromPoisoned, fromZeroed), 0.0);
                    }
}

// A finite sample near the float maximum, or a run of huge ones, must not overflow anywhere in the chain: the
// output stays finite in every mode, rate, oversampling and precision, and comes back to what the same signal
// without them gives once their effect has faded.
TEST (ChainNonFinite, HugeFiniteInputLeavesTheOutputFiniteAndItRecovers)
{
    // Unlike the first test, Standard here also boosts the equaliser, and Hybrid sets clipper to
    // 2.
    const Mode modes[] = {
        { "neutral", {} },
        { "Standard", { { "driveMic", 60.0f }, { "eqOn", 1.0f }, { "lfGain", 6.0f }, { "hfGain", 6.0f } } },
        { "Hybrid", { { "mode", 1.0f }, { "driveMic", 60.0f }, { "clipper", 2.0f } } },
        { "Hybrid morph and spread",
          { { "mode", 1.0f }, { "driveMic", 60.0f }, { "impMorph", 40.0f }, { "analogExpansion", 60.0f } },
          true },
    };
    constexpr float top = std::numeric_limits<float>::max(); // 3.4e38

    // Returns a modified copy; the events sit 2000 samples apart, and the last one, at at + 6001 =
    // 7001, still fits in the shortest 0.4 s buffer (17640 samples at 44.1 kHz).
    const auto withHugeSamples = [] (juce::AudioBuffer<float> signal, int at)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            signal.setSample (ch, at, top);        // one sample on both channels
            signal.setSample (ch, at + 2000, top); // the same on both: +max, then -max
            signal.setSample (ch, at + 2001, -top);
            for (int i = 0; i < 32; ++i) // a run of 1e30
                signal.setSample (ch, at + 4000 + i, 1e30f);
        }
        // Here the two channels receive different extremes on neighbouring samples instead of the
        // same value.
        signal.setSample (0, at + 6000, -top); // one channel only
        signal.setSample (1, at + 6001, 2e38f);
        return signal;
    };

    // A fresh processor per call; no clipper override here, so only the Hybrid mode sets it.
    const auto render = [] (juce::AudioBuffer<float> signal, const Mode& mode, float midSide, float oversample,
                            double rate, bool doublePrecision)
    {
        VantrelProcessor p;
        setRaw (p, "msStereoMode", midSide);
        setRaw (p, "oversample", oversample);
        for (const auto& s : mode.settings)
            setRaw (p, s.id, s.value);
        p.impMorphVariable = mode.morph;
        p.prepareToPlay (rate, 512);
        renderInPrecision (p, signal, 512, doublePrecision, [] (int) {});
        return signal;
    };

    // An ASSERT inside the lambda returns only from the lambda, so the first non-finite sample
    // stops that scan and the loop moves on to the next combination.
    const auto expectFinite = [] (const juce::AudioBuffer<float>& output)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (ch, i))) << ch << ", " << i;
    };

    // 4 modes × 3 rates × 2 M/S states × 3 oversampling choices × 2 precisions gives 144 renders,
    // each checked for finiteness only.
    for (const auto& mode : modes)
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            for (const float midSide : { 1.0f, 0.0f })
                for (const float oversample : { 0.0f, 1.0f, 2.0f })
                    for (const bool doublePrecision : { false, true })
                    {
                        SCOPED_TRACE (testing::Message()
                                      << mode.name << ", " << rate << " Hz, M/S " << midSide << ", oversample "
                                      << oversample << ", " << (doublePrecision ? "double" : "float"));
                        const auto signal = testsupport::makeSine (2, (int) (0.4 * rate), 220.0, rate, 0.3f);
                        expectFinite (
                            render (withHugeSamples (signal, 1000), mode, midSide, oversample, rate, doublePrecision));
                    }

    // The neural stage's response to a peak of 2^20 takes a few seconds to fade.
    const double rate = 44100.0;
    // 4 s are rendered and compared from 3.5 s on; the last huge sample sits at 7001, about 0.16 s
    // in.
    const int length = (int) (4.0 * rate), settled = (int) (3.5 * rate);
    const auto clean = testsupport::makeSine (2, length, 220.0, rate, 0.3f);
    const auto huge = withHugeSamples (clean, 1000);

    for (const auto& mode : modes)
        for (const bool doublePrecision : { false, true })
        {
            SCOPED_TRACE (testing::Message() << mode.name << " recovering, " << (doublePrecision ? "double" : "float"));
            // Recovery is checked with M/S on and oversample choice 1 only.
            const auto fromHuge = render (huge, mode, 1.0f, 1.0f, rate, doublePrecision);
            const auto fromClean = render (clean, mode, 1.0f, 1.0f, rate, doublePrecision);
            expectFinite (fromHuge);

            // Largest absolute difference over both channels in the settled tail, taken in double.
            double difference = 0.0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = settled; i < length; ++i)
                    difference = std::max (
                        difference, (double) std::abs (fromHuge.getSample (ch, i) - fromClean.getSample (ch, i)));
            // The limit is 1e-3 against a sine of amplitude 0.3.
            EXPECT_LT (difference, 1e-3);
        }
}
