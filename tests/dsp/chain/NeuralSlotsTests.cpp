#include "core/ModelDocumentSource.h"
#include "dsp/neural/WaveNetCPU.h"
#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using chaintest::setRaw;
using klv2850::VantrelProcessor;
using klv2850::WaveNetCPU;

namespace
{
/** A CPU engine that takes no part in what prepare leaves out: it keeps a workspace of its own and
    histories for every dilation scale on both channels, as every engine did before prepare knew the rate. */
class FullCapacityEngine final : public klv2850::WaveNetEngine
{
public:
    explicit FullCapacityEngine (std::shared_ptr<const klv2850::WaveNetWeights> weights)
    {
        engine.loadWeights (std::move (weights));
    }

    bool loadModel (const std::string& text) override { return engine.loadModel (text); }
    void prepare (double rate, int block) override { engine.prepare (rate, block); }
    void reset() override { engine.reset(); }
    void setSampleRate (double rate) override { engine.setSampleRate (rate); }
    void setDilationScale (int scale) override { engine.setDilationScale (scale); }
    void processMono (const float* in, float* out, int n) override { engine.processMono (in, out, n); }
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override
    {
        engine.processStereo (inL, inR, outL, outR, n);
    }

private:
    WaveNetCPU engine;
};

WaveNetCPU& cpuEngine (VantrelProcessor& p, size_t model, size_t side)
{
    auto* engine = dynamic_cast<WaveNetCPU*> (p.chain.neuralStage().engines()[model][side].get());
    EXPECT_NE (engine, nullptr);
    return *engine;
}
} // namespace

// Prepare readies every engine for the most the prepared rate can ask of it after a switch at the silent
// point, and for no more: the largest dilation scale and stage block of the largest oversampling factor
// this rate allows, and the one channel a right-side engine ever runs.
TEST (NeuralSlots, EnginesArePreparedForWhatTheRateCanRun)
{
    const struct
    {
        double rate;
        int largestScale, chunk;
    } cases[] = {
        { 48000.0, 4, 4 * 512 },  { 44100.0, 4, 4 * 559 },  { 96000.0, 8, 4 * 512 },
        { 192000.0, 8, 2 * 512 }, { 176400.0, 8, 2 * 559 }, { 50000.0, 4, 4 * 512 },
    };

    for (const auto& c : cases)
    {
        VantrelProcessor p;
        p.prepareToPlay (c.rate, 512);
        for (size_t model = 0; model < 3; ++model)
            for (size_t side = 0; side < 2; ++side)
            {
                auto& engine = cpuEngine (p, model, side);
                EXPECT_EQ (engine.getMaxDilationScale(), c.largestScale) << c.rate;
                EXPECT_EQ (engine.getChunkSize(), c.chunk) << c.rate;
                EXPECT_EQ (engine.getPreparedChannels(), side == 0 ? 2 : 1) << c.rate;
            }
        EXPECT_EQ (p.chain.preampControls().capacity(), c.chunk + 16) << c.rate;
    }
}

// Engines prepared that way sound exactly like engines that hold everything for themselves, through the
// single-model and morph paths with spread, across switches of input and oversampling at the silent point.
TEST (NeuralSlots, LeanEnginesSoundExactlyLikeFullOnes)
{
    const struct
    {
        double rate;
        int oversample, nextOversample;
        bool morph;
        int channels;
    } cases[] = {
        { 48000.0, 0, 2, true, 2 },  { 48000.0, 2, 0, false, 2 }, { 44100.0, 1, 2, true, 2 },
        { 96000.0, 2, 1, false, 2 }, { 192000.0, 2, 0, true, 2 }, { 48000.0, 1, 2, true, 1 },
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String (c.rate) + " Hz x" + juce::String (1 << c.oversample) + " "
                          + juce::String (c.channels) + " ch" + (c.morph ? " morph" : "");
        auto render = [&] (bool lean)
        {
            VantrelProcessor p;
            setRaw (p, "mode", 1.0f);
            setRaw (p, "oversample", (float) c.oversample);
            setRaw (p, "driveMic", 80.0f);
            setRaw (p, "driveLine", 60.0f);
            setRaw (p, "analogExpansion", 70.0f);
            setRaw (p, "impMorph", 35.0f);
            setRaw (p, "lecfFreq", 2.0f);
            p.impMorphVariable = c.morph;

            if (! lean)
            {
                const auto& models = klv2850::embeddedNeuralModels();
                for (size_t model = 0; model < 3; ++model)
                    for (size_t side = 0; side < 2; ++side)
                        p.chain.neuralStage().engines()[model][side] =
                            std::make_unique<FullCapacityEngine> (models[model][side]);
            }
            p.prepareToPlay (c.rate, 512);

            auto signal = testsupport::makeNoise (c.channels, 12000, 0.7f);
            chaintest::renderInPrecision (p, signal, 512, false,
                                          [&] (int block)
                                          {
                                              if (block != 8)
                                                  return;
                                              setRaw (p, "oversample", (float) c.nextOversample);
                                              setRaw (p, "input", 1.0f);
                                          });
            return signal;
        };

        const auto expected = render (false);
        const auto actual = render (true);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int t = 0; t < expected.getNumSamples(); ++t)
                ASSERT_EQ (actual.getSample (ch, t), expected.getSample (ch, t))
                    << name << ", channel " << ch << ", sample " << t;
        EXPECT_GT (testsupport::rmsDb (actual, 0, 0, 4000), -20.0) << name;
    }
}
