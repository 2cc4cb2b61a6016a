// The Hybrid stage with the embedded models, started during silence: no thump.
#include "tests/dsp/chain/ChainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One setup for the silent-start test; each field is written as a raw parameter value before the
// processor is prepared.
struct StartCase
{
    const char* name;
    int input; // 0 Mic, 1 Line
    bool highImpedance;
    double rate;
    int oversample;
    float expansion;
    float morph; // < 0: morph off
};

const StartCase startCases[] = {
    { "mic low impedance", 0, false, 48000.0, 0, 0.0f, -1.0f },
    { "mic high impedance", 0, true, 48000.0, 0, 0.0f, -1.0f },
    { "line", 1, false, 48000.0, 0, 0.0f, -1.0f },
    { "mic high impedance, 44.1 kHz x4, expansion", 0, true, 44100.0, 2, 100.0f, -1.0f },
    { "line, 44.1 kHz x2, expansion", 1, false, 44100.0, 1, 100.0f, -1.0f },
    { "mic morph, 96 kHz x2", 0, false, 96000.0, 1, 50.0f, 50.0f },
};
} // namespace

// Raising the drive from 0 to 100 % during silence starts the neural stage; its output stays below
// -90 dBFS (a stage starting from cleared histories rang at about -40 dBFS).
TEST (NeuralStage, RaisingTheDriveDuringSilenceStaysSilent)
{
    constexpr int block = 512;
    // The -90 dBFS bound as a linear peak, 10^(-90/20), which is about 3.16e-5.
    const auto limit = (float) std::pow (10.0, -90.0 / 20.0);

    for (const auto& c : startCases)
    {
        SCOPED_TRACE (c.name);
        klv2850::VantrelProcessor p;
        // Mic and Line have separate drive parameters, so only the one for the selected input is
        // raised.
        const char* drive = c.input == 1 ? "driveLine" : "driveMic";
        chaintest::setRaw (p, "mode", 1.0f);
        chaintest::setRaw (p, "input", (float) c.input);
        chaintest::setRaw (p, "micImpedance", c.highImpedance ? 1.0f : 0.0f);
        chaintest::setRaw (p, "oversample", (float) c.oversample);
        chaintest::setRaw (p, "analogExpansion", c.expansion);
        // The drive starts at 0 so that the neural stage is idle when the processor is prepared.
        chaintest::setRaw (p, drive, 0.0f);
        if (c.morph >= 0.0f)
        {
            // The morph value only matters with impMorphVariable set, so both are set before
            // prepareToPlay.
            p.impMorphVariable = true;
            chaintest::setRaw (p, "impMorph", c.morph);
        }
        p.prepareToPlay (c.rate, block);
        // Engine slot per model: Line is 2, high-impedance Mic is 1, low-impedance Mic is 0. The
        // slot must be filled, so that a silent result cannot come from having no engine at all.
        ASSERT_NE (p.chain.neuralStage().engines()[(size_t) (c.input == 1 ? 2 : (c.highImpedance ? 1 : 0))][0],
                   nullptr);

        // Silence runs through the processor first, for example 4800 samples at 48 kHz, before the
        // drive is raised.
        juce::AudioBuffer<float> before (2, (int) (0.1 * c.rate));
        before.clear();
        chaintest::processInBlocks (p, before, block);

        chaintest::setRaw (p, drive, 100.0f);
        juce::AudioBuffer<float> after (2, (int) (0.5 * c.rate));
        after.clear();
        // The whole half second after the drive is raised is checked, so any ring in the stage's
        // opening samples shows in the peak.
        chaintest::processInBlocks (p, after, block);

        // The stage must really be running; otherwise silent output would prove nothing.
        EXPECT_TRUE (p.chain.neuralStage().isActive());
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (after.getMagnitude (ch, 0, after.getNumSamples()), limit) << "channel " << ch;
    }
}

namespace
{
/** Forwards to an engine while hiding what kind it is, so the stage calls it on its own. */
class ForwardingEngine final : public klv2850::WaveNetEngine
{
public:
    // Takes ownership of the engine it replaces, and each override passes straight through to that
    // engine.
    explicit ForwardingEngine (std::unique_ptr<klv2850::WaveNetEngine> e)
        : inner (std::move (e))
    {
    }

    bool loadModel (const std::string& text) override { return inner->loadModel (text); }
    void prepare (double rate, int block) override { inner->prepare (rate, block); }
    void reset() override { inner->reset(); }
    void setSampleRate (double rate) override { inner->setSampleRate (rate); }
    void setDilationScale (int scale) override { inner->setDilationScale (scale); }
    void processMono (const float* in, float* out, int n) override { inner->processMono (in, out, n); }
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override
    {
        inner->processStereo (inL, inR, outL, outR, n);
    }

private:
    std::unique_ptr<klv2850::WaveNetEngine> inner;
};
} // namespace

// With morph and spread the stage runs its engines together; the sound is that of running them one
// after another.
TEST (NeuralStage, EnginesRunTogetherSoundAsRunAlone)
{
    struct Case
    {
        const char* name;
        int channels;
        float morph;
    };
    // Covers stereo and mono with morph, plus a stereo run with a single model and no morph.
    for (const auto& c : { Case { "stereo morph", 2, 40.0f }, Case { "mono morph", 1, 40.0f },
                           Case { "stereo single model", 2, -1.0f } })
    {
        SCOPED_TRACE (c.name);
        // Both processors get identical settings and prepare calls; only the second one's engines
        // are wrapped afterwards.
        klv2850::VantrelProcessor processors[2];
        for (auto& p : processors)
        {
            chaintest::setRaw (p, "mode", 1.0f);
            chaintest::setRaw (p, "driveMic", 80.0f);
            chaintest::setRaw (p, "analogExpansion", 100.0f);
            chaintest::setRaw (p, "oversample", 1.0f);
            if (c.morph >= 0.0f)
            {
                p.impMorphVariable = true;
                chaintest::setRaw (p, "impMorph", c.morph);
            }
            p.prepareToPlay (48000.0, 256);
        }
        // Each engine slot of the second processor is replaced by a wrapper around its own engine.
        // The stage then cannot see the engine kind, so it runs each engine by itself.
        for (auto& model : processors[1].chain.neuralStage().engines())
            for (auto& engine : model)
                engine = std::make_unique<ForwardingEngine> (std::move (engine));
        // Prepared again so that the wrappers, and the engines behind them, get the rate and block
        // size.
        processors[1].prepareToPlay (48000.0, 256);

        juce::AudioBuffer<float> signal (c.channels, 256 * 10);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                signal.setSample (ch, i, 0.5f * std::sin (0.013f * (float) i * (float) (ch + 2)));

        auto together = signal, alone = signal;
        chaintest::processInBlocks (processors[0], together, 256);
        chaintest::processInBlocks (processors[1], alone, 256);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_EQ (together.getSample (ch, i), alone.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        // Sample 1000 must move by more than 1e-6, so the match cannot come from a stage that
        // passes the signal through unchanged.
        EXPECT_GT (std::abs (together.getSample (0, 1000) - signal.getSample (0, 1000)), 1.0e-6f) << "the stage acts";
    }
}
