// The Hybrid stage with the embedded models after one sample far beyond any real signal.
#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SpikeCase
{
    const char* name;
    double rate;
    float oversample;
    float spike;
    std::vector<chaintest::Setting> settings;
};

juce::AudioBuffer<float> renderHybrid (const SpikeCase& c, bool withSpike, int spikeAt, int length)
{
    klv2850::VantrelProcessor p;
    p.impMorphVariable = true;
    chaintest::setRaw (p, "mode", 1.0f);
    chaintest::setRaw (p, "driveMic", 60.0f);
    chaintest::setRaw (p, "driveLine", 60.0f);
    chaintest::setRaw (p, "oversample", c.oversample);
    for (const auto& s : c.settings)
        chaintest::setRaw (p, s.id, s.value);
    p.prepareToPlay (c.rate, 512);

    auto signal = testsupport::makeSine (2, length, 1000.0, c.rate, 0.25f);
    if (withSpike)
        for (int ch = 0; ch < 2; ++ch)
            signal.setSample (ch, spikeAt, c.spike);

    chaintest::processInBlocks (p, signal, 512);
    return signal;
}
} // namespace

// One input sample of 1e3 or more held the neural models' level detectors up, and Hybrid ran up to several dB
// hot for over a second. From 100 ms after such a sample on, the output matches the clean render (within
// -60 dBFS, where it differed by about -6 dBFS), whatever the rate, oversampling, model and path.
TEST (NeuralStage, OneHugeSampleIsForgottenWithinMilliseconds)
{
    const SpikeCase cases[] = {
        { "48 kHz, 1e3", 48000.0, 0.0f, 1.0e3f, {} },
        { "48 kHz x4, the largest input the chain takes", 48000.0, 2.0f, 1048576.0f, {} },
        { "44.1 kHz x2, low-end cut, -1e4", 44100.0, 1.0f, -1.0e4f, { { "lecfFreq", 4.0f } } },
        { "96 kHz, morph and expansion, 1e6",
          96000.0,
          0.0f,
          1.0e6f,
          { { "impMorph", 40.0f }, { "analogExpansion", 80.0f } } },
        { "line x2, 1e5", 48000.0, 1.0f, 1.0e5f, { { "input", 1.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int spikeAt = (int) (0.25 * c.rate), length = (int) (1.5 * c.rate);
        const auto clean = renderHybrid (c, false, spikeAt, length);
        const auto hit = renderHybrid (c, true, spikeAt, length);

        const int from = spikeAt + (int) (0.1 * c.rate);
        double largest = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = from; i < length; ++i)
                largest = std::max (largest, (double) std::abs (hit.getSample (ch, i) - clean.getSample (ch, i)));

        EXPECT_LT (largest, 1.0e-3);
    }
}
