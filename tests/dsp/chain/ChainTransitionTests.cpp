#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using chaintest::makeNeutral;
using chaintest::renderInPrecision;
using chaintest::setRaw;
using chaintest::Setting;
using klv2850::VantrelProcessor;

namespace
{
/** Runs a float signal through the processor in blocks of at most blockSize, in float or double precision, cut so
    that each switch point starts a block; before the block at switchPoints[i] starts, applySwitch (i) runs. */
template <typename ApplySwitch>
void renderSwitching (VantrelProcessor& p, juce::AudioBuffer<float>& signal, int blockSize, bool doublePrecision,
                      const std::vector<int>& switchPoints, ApplySwitch&& applySwitch)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<double> wide (signal.getNumChannels(), blockSize);
    const int length = signal.getNumSamples();

    for (int start = 0; start < length;)
    {
        int end = std::min (start + blockSize, length);
        for (size_t i = 0; i < switchPoints.size(); ++i)
        {
            if (start == switchPoints[i])
                applySwitch ((int) i);
            if (start < switchPoints[i] && end > switchPoints[i])
                end = switchPoints[i];
        }

        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, end - start);
        if (doublePrecision)
        {
            juce::AudioBuffer<double> wideView (wide.getArrayOfWritePointers(), wide.getNumChannels(), end - start);
            wideView.makeCopyOf (view, true);
            p.processBlock (wideView, midi);
            view.makeCopyOf (wideView, true);
        }
        else
        {
            p.processBlock (view, midi);
        }
        start = end;
    }
}

/** Largest absolute second difference x[i + 1] - 2 x[i] + x[i - 1] of one channel over [start, start + length):
    how sharply the waveform bends. A fade whose gain turns a corner bends a low tone far more than the tone itself
    does, which is heard as a click. */
double largestBend (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double largest = 0.0;
    const auto* x = buffer.getReadPointer (channel);

    for (int i = std::max (start, 1); i < std::min (start + length, buffer.getNumSamples() - 1); ++i)
        largest = std::max (largest, std::abs ((double) x[i + 1] - 2.0 * (double) x[i] + (double) x[i - 1]));

    return largest;
}
} // namespace

// Leaving bypass, or the double-precision pass-through of a neutral chain, hands over from the delayed dry
// signal to the chain without a click, and entering them stays clean: across each transition the largest
// sample-to-sample step of a steady sine is no larger than the sine's own (at the highest gain it plays at).
TEST (ChainTransitions, BypassAndNeutralPassThroughAreClickFree)
{
    struct Transition
    {
        const char* name;
        const char* id;
        float value;    ///< the value between the two switch points; 0 before and after
        bool unityGain; ///< keeps a double-precision chain running outside the transition
        double loudest; ///< the largest gain the sine plays at
    };
    const Transition transitions[] = {
        { "bypass", "bypass", 1.0f, true, 1.0 },
        { "input trim +0.5 dB", "inputTrim", 0.5f, false, std::pow (10.0, 0.5 / 20.0) },
    };

    for (const auto& t : transitions)
        for (double rate : { 44100.0, 48000.0, 176400.0 })
            for (bool doublePrecision : { false, true })
                for (float oversample : { 0.0f, 2.0f })
                {
                    SCOPED_TRACE (testing::Message()
                                  << t.name << " at " << rate << " Hz, " << (doublePrecision ? "double" : "float")
                                  << ", oversample " << oversample);
                    VantrelProcessor p;
                    makeNeutral (p);
                    setRaw (p, "unityGain", t.unityGain ? 1.0f : 0.0f);
                    setRaw (p, "oversample", oversample);
                    constexpr int blockSize = 256;
                    p.prepareToPlay (rate, blockSize);

                    const int length = (int) (0.3 * rate);
                    const int switchOn = (int) (0.1 * rate) / blockSize, switchOff = (int) (0.2 * rate) / blockSize;
                    auto signal = testsupport::makeSine (2, length, 1000.0, rate, 0.5f);
                    const double steady = testsupport::largestStep (signal, 0, 0, length) * t.loudest;

                    renderInPrecision (p, signal, blockSize, doublePrecision,
                                       [&] (int block)
                                       {
                                           if (block == switchOn)
                                               setRaw (p, t.id, t.value);
                                           if (block == switchOff)
                                               setRaw (p, t.id, 0.0f);
                                       });

                    const int settled = (int) (0.05 * rate);
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        const auto step = testsupport::largestStep (signal, ch, settled, length - settled);
                        EXPECT_LE (step, steady * 1.01) << "channel " << ch;
                    }
                }
}

// An equaliser switch (EQ In, or a new voicing) is first heard at the silent point of the chain's crossfade,
// all bands at once: before that point no output sample is louder than the sound before the switch, and after
// the fade the level is the new setting's. Each switch makes the probe tone louder, so that hearing the new
// sound early would show.
TEST (ChainTransitions, EqualiserSwitchesAreHeardOnlyFromTheSilentPoint)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> before;
        Setting change;
    };

    // LMF at the probe's 1 kHz: the voicings clamp +-20 dB to 15 (Brown, Orange), 18 (Black) and 22 dB (Pink).
    const Case cases[] = {
        { "EQ In, Pink", { { "eqOn", 0.0f }, { "eqVersion", 0.0f }, { "lmfGain", 12.0f } }, { "eqOn", 1.0f } },
        { "EQ In, Brown", { { "eqOn", 0.0f }, { "eqVersion", 1.0f }, { "lmfGain", 12.0f } }, { "eqOn", 1.0f } },
        { "EQ In, Orange", { { "eqOn", 0.0f }, { "eqVersion", 2.0f }, { "lmfGain", 12.0f } }, { "eqOn", 1.0f } },
        { "EQ In, Black", { { "eqOn", 0.0f }, { "eqVersion", 3.0f }, { "lmfGain", 12.0f } }, { "eqOn", 1.0f } },
        { "Brown to Black", { { "eqVersion", 1.0f }, { "lmfGain", 20.0f } }, { "eqVersion", 3.0f } },
        { "Black to Pink", { { "eqVersion", 3.0f }, { "lmfGain", 20.0f } }, { "eqVersion", 0.0f } },
        { "Black to Brown", { { "eqVersion", 3.0f }, { "lmfGain", -20.0f } }, { "eqVersion", 1.0f } },
        { "Pink to Orange", { { "eqVersion", 0.0f }, { "lmfGain", -20.0f } }, { "eqVersion", 2.0f } },
    };

    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    constexpr float probeHz = 1000.0f, amplitude = 0.05f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VantrelProcessor p;
        setRaw (p, "clipper", 0.0f);
        setRaw (p, "lmfFreq", probeHz);
        for (const auto& s : c.before)
            setRaw (p, s.id, s.value);
        p.prepareToPlay (rate, blockSize);

        const int length = (int) rate;
        const int switchBlock = (int) (0.2 * rate) / blockSize;
        int silentBlock = -1, fadeEndBlock = -1;
        auto signal = testsupport::makeSine (2, length, probeHz, rate, amplitude);
        const auto input = signal;

        renderInPrecision (p, signal, blockSize, false,
                           [&] (int block)
                           {
                               if (block == switchBlock)
                                   setRaw (p, c.change.id, c.change.value);
                               if (block > switchBlock && silentBlock < 0 && p.chain.silentPointFade().state() == 2)
                                   silentBlock = block - 1; // the block that reconfigured started at silence
                               if (silentBlock >= 0 && fadeEndBlock < 0 && p.chain.silentPointFade().state() == 0)
                                   fadeEndBlock = block;
                           });

        ASSERT_GT (silentBlock, switchBlock);
        ASSERT_GT (fadeEndBlock, silentBlock);

        const int switchAt = switchBlock * blockSize, silentAt = silentBlock * blockSize;
        const auto levelBefore = signal.getMagnitude (1, switchAt - 4800, 4800);
        EXPECT_LE (signal.getMagnitude (1, switchAt, silentAt - switchAt), levelBefore * 1.001f);

        float expectedDb = 0.0f;
        p.chain.eqEngine.getResponseDb (&expectedDb, &probeHz, 1, 1);
        const int settledAt = fadeEndBlock * blockSize + (int) (0.2 * rate);
        const auto gainDb = testsupport::rmsDb (signal, 1, settledAt, length - settledAt)
                            - testsupport::rmsDb (input, 1, settledAt, length - settledAt);
        EXPECT_NEAR (gainDb, expectedDb, 0.1);
        EXPECT_GT (gainDb, 20.0 * std::log10 (levelBefore / amplitude) + 1.0); // the switch was audible
    }
}

// The bypass and polarity switches, used while listening: switched on and later off near a peak of a steady
// sine, with settings where the processed and the dry signal differ, the largest sample-to-sample step in the
// 60 ms after each switch stays within 1.5 times the steady signal's own (the louder of the two sides). Once
// engaged bypass has crossfaded to the dry signal, blocks pass through untouched, delayed by the latency.
TEST (ChainTransitions, BypassAndPolaritySwitchWithoutAStep)
{
    struct Sound
    {
        const char* name;
        std::vector<Setting> settings;
    };
    const Sound sounds[] = {
        { "output trim -6 dB", { { "outputTrim", -6.0f } } },
        { "LF +12 dB at 100 Hz, HMF +12 dB at 1 kHz",
          { { "lfStep", 100.0f }, { "lfGain", 12.0f }, { "hmfFreq", 1000.0f }, { "hmfGain", 12.0f } } },
    };

    for (const char* switchId : { "bypass", "polarity" })
        for (const auto& sound : sounds)
            for (double rate : { 44100.0, 48000.0 })
                for (bool doublePrecision : { false, true })
                    for (double tone : { 100.0, 1000.0 })
                    {
                        SCOPED_TRACE (testing::Message() << switchId << ", " << sound.name << ", " << tone << " Hz at "
                                                         << rate << " Hz, " << (doublePrecision ? "double" : "float"));
                        VantrelProcessor p;
                        setRaw (p, "clipper", 0.0f);
                        for (const auto& s : sound.settings)
                            setRaw (p, s.id, s.value);
                        constexpr int blockSize = 512;
                        p.prepareToPlay (rate, blockSize);

                        // Switch points on the input's peaks: the sine is A sin (w n), peaking at n = (1/4 + k/2) periods.
                        const double period = rate / tone;
                        const auto peakNear = [&] (double seconds)
                        { return (int) std::lround ((std::floor (seconds * rate / period) + 0.25) * period); };
                        const std::vector<int> switchPoints { peakNear (0.2), peakNear (0.45) };
                        const int length = (int) (0.7 * rate);
                        auto signal = testsupport::makeSine (2, length, tone, rate, 0.5f);

                        renderSwitching (p, signal, blockSize, doublePrecision, switchPoints,
                                         [&] (int i) { setRaw (p, switchId, i == 0 ? 1.0f : 0.0f); });

                        if (std::string (switchId) == "bypass")
                        {
                            const auto input = testsupport::makeSine (2, length, tone, rate, 0.5f);
                            const int latency = p.getLatencySamples();
                            for (int ch = 0; ch < 2; ++ch)
                                for (int i = switchPoints[0] + (int) (0.02 * rate); i < switchPoints[1]; ++i)
                                    ASSERT_EQ (signal.getSample (ch, i), input.getSample (ch, i - latency))
                                        << "bypassed sample " << i << ", channel " << ch;
                        }

                        const int window = (int) (0.06 * rate), settle = (int) (0.1 * rate);
                        for (int n : switchPoints)
                            for (int ch = 0; ch < 2; ++ch)
                            {
                                const double steady =
                                    std::max (testsupport::largestStep (signal, ch, n - window, window),
                                              testsupport::largestStep (signal, ch, n + settle, window));
                                EXPECT_LE (testsupport::largestStep (signal, ch, n, window), 1.5 * steady)
                                    << "switch at " << n << ", channel " << ch;
                            }
                    }
}

// Every fade that switches between two signals (the polarity ramp, the bypass crossfade in both directions, and
// the fade out to the silent point of a reconfiguration and back in) bends a steady tone no more sharply than six
// times the tone bends itself: the largest second difference in the 60 ms after each switch, against the steady
// signal's own (the louder of the two sides). A fade whose gain starts or stops with a corner fails this on the low
// tone, where the tone's own bending is slight and a corner is heard as a click.
TEST (ChainTransitions, SwitchFadesBendALowToneNoMoreThanItsOwnCurve)
{
    struct Fade
    {
        const char* name;
        std::vector<Setting> settings;
        Setting change; ///< set at the first switch point, set back to 0 at the second
    };
    const Fade fades[] = {
        { "polarity", {}, { "polarity", 1.0f } },
        { "bypass, the chain in opposite polarity", { { "polarity", 1.0f } }, { "bypass", 1.0f } },
        { "bypass, output trim -6 dB", { { "outputTrim", -6.0f } }, { "bypass", 1.0f } },
        { "silent point, oversampling x2", {}, { "oversample", 1.0f } },
        { "silent point, mid/side", { { "msStereoMode", 0.0f } }, { "msStereoMode", 1.0f } },
    };

    for (const auto& fade : fades)
        for (double rate : { 44100.0, 48000.0 })
            for (bool doublePrecision : { false, true })
                for (double tone : { 100.0, 1000.0 })
                {
                    SCOPED_TRACE (testing::Message() << fade.name << ", " << tone << " Hz at " << rate << " Hz, "
                                                     << (doublePrecision ? "double" : "float"));
                    VantrelProcessor p;
                    setRaw (p, "clipper", 0.0f);
                    for (const auto& s : fade.settings)
                        setRaw (p, s.id, s.value);
                    constexpr int blockSize = 512;
                    p.prepareToPlay (rate, blockSize);

                    // On the tone's peaks, where a corner in a gain that multiplies it bends the output most.
                    const double period = rate / tone;
                    const auto peakNear = [&] (double seconds)
                    { return (int) std::lround ((std::floor (seconds * rate / period) + 0.25) * period); };
                    const std::vector<int> switchPoints { peakNear (0.2), peakNear (0.45) };
                    const int length = (int) (0.7 * rate);
                    auto signal = testsupport::makeSine (2, length, tone, rate, 0.5f);

                    renderSwitching (p, signal, blockSize, doublePrecision, switchPoints,
                                     [&] (int i) { setRaw (p, fade.change.id, i == 0 ? fade.change.value : 0.0f); });

                    const int window = (int) (0.06 * rate), settle = (int) (0.1 * rate);
                    for (int n : switchPoints)
                        for (int ch = 0; ch < 2; ++ch)
                        {
                            // The bend at n - 1 already takes in the first sample after the switch.
                            const double own = std::max (largestBend (signal, ch, n - 1 - window, window),
                                                         largestBend (signal, ch, n + settle, window));
                            const double ratio = largestBend (signal, ch, n - 1, window) / own;
                            EXPECT_LE (ratio, 6.0) << "switch at " << n << ", channel " << ch;
                        }
                }
}
