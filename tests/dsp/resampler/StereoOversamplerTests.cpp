/*
 * Checks StereoOversampler against JUCE's Oversampling with half-band polyphase IIR stages. At
 * factors 2 and 4 it must give bit-identical samples going up and, after the same nonlinear step
 * at the high rate, going down. This must hold across random block sizes, a reset midway and tiny
 * signal levels. mirrors reports whether a JUCE object has the same factor and no integer-latency
 * delay. The last test runs two processors, one with its twins cleared so JUCE's own objects run,
 * and requires identical output.
 */
#include "dsp/resampler/StereoOversampler.h"
#include "tests/dsp/chain/ChainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using klv2850::StereoOversampler;
using JuceOversampling = juce::dsp::Oversampling<float>;

namespace
{
std::unique_ptr<JuceOversampling> makeJuce (int exponent, bool integerLatency = false)
{
    // Two channels, 2^exponent oversampling, the lower-quality setting (false) and, optionally,
    // JUCE's integer-latency delay.
    return std::make_unique<JuceOversampling> (2, (size_t) exponent, JuceOversampling::filterHalfBandPolyphaseIIR,
                                               false, integerLatency);
}

/** Something nonlinear to do at the high rate, the same on both sides. */
void shape (juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            const float x = block.getSample ((int) ch, (int) i);
            // A cubic x − 0.2x³, applied identically to both sides, so any later difference comes
            // from downsampling alone.
            block.setSample ((int) ch, (int) i, x - 0.2f * x * x * x);
        }
}
} // namespace

TEST (StereoOversampler, GivesJucesOutputBitForBit)
{
    constexpr int maximumBlock = 600;
    for (const int exponent : { 1, 2 })
    {
        SCOPED_TRACE ("factor " + std::to_string (1 << exponent));
        auto reference = makeJuce (exponent);
        reference->initProcessing (maximumBlock);
        // Both sides start from a reset state before the first call.
        reference->reset();
        StereoOversampler stereo;
        stereo.prepare (exponent, maximumBlock);
        ASSERT_TRUE (stereo.mirrors (*reference));

        juce::Random random (exponent);
        for (int call = 0; call < 60; ++call)
        {
            // Resetting both midway checks that the twin's reset clears the same state JUCE's
            // does.
            if (call == 40)
            {
                reference->reset();
                stereo.reset();
            }

            // Every fifth call uses the full 600-sample maximum; the others take a random size
            // from 1 to 600.
            const int n = call % 5 == 0 ? maximumBlock : 1 + random.nextInt (maximumBlock);
            juce::AudioBuffer<float> input (2, n);
            const float level = call % 7 == 0 ? 1.0e-9f : 0.8f; // also reach the states' snap to zero
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    input.setSample (ch, i, level * (random.nextFloat() * 2.0f - 1.0f));

            // Both copies start from the same input, and processSamplesDown later writes its
            // result back into these buffers.
            auto expected = input, actual = input;
            juce::dsp::AudioBlock<float> expectedBlock (expected), actualBlock (actual);

            auto up = reference->processSamplesUp (expectedBlock);
            auto mine = stereo.processSamplesUp (actualBlock);
            ASSERT_EQ (mine.getNumSamples(), up.getNumSamples());
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (0, std::memcmp (mine.getChannelPointer ((size_t) ch), up.getChannelPointer ((size_t) ch),
                                           sizeof (float) * up.getNumSamples()))
                    << "upsampled, call " << call << ", channel " << ch;

            shape (up);
            shape (mine);
            reference->processSamplesDown (expectedBlock);
            stereo.processSamplesDown (actualBlock);
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (0, std::memcmp (actual.getReadPointer (ch), expected.getReadPointer (ch),
                                           sizeof (float) * (size_t) n))
                    << "downsampled, call " << call << ", channel " << ch;
        }
    }
}

TEST (StereoOversampler, MirrorsOnlyTheSameFactorWithoutTheIntegerLatencyDelay)
{
    StereoOversampler twice, fourTimes;
    twice.prepare (1, 64);
    fourTimes.prepare (2, 64);

    // The factor is 2 to the power of the exponent given to prepare.
    EXPECT_EQ (twice.getFactor(), 2);
    EXPECT_EQ (fourTimes.getFactor(), 4);
    EXPECT_TRUE (twice.mirrors (*makeJuce (1)));
    EXPECT_FALSE (twice.mirrors (*makeJuce (2)));
    EXPECT_TRUE (fourTimes.mirrors (*makeJuce (2)));

    for (const int exponent : { 1, 2 })
    {
        // With JUCE's integer-latency option on the factor still matches, yet mirrors must say no.
        auto delayed = makeJuce (exponent, true);
        delayed->initProcessing (64);
        EXPECT_FALSE ((exponent == 1 ? twice : fourTimes).mirrors (*delayed)) << exponent;
    }
}

TEST (StereoOversampler, TheChainSoundsTheSameAsWithJucesOversamplers)
{
    // The same processor twice, one with the twins withdrawn (so JUCE's objects run): identical output at
    // 2x and 4x, with and without the 160/147 resampler, in a nonlinear setting.
    for (const double rate : { 48000.0, 44100.0 })
        for (const float oversample : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, choice " + std::to_string (oversample));
            std::unique_ptr<klv2850::VantrelProcessor> processors[2];
            for (auto& p : processors)
            {
                p = std::make_unique<klv2850::VantrelProcessor>();
                // Both processors get identical parameters before prepareToPlay, so the only
                // difference between them is the cleared twins below.
                for (const auto& [id, value] : { std::pair { "oversample", oversample },
                                                 { "mode", 1.0f },
                                                 { "driveMic", 70.0f },
                                                 { "clipper", 1.0f },
                                                 { "clipperDrive", 9.0f } })
                    testsupport::setRaw (*p, id, value);
                p->prepareToPlay (rate, 256);
            }
            auto& p = *processors[0];
            // The comparison only means something if the twins mirror the JUCE objects they would
            // replace.
            ASSERT_TRUE (p.chain.engineRate().stereoOversampler (1).mirrors (*p.chain.engineRate().oversampler (1))
                         && p.chain.engineRate().stereoOversampler (2).mirrors (*p.chain.engineRate().oversampler (2)));
            // Assigning a default-constructed twin is what withdraws it from processors[1].
            processors[1]->chain.engineRate().stereoOversampler (1) = {};
            processors[1]->chain.engineRate().stereoOversampler (2) = {};

            juce::AudioBuffer<float> signal (2, 256 * 12);
            juce::Random random (3);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                    signal.setSample (
                        ch, i, 0.7f * std::sin (0.01f * (float) i * (float) (ch + 1)) + 0.1f * random.nextFloat());

            auto twin = signal, juceOwn = signal;
            chaintest::processInBlocks (*processors[0], twin, 256);
            chaintest::processInBlocks (*processors[1], juceOwn, 256);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ (0, std::memcmp (twin.getReadPointer (ch), juceOwn.getReadPointer (ch),
                                           sizeof (float) * (size_t) signal.getNumSamples()))
                    << "channel " << ch;
        }
}
