#pragma once

#include "dsp/neural/NeuralEngines.h"
#include "dsp/preamp/NeuralResidualMix.h"
#include "dsp/preamp/PreampControls.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace klv2850
{
/** The Hybrid mode's preamplifier: the neural models' residual added to the dry signal times the drive, with
    the impedance morph between the two mic models and the right channel's spread toward the right-side
    model. Engines that were idle start from cleared histories. */
class NeuralStage
{
public:
    /** Fills every empty slot with an engine running its model from models. Message thread (prepare). */
    void createEnginesIfMissing (const NeuralModelSet& models);
    /** Sizes the stage for blocks of up to maximumBlock samples and prepares every engine for them at
        internalRate, with histories long enough for dilation scales up to largestScale. Prepare. */
    void prepare (int maximumBlock, double internalRate, int largestScale);
    /** Sets every engine's dilation scale and rate, clears their histories and forgets the morph's last
        state. Audio thread at a silent point, or prepare. */
    void retune (int dilationScale, double engineRate) noexcept;
    /** Clears every engine's history. */
    void reset() noexcept;

    /** Adds the models' residual to the first numSamples of block while the chunk is in Hybrid mode; notes
        the stage idle otherwise. Audio thread. */
    void process (juce::dsp::AudioBlock<float>& block, int numSamples, const PreampChunk& chunk,
                  PreampControls& controls) noexcept;

    /** Notes the stage idle, as process does for a chunk it does not run in. Audio thread. */
    void rest() noexcept { stageActive = morphWasActive = spreadEnginesWereActive = false; }

    /** [model 0 mic low impedance, 1 mic high impedance, 2 line][left, right]; empty = no engine. */
    NeuralEngineSlots& engines() noexcept { return slots; }
    /** The stage ran in the last block. */
    bool isActive() const noexcept { return stageActive; }

private:
    WaveNetEngine* engineAt (int model, int side) const noexcept { return slots[(size_t) model][(size_t) side].get(); }
    void resetEngine (int model, int side) noexcept;
    /** Clears the engines about to run after a pause, and notes which ones run. */
    void startIdleEngines (bool morph, int model, bool rightEnginesRun, double morphNow) noexcept;
    /** The engines' inputs: the channels within the limit of what they are handed, low-end cut. */
    std::array<const float*, 2> filterInputs (const std::array<const float*, 2>& channels, int k, int n,
                                              const PreampChunk& chunk, PreampControls& controls) noexcept;
    /** Runs the two mic models (and their right-side engines for the spread); each channel's wet signal
        blends their outputs by the morph. */
    std::array<NeuralWet, 2> runMorphModels (const std::array<const float*, 2>& in, int k, int n, bool spreadOn,
                                             const PreampControls& controls) noexcept;
    /** Runs one model (and its right-side engine for the spread, stepping the spread ramp then). */
    std::array<NeuralWet, 2> runModel (int model, const std::array<const float*, 2>& in, int k, int n, bool spreadOn,
                                       const PreampChunk& chunk, PreampControls& controls) noexcept;
    float* scratch (int index) noexcept { return outputs[(size_t) index].data(); }

    NeuralEngineSlots slots;
    std::array<std::vector<float>, 2> inputs;
    std::array<std::vector<float>, 6> outputs;

    bool stageActive = false;
    bool morphWasActive = false;
    /** The right-side engines ran in the previous block (they only run while spread is on). */
    bool spreadEnginesWereActive = false;
};
} // namespace klv2850
