// Preparing the neural stage: its engines, their shared workspace and histories, and its buffers.
#include "dsp/neural/HistoryArena.h"
#include "dsp/neural/WaveNetWorkspace.h"
#include "dsp/preamp/NeuralStage.h"

namespace klv2850
{
void NeuralStage::createEnginesIfMissing (const NeuralModelSet& models) { createNeuralEngines (slots, models); }

void NeuralStage::prepare (int maximumBlock, double internalRate, int largestScale)
{
    const size_t elements = (size_t) (maximumBlock + 16);
    for (auto& buffer : inputs)
        buffer.assign (elements, 0.0f);
    for (auto& buffer : outputs)
        buffer.assign (elements, 0.0f);

    // The engines run one after another on the audio thread, so one workspace serves them all; each keeps
    // its own histories, long enough for the largest dilation scale this rate can switch to, in one block
    // the instance maps at once. The stage runs a right-side engine on the right channel alone (the
    // spread), so those hold one channel's history.
    WaveNetCapacity capacities[kNeuralModelCount][2];
    std::size_t historyFloats = 0;
    const auto workspace = std::make_shared<WaveNetWorkspace>();

    for (size_t model = 0; model < slots.size(); ++model)
        for (size_t side = 0; side < 2; ++side)
            if (const auto& engine = slots[model][side]; engine != nullptr)
            {
                auto& capacity = capacities[model][side];
                capacity.maximumBlock = maximumBlock;
                capacity.maxDilationScale = largestScale;
                capacity.channels = side == 0 ? 2 : 1;
                capacity.workspace = workspace;
                historyFloats += engine->historyFloatsFor (capacity);
            }

    const auto histories = historyFloats > 0 ? std::make_shared<HistoryArena> (historyFloats) : nullptr;

    for (size_t model = 0; model < slots.size(); ++model)
        for (size_t side = 0; side < 2; ++side)
            if (const auto& engine = slots[model][side]; engine != nullptr)
            {
                auto& capacity = capacities[model][side];
                capacity.histories = histories;
                engine->prepareFor (internalRate, capacity);
            }
}

void NeuralStage::retune (int dilationScale, double engineRate) noexcept
{
    for (auto& model : slots)
        for (auto& engine : model)
            if (engine != nullptr)
            {
                engine->setDilationScale (dilationScale);
                engine->setSampleRate (engineRate);
            }

    morphWasActive = false;
    reset();
}

void NeuralStage::reset() noexcept
{
    for (auto& model : slots)
        for (auto& engine : model)
            if (engine != nullptr)
                engine->reset();
}
} // namespace klv2850
