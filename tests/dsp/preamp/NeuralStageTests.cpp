#include "tests/dsp/preamp/PreampTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"
#include "tests/support/WaveNetDocuments.h"

#include <gtest/gtest.h>

using namespace preamptest;

namespace
{
/** A memoryless stand-in for a neural model, x + a x^2, that records how it is driven: how many samples
    it has run and whether its latest run started from a cleared history. */
class FakeEngine final : public klv2850::WaveNetEngine
{
public:
    explicit FakeEngine (float curveAmount)
        : a (curveAmount)
    {
    }

    static float shape (float a, float x) { return x + a * x * x; }

    bool loadModel (const std::string&) override { return true; }
    void prepare (double, int) override {}
    void setSampleRate (double) override {}
    void setDilationScale (int) override {}

    void reset() override
    {
        ++resets;
        samplesSinceReset = 0;
    }

    void processMono (const float* in, float* out, int n) override
    {
        note (n);
        for (int i = 0; i < n; ++i)
            out[i] = shape (a, in[i]);
    }

    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override
    {
        note (n);
        for (int i = 0; i < n; ++i)
        {
            outL[i] = shape (a, inL[i]);
            outR[i] = shape (a, inR[i]);
        }
    }

    const float a;
    int resets = 0;
    long samplesRun = 0, samplesSinceReset = 0;
    bool lastRunStartedCleared = false;

private:
    void note (int n)
    {
        lastRunStartedCleared = samplesSinceReset == 0;
        samplesSinceReset += n;
        samplesRun += n;
    }
};

float curveAmount (int model, int side) { return 0.1f + 0.07f * (float) model + 0.045f * (float) side; }

/** Puts fake engines into the slots that are listed (all when the list is empty); the rest stay empty. */
std::array<std::array<FakeEngine*, 2>, 3> installFakes (klv2850::VantrelProcessor& p, bool all = true,
                                                        std::vector<std::pair<int, int>> slots = {})
{
    std::array<std::array<FakeEngine*, 2>, 3> fakes {};
    for (int m = 0; m < 3; ++m)
    {
        for (int s = 0; s < 2; ++s)
        {
            const bool wanted = all || std::find (slots.begin(), slots.end(), std::pair { m, s }) != slots.end();
            auto& slot = p.chain.neuralStage().engines()[(size_t) m][(size_t) s];
            slot.reset();
            if (wanted)
            {
                auto fake = std::make_unique<FakeEngine> (curveAmount (m, s));
                fakes[(size_t) m][(size_t) s] = fake.get();
                slot = std::move (fake);
            }
        }
    }
    return fakes;
}

/** A Hybrid processor with a fake engine in every slot, or with the slots listed. */
std::unique_ptr<klv2850::VantrelProcessor> makeHybrid (std::vector<Setting> settings, bool morphVariable = false,
                                                       int block = 256)
{
    settings.insert (settings.begin(), { "mode", 1.0f });
    return makeProcessor (settings, {}, morphVariable, block);
}

/** The neural stage's output at drive 1 with the fakes: single model (morph < 0) or the mic-model morph. */
juce::AudioBuffer<float> expectedStage (const juce::AudioBuffer<float>& input, int model, double spread, double morph)
{
    auto output = input;
    const bool stereo = input.getNumChannels() == 2;

    for (int t = 0; t < input.getNumSamples(); ++t)
    {
        const float xL = input.getSample (0, t);
        const float xR = stereo ? input.getSample (1, t) : 0.0f;

        if (morph < 0.0)
        {
            const float eL = FakeEngine::shape (curveAmount (model, 0), xL);
            const float eR = FakeEngine::shape (curveAmount (model, 0), xR);
            const float eS = FakeEngine::shape (curveAmount (model, 1), xR);
            output.setSample (0, t, (float) (xL + ((double) eL - xL) * 1.0));
            if (stereo)
                output.setSample (1, t,
                                  spread > 0.0 ? (float) (xR + (((double) eS - eR) * spread + eR - xR) * 1.0)
                                               : (float) (xR + ((double) eR - xR) * 1.0));
            continue;
        }

        float outL[2], outR[2];
        for (int m = 0; m < 2; ++m)
        {
            outL[m] = FakeEngine::shape (curveAmount (m, 0), xL);
            outR[m] = FakeEngine::shape (curveAmount (m, 0), xR);
            if (spread > 0.0)
            {
                const float s = FakeEngine::shape (curveAmount (m, 1), xR);
                outR[m] = (float) (outR[m] + ((double) s - outR[m]) * spread);
            }
        }

        output.setSample (0, t, (float) (xL + (((double) outL[1] - outL[0]) * morph + outL[0] - xL) * 1.0));
        if (stereo)
            output.setSample (1, t, (float) (xR + (((double) outR[1] - outR[0]) * morph + outR[0] - xR) * 1.0));
    }
    return output;
}

juce::AudioBuffer<float> renderHybrid (std::vector<Setting> settings, bool morphVariable,
                                       const juce::AudioBuffer<float>& input, bool withFakes = true)
{
    auto p = makeHybrid (std::move (settings), morphVariable);
    if (withFakes)
        installFakes (*p);
    else
        installFakes (*p, false);
    return render (*p, input);
}

/** The linear rest of the chain applied to a stage output: a Hybrid processor whose stage does nothing. */
juce::AudioBuffer<float> throughLinearChain (const juce::AudioBuffer<float>& stageOutput)
{
    return renderHybrid ({}, false, stageOutput, false);
}
} // namespace

// Drive 0 is bit-identical to the chain without the stage whatever low-end cut, spread or morph say,
// and so is a Hybrid mode whose every engine failed to load.
TEST (NeuralStage, NeutralCasesLeaveTheSignalUnchanged)
{
    const auto input = testsupport::makeNoise (2, 1024, 0.8f);
    const auto reference = throughLinearChain (input);

    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
        bool morph, fakes;
    };

    const Case cases[] = {
        { "drive 0", { { "lecfFreq", 6.0f }, { "analogExpansion", 100.0f } }, false, true },
        { "drive 0, morph",
          { { "lecfFreq", 6.0f }, { "analogExpansion", 100.0f }, { "impMorph", 35.0f } },
          true,
          true },
        { "no engines", { { "driveMic", 100.0f }, { "analogExpansion", 100.0f } }, false, false },
        { "no engines, morph", { { "driveMic", 100.0f }, { "impMorph", 35.0f } }, true, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (testsupport::maxAbsDifference (renderHybrid (c.settings, c.morph, input, c.fakes), reference), 0.0)
            << c.name;
}

// Full drive adds the selected model's residual: the left engine runs both channels, the right engine
// pulls the right channel toward itself by the spread; a resting morph is the plain model, and between
// the two mic models the residuals are blended by the morph position.
TEST (NeuralStage, FullDriveAddsTheSelectedModelsResidual)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
        bool morphVariable;
        int channels, model;
        double spread, morph;
    };

    const double thirty = (double) 30.0f / 100.0;
    const Case cases[] = {
        { "mic low", { { "driveMic", 100.0f } }, false, 2, 0, 0.0, -1.0 },
        { "mic low, full expansion",
          { { "driveMic", 100.0f }, { "analogExpansion", 100.0f } },
          false,
          2,
          0,
          0.5,
          -1.0 },
        { "mic high, half expansion",
          { { "driveMic", 100.0f }, { "micImpedance", 1.0f }, { "analogExpansion", 50.0f } },
          false,
          2,
          1,
          0.25,
          -1.0 },
        { "line", { { "driveLine", 100.0f }, { "input", 1.0f }, { "impMorph", 50.0f } }, true, 2, 2, 0.0, -1.0 },
        { "morph resting at 0", { { "driveMic", 100.0f }, { "impMorph", 0.0f } }, true, 2, 0, 0.0, -1.0 },
        { "morph resting at 1", { { "driveMic", 100.0f }, { "impMorph", 100.0f } }, true, 2, 1, 0.0, -1.0 },
        { "morph half-way", { { "driveMic", 100.0f }, { "impMorph", 50.0f } }, true, 2, 0, 0.0, 0.5 },
        { "morph 30 %, full expansion",
          { { "driveMic", 100.0f }, { "impMorph", 30.0f }, { "analogExpansion", 100.0f } },
          true,
          2,
          0,
          0.5,
          thirty },
        { "mono ignores spread", { { "driveMic", 100.0f }, { "analogExpansion", 100.0f } }, false, 1, 0, 0.0, -1.0 },
        { "mono morph", { { "driveMic", 100.0f }, { "impMorph", 30.0f } }, true, 1, 0, 0.0, thirty },
    };

    for (const auto& c : cases)
    {
        const auto input = testsupport::makeNoise (c.channels, 1024, 0.9f);
        const auto expected = throughLinearChain (expectedStage (input, c.model, c.spread, c.morph));
        EXPECT_EQ (testsupport::maxAbsDifference (renderHybrid (c.settings, c.morphVariable, input), expected), 0.0)
            << c.name;
    }

    // Half-way, the morph is the mean of the two mic models' residuals.
    const float x = 0.7f;
    const double a = FakeEngine::shape (curveAmount (0, 0), x) - x, b = FakeEngine::shape (curveAmount (1, 0), x) - x;
    juce::AudioBuffer<float> one (2, 1);
    one.setSample (0, 0, x);
    one.setSample (1, 0, x);
    EXPECT_NEAR (expectedStage (one, 0, 0.0, 0.5).getSample (0, 0) - x, (a + b) / 2.0, 1e-6);
}

// In the single-model path a missing right engine leaves the left one alone; a missing left engine stops
// the stage; in the morph a missing model adds nothing.
TEST (NeuralStage, MissingEnginesAreHandled)
{
    const auto input = testsupport::makeNoise (2, 512, 0.9f);

    auto leftOnly = makeHybrid ({ { "driveMic", 100.0f }, { "analogExpansion", 100.0f } });
    installFakes (*leftOnly, false, { { 0, 0 } });
    EXPECT_EQ (testsupport::maxAbsDifference (render (*leftOnly, input),
                                              throughLinearChain (expectedStage (input, 0, 0.0, -1.0))),
               0.0);

    auto rightOnly = makeHybrid ({ { "driveMic", 100.0f }, { "analogExpansion", 100.0f } });
    auto fakes = installFakes (*rightOnly, false, { { 0, 1 } });
    EXPECT_EQ (testsupport::maxAbsDifference (render (*rightOnly, input), throughLinearChain (input)), 0.0);
    EXPECT_EQ (fakes[0][1]->samplesRun, 0);

    // Morph half-way with only model 1's left engine: half of model 1's residual.
    auto halfModel = makeHybrid ({ { "driveMic", 100.0f }, { "impMorph", 50.0f } }, true);
    installFakes (*halfModel, false, { { 1, 0 } });
    auto expected = input;
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < input.getNumSamples(); ++t)
        {
            const float x = input.getSample (c, t);
            const float b = FakeEngine::shape (curveAmount (1, 0), x);
            expected.setSample (c, t, (float) (x + (((double) b - x) * 0.5 + x - x) * 1.0));
        }
    EXPECT_EQ (testsupport::maxAbsDifference (render (*halfModel, input), throughLinearChain (expected)), 0.0);
}

// An engine that is about to run after it was skipped starts from a cleared history: on start, on morph
// start, and for the right-side engine when spread comes back on.
TEST (NeuralStage, EnginesRestartClearedAfterAPause)
{
    constexpr int block = 128;
    auto p = makeHybrid ({ { "driveMic", 100.0f }, { "analogExpansion", 100.0f } }, false, block);
    auto fakes = installFakes (*p);
    auto& left = *fakes[0][0];
    auto& right = *fakes[0][1];

    auto noise = testsupport::makeNoise (2, block, 0.5f);
    auto runBlock = [&]
    {
        auto buffer = noise;
        render (*p, buffer, block);
    };

    runBlock();
    EXPECT_TRUE (left.lastRunStartedCleared);
    EXPECT_TRUE (right.lastRunStartedCleared);
    runBlock();
    EXPECT_FALSE (right.lastRunStartedCleared);

    chaintest::setRaw (*p, "analogExpansion", 0.0f);
    runBlock();
    runBlock();
    const auto rightRun = right.samplesRun;
    EXPECT_FALSE (left.lastRunStartedCleared);

    chaintest::setRaw (*p, "analogExpansion", 100.0f);
    runBlock();
    EXPECT_GT (right.samplesRun, rightRun);
    EXPECT_TRUE (right.lastRunStartedCleared) << "stale right-engine history reached the output";
    EXPECT_FALSE (left.lastRunStartedCleared);

    // Drive to 0 pauses the stage; both engines restart cleared.
    chaintest::setRaw (*p, "driveMic", 0.0f);
    runBlock();
    chaintest::setRaw (*p, "driveMic", 100.0f);
    runBlock();
    EXPECT_TRUE (left.lastRunStartedCleared);
    EXPECT_TRUE (right.lastRunStartedCleared);

    // A morph starting from model 0 brings in model 1, which has been idle.
    p->impMorphVariable = true;
    chaintest::setRaw (*p, "impMorph", 0.0f);
    p->prepareToPlay (48000.0, block);
    runBlock();
    runBlock();
    EXPECT_EQ (fakes[1][0]->samplesSinceReset, 0);
    chaintest::setRaw (*p, "impMorph", 20.0f);
    runBlock();
    EXPECT_TRUE (fakes[1][0]->lastRunStartedCleared);
    EXPECT_TRUE (fakes[1][1]->lastRunStartedCleared);
    EXPECT_FALSE (left.lastRunStartedCleared);
}

// Switching the input to Line goes through the reconfiguration fade and then runs the line models only.
TEST (NeuralStage, SwitchingToLineUsesTheLineModels)
{
    constexpr int block = 256;
    auto p = makeHybrid ({ { "driveMic", 100.0f }, { "driveLine", 100.0f }, { "impMorph", 40.0f } }, true, block);
    auto fakes = installFakes (*p);
    auto noise = testsupport::makeNoise (2, block, 0.5f);

    render (*p, noise, block);
    EXPECT_GT (fakes[0][0]->samplesRun, 0);
    EXPECT_GT (fakes[1][0]->samplesRun, 0);
    EXPECT_EQ (fakes[2][0]->samplesRun, 0);

    chaintest::setRaw (*p, "input", 1.0f);
    for (int i = 0; i < 8; ++i) // 15 ms out, 15 ms in at 48 kHz
        render (*p, noise, block);

    const auto micRun = fakes[0][0]->samplesRun + fakes[1][0]->samplesRun;
    render (*p, noise, block);
    EXPECT_EQ (fakes[0][0]->samplesRun + fakes[1][0]->samplesRun, micRun);
    EXPECT_GT (fakes[2][0]->samplesRun, 0);
    EXPECT_EQ (p->chain.preampControls().morphRamp().getCurrentValue(), 0.0);
}

// Muting the drive fades the residual out over 5 ms of engine time, then the stage stops.
TEST (NeuralStage, MutingDriveFadesTheResidualOut)
{
    constexpr int block = 64;
    const auto input = testsupport::makeNoise (2, 1024, 0.9f);
    auto p = makeHybrid ({ { "driveMic", 100.0f } }, false, block);
    auto fakes = installFakes (*p);

    const auto full = expectedStage (input, 0, 0.0, -1.0);
    const auto drive = preamptest::driveMutedAt (block, input.getNumSamples());
    auto expected = input;
    for (int t = 0; t < input.getNumSamples(); ++t)
    {
        for (int c = 0; c < 2; ++c)
        {
            const double x = input.getSample (c, t);
            expected.setSample (c, t, (float) (x + ((double) full.getSample (c, t) - x) * drive[(size_t) t]));
        }
    }

    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += block)
    {
        if (start == block)
            p->muteFlags.driveMuted = true;
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, block);
        p->processBlock (view, midi);
    }

    auto reference = makeHybrid ({}, false, block);
    installFakes (*reference, false);
    EXPECT_EQ (testsupport::maxAbsDifference (output, render (*reference, expected, block)), 0.0);
    EXPECT_FALSE (p->chain.neuralStage().isActive());
    EXPECT_EQ (fakes[0][0]->samplesRun, block + 4 * block); // 240 samples of fade: five blocks in all
}

// With real engines (documents built in memory), Hybrid processing with morph, spread and the low-end cut
// allocates nothing, across the reconfiguration to another oversampling factor, and stays finite.
TEST (NeuralStage, HybridWithMorphAndSpreadNeverAllocates)
{
    klv2850::VantrelProcessor p;
    chaintest::setRaw (p, "mode", 1.0f);
    chaintest::setRaw (p, "driveMic", 70.0f);
    chaintest::setRaw (p, "analogExpansion", 80.0f);
    chaintest::setRaw (p, "impMorph", 35.0f);
    chaintest::setRaw (p, "lecfFreq", 2.0f);
    chaintest::setRaw (p, "oversample", 1.0f);
    p.impMorphVariable = true;

    for (size_t m = 0; m < 3; ++m)
    {
        for (size_t s = 0; s < 2; ++s)
        {
            testsupport::WaveNetDocumentBuilder document;
            document.fillRandom ((std::uint32_t) (11 + 2 * m + s), 0.25);
            auto engine = klv2850::createWaveNetEngine();
            ASSERT_TRUE (engine->loadModel (document.text()));
            p.chain.neuralStage().engines()[m][s] = std::move (engine);
        }
    }

    p.prepareToPlay (44100.0, 512);

    auto noise = testsupport::makeNoise (2, 2048, 0.6f);
    juce::MidiBuffer midi;
    auto run = [&]
    {
        testsupport::ScopedAllocationCounter counter;
        for (int length : { 512, 1, 300, 2048, 77 })
        {
            juce::AudioBuffer<float> view (noise.getArrayOfWritePointers(), 2, length);
            chaintest::setRaw (p, "impMorph", (float) (length % 100));
            chaintest::setRaw (p, "analogExpansion", length == 1 ? 0.0f : 80.0f);
            p.processBlock (view, midi);
        }
        return counter.count();
    };

    EXPECT_EQ (run(), 0u);
    chaintest::setRaw (p, "oversample", 2.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (run(), 0u) << "round " << i;

    EXPECT_TRUE (p.chain.neuralStage().isActive());
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < noise.getNumSamples(); ++t)
            ASSERT_TRUE (std::isfinite (noise.getSample (c, t)));
}
