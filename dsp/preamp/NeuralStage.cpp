// The Hybrid mode's preamplifier at the engine rate: the neural models' residual added to the dry signal, with
// the impedance morph between the two mic models and the right channel's spread toward the right-side model.
#include "dsp/preamp/NeuralStage.h"

#include "dsp/preamp/NeuralEngineCalls.h"
#include "dsp/preamp/NeuralInputLimit.h"
#include "dsp/preamp/WaveshaperLut.h"

#include <algorithm>

namespace klv2850
{
namespace
{
enum NeuralScratch
{
    modelALeft = 0,
    modelARight = 1,
    rightEngineOut = 2,
    modelBLeft = 3,
    modelBRight = 4,
    modelBRightEngineOut = 5
};
} // namespace

void NeuralStage::process (juce::dsp::AudioBlock<float>& block, int numSamples, const PreampChunk& chunk,
                           PreampControls& controls) noexcept
{
    if (chunk.mode != 1 || ! controls.stageActs (chunk))
    {
        rest();
        return;
    }

    const int n = std::min (numSamples, controls.capacity());
    const int k = std::min ({ chunk.numChannels, (int) block.getNumChannels(), 2 });

    if (n <= 0 || k <= 0)
        return;

    const bool morph = chunk.morphActive;
    const int model = std::clamp (chunk.modelIndex, 0, numPreampModels - 1);
    const bool spreadOn = chunk.spread > 1e-4 && controls.spreadAudible();
    const bool rightEnginesRun = k == 2 && spreadOn && (morph || engineAt (model, 0) != nullptr);
    startIdleEngines (morph, model, rightEnginesRun, controls.morphRamp().getCurrentValue());

    float* channels[2] = { block.getChannelPointer (0), k == 2 ? block.getChannelPointer (1) : nullptr };
    const std::array<const float*, 2> dry { channels[0], channels[1] };

    // Without its engine a model leaves the signal as it is (a stereo block still runs the inputs' filters).
    if (! morph && engineAt (model, 0) == nullptr)
    {
        if (k == 2)
            filterInputs (dry, k, n, chunk, controls);
        return;
    }

    if (morph)
        controls.advance (n, chunk, true, true);

    const auto in = filterInputs (dry, k, n, chunk, controls);
    const auto wet =
        morph ? runMorphModels (in, k, n, spreadOn, controls) : runModel (model, in, k, n, spreadOn, chunk, controls);

    for (int c = 0; c < k; ++c)
        addNeuralResidual (channels[c], in[(size_t) c], wet[(size_t) c], controls.driveAmounts(), n);
}

std::array<NeuralWet, 2> NeuralStage::runMorphModels (const std::array<const float*, 2>& in, int k, int n,
                                                      bool spreadOn, const PreampControls& controls) noexcept
{
    NeuralEngineCalls calls;
    for (const int m : { micLowImpedanceModel, micHighImpedanceModel })
    {
        const bool modelA = m == micLowImpedanceModel;
        float* outL = scratch (modelA ? modelALeft : modelBLeft);
        float* outR = scratch (modelA ? modelARight : modelBRight);

        if (auto* engine = engineAt (m, 0))
        {
            if (k == 2)
                calls.add (engine, in[0], in[1], outL, outR);
            else
                calls.add (engine, in[0], outL);
        }
        else
        {
            std::copy (in[0], in[0] + n, outL);
            if (k == 2)
                std::copy (in[1], in[1] + n, outR);
        }

        if (auto* rightEngine = engineAt (m, 1); k == 2 && rightEngine != nullptr && spreadOn)
            calls.add (rightEngine, in[1], scratch (modelA ? rightEngineOut : modelBRightEngineOut));
    }
    calls.run (n);

    for (const int m : { micLowImpedanceModel, micHighImpedanceModel })
    {
        if (k != 2 || engineAt (m, 1) == nullptr || ! spreadOn)
            continue;

        const bool modelA = m == micLowImpedanceModel;
        blendToward (scratch (modelA ? modelARight : modelBRight),
                     scratch (modelA ? rightEngineOut : modelBRightEngineOut), controls.spreadAmounts(), n);
    }

    const double* morph = controls.morphAmounts();
    return { NeuralWet { scratch (modelALeft), scratch (modelBLeft), morph },
             NeuralWet { scratch (modelARight), scratch (modelBRight), morph } };
}

std::array<NeuralWet, 2> NeuralStage::runModel (int model, const std::array<const float*, 2>& in, int k, int n,
                                                bool spreadOn, const PreampChunk& chunk,
                                                PreampControls& controls) noexcept
{
    float* outL = scratch (modelALeft);
    float* outR = scratch (modelARight);
    auto* rightEngine = engineAt (model, 1);
    const bool spreads = k == 2 && rightEngine != nullptr && spreadOn;

    NeuralEngineCalls calls;
    if (k == 2)
        calls.add (engineAt (model, 0), in[0], in[1], outL, outR);
    else
        calls.add (engineAt (model, 0), in[0], outL);
    if (spreads)
        calls.add (rightEngine, in[1], scratch (rightEngineOut));
    calls.run (n);

    controls.advance (n, chunk, spreads, false);

    if (spreads)
        return { NeuralWet { outL }, NeuralWet { outR, scratch (rightEngineOut), controls.spreadAmounts() } };

    return { NeuralWet { outL }, NeuralWet { outR } };
}

std::array<const float*, 2> NeuralStage::filterInputs (const std::array<const float*, 2>& channels, int k, int n,
                                                       const PreampChunk& chunk, PreampControls& controls) noexcept
{
    // The engines see the signal within the limit of what they are handed, low-end cut; the dry part of the sum
    // stays as it came. The limit comes first, so the filter never spreads a huge sample into a long tail.
    std::array<const float*, 2> result = channels;

    for (int c = 0; c < k; ++c)
    {
        float* destination = inputs[(size_t) c].data();
        const float* source = limitNeuralInput (channels[(size_t) c], destination, n);

        if (chunk.lecfActive)
        {
            auto& filter = controls.lecf (c);

            for (int t = 0; t < n; ++t)
                destination[t] = (float) filter.process (source[t]);

            source = limitNeuralInput (destination, destination, n);
        }

        result[(size_t) c] = source;
    }

    return result;
}

void NeuralStage::startIdleEngines (bool morph, int model, bool rightEnginesRun, double morphNow) noexcept
{
    const auto resetPair = [this] (int m)
    {
        resetEngine (m, 0);
        resetEngine (m, 1);
    };

    // An engine about to run after a pause starts from a cleared history, never from what it held
    // when it last ran.
    const bool wasActive = stageActive;

    if (! wasActive)
    {
        if (morph)
        {
            resetPair (micLowImpedanceModel);
            resetPair (micHighImpedanceModel);
        }
        else
        {
            resetPair (model);
        }
    }

    if (morph)
    {
        // Only one mic model ran before the morph started; the other one has been idle.
        if (! morphWasActive && wasActive)
            resetPair (morphNow < 0.5 ? micHighImpedanceModel : micLowImpedanceModel);

        morphWasActive = true;
    }
    else
    {
        morphWasActive = false;
    }

    stageActive = true;

    // The right-side engines only run while spread is on: after a pause in spread they restart cleared
    // (a start of the stage has just cleared them above).
    if (rightEnginesRun && ! spreadEnginesWereActive && wasActive)
    {
        if (morph)
        {
            resetEngine (micLowImpedanceModel, 1);
            resetEngine (micHighImpedanceModel, 1);
        }
        else
        {
            resetEngine (model, 1);
        }
    }

    spreadEnginesWereActive = rightEnginesRun;
}

void NeuralStage::resetEngine (int model, int side) noexcept
{
    if (auto* engine = engineAt (model, side))
        engine->reset();
}
} // namespace klv2850
