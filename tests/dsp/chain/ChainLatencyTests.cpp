#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using chaintest::makeNeutral;
using chaintest::processInBlocks;
using chaintest::setRaw;
using klv2850::VantrelProcessor;

namespace
{
/** Delay in samples of a 1 kHz tone from input to output over the last 0.1 s (100 whole periods), taken
    within half a period of the expected delay. */
double toneDelay (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double rate,
                  double expected)
{
    const int window = (int) rate / 10, start = input.getNumSamples() - window;
    std::complex<double> in, out;

    for (int i = start; i < start + window; ++i)
    {
        const auto probe = std::polar (1.0, -juce::MathConstants<double>::twoPi * 1000.0 * i / rate);
        in += (double) input.getSample (0, i) * probe;
        out += (double) output.getSample (0, i) * probe;
    }

    const double period = rate / 1000.0;
    const double delay = -std::arg (out / in) / juce::MathConstants<double>::twoPi * period;
    return delay + std::round ((expected - delay) / period) * period;
}

/** Runs a signal through the processor in blocks of 512; returns the output. */
juce::AudioBuffer<float> renderTone (VantrelProcessor& p, const juce::AudioBuffer<float>& input)
{
    auto output = input;
    processInBlocks (p, output, 512);
    return output;
}
} // namespace

// The reported latency includes the oversampler's delay, rounded up to whole samples: a tone through the processed
// path arrives that late (well within the half sample a host could tolerate), and bypass delays by the same amount.
TEST (ChainLatency, ReportedLatencyIsTheDelayOfTheProcessedPathAndOfBypass)
{
    struct Case
    {
        double rate;
        int latency[3]; ///< x1, x2, x4
    };
    const Case cases[] = { { 44100.0, { 32, 34, 35 } }, { 48000.0, { 0, 3, 4 } }, { 96000.0, { 0, 3, 4 } } };

    for (const auto& c : cases)
        for (int oversample = 0; oversample < 3; ++oversample)
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, x" << (1 << oversample));
            const auto input = testsupport::makeSine (2, (int) c.rate / 2, 1000.0, c.rate, 0.5f);

            VantrelProcessor p;
            makeNeutral (p);
            setRaw (p, "oversample", (float) oversample);
            p.prepareToPlay (c.rate, 512);
            const int latency = p.getLatencySamples();
            EXPECT_EQ (latency, c.latency[oversample]);
            EXPECT_NEAR (toneDelay (input, renderTone (p, input), c.rate, latency), latency, 0.1);

            VantrelProcessor bypassed;
            setRaw (bypassed, "bypass", 1.0f);
            setRaw (bypassed, "oversample", (float) oversample);
            bypassed.prepareToPlay (c.rate, 512);
            ASSERT_EQ (bypassed.getLatencySamples(), latency);
            const auto dry = renderTone (bypassed, input);
            for (int i = latency; i < input.getNumSamples(); ++i)
                ASSERT_EQ (dry.getSample (0, i), input.getSample (0, i - latency)) << i;
        }
}

// Changing the oversampling while playing reports the new latency at once, and the chain reaches it at the
// silent point of its crossfade.
TEST (ChainLatency, FollowsAnOversamplingChangeDuringPlayback)
{
    VantrelProcessor p;
    makeNeutral (p);
    p.prepareToPlay (44100.0, 512);
    ASSERT_EQ (p.getLatencySamples(), 32);

    setRaw (p, "oversample", 2.0f);
    EXPECT_EQ (p.getLatencySamples(), 35);

    const auto input = testsupport::makeSine (2, 22050, 1000.0, 44100.0, 0.5f);
    EXPECT_NEAR (toneDelay (input, renderTone (p, input), 44100.0, 35), 35, 0.1);
}
