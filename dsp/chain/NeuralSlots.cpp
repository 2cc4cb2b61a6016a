#include "dsp/chain/ChainMath.h"
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/neural/HistoryArena.h"
#include "dsp/neural/NeuralEngines.h"
#include "dsp/neural/WaveNetWorkspace.h"

namespace klv2850
{
void ChannelStripChain::createNeuralEnginesIfMissing() { createNeuralEngines (neuralEngines, neuralModelSource()); }

void ChannelStripChain::prepareNeuralEngines (int maximumBlock)
{
    // The engines run one after another on the audio thread, so one workspace serves them all; each keeps
    // its own histories, long enough for the largest dilation scale this rate can switch to, in one block
    // the instance maps at once. The neural stage runs a right-side engine on the right channel alone (the
    // spread), so those hold one channel's history.
    WaveNetCapacity capacities[kNeuralModelCount][2];
    std::size_t historyFloats = 0;
    const int largestScale = dilationScaleFor (kLargestOversampleChoice, hostRateMultiple);
    const auto workspace = std::make_shared<WaveNetWorkspace>();

    for (size_t model = 0; model < neuralEngines.size(); ++model)
        for (size_t side = 0; side < 2; ++side)
            if (const auto& engine = neuralEngines[model][side]; engine != nullptr)
            {
                auto& capacity = capacities[model][side];
                capacity.maximumBlock = maximumBlock;
                capacity.maxDilationScale = largestScale;
                capacity.channels = side == 0 ? 2 : 1;
                capacity.workspace = workspace;
                historyFloats += engine->historyFloatsFor (capacity);
            }

    const auto histories = historyFloats > 0 ? std::make_shared<HistoryArena> (historyFloats) : nullptr;

    for (size_t model = 0; model < neuralEngines.size(); ++model)
        for (size_t side = 0; side < 2; ++side)
            if (const auto& engine = neuralEngines[model][side]; engine != nullptr)
            {
                auto& capacity = capacities[model][side];
                capacity.histories = histories;
                engine->prepareFor (internalSampleRate, capacity);
            }
}
} // namespace klv2850
