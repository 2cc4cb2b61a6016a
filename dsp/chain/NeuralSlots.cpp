#include "core/ModelDocumentSource.h"
#include "core/VantrelProcessor.h"
#include "dsp/chain/ChainMath.h"
#include "dsp/neural/NeuralEngines.h"
#include "dsp/neural/WaveNetWorkspace.h"

namespace klv2850
{
void VantrelProcessor::createNeuralEnginesIfMissing() { createNeuralEngines (neuralEngines, embeddedNeuralModels()); }

void VantrelProcessor::prepareNeuralEngines (int maximumBlock)
{
    // The engines run one after another on the audio thread, so one workspace serves them all; each keeps
    // its own histories, long enough for the largest dilation scale this rate can switch to. The neural stage
    // runs a right-side engine on the right channel alone (the spread), so those hold one channel's history.
    auto workspace = std::make_shared<WaveNetWorkspace>();
    const int largestScale = dilationScaleFor (kLargestOversampleChoice, hostRateMultiple);

    for (auto& model : neuralEngines)
        for (size_t side = 0; side < model.size(); ++side)
            if (auto& engine = model[side]; engine != nullptr)
            {
                WaveNetCapacity capacity;
                capacity.maximumBlock = maximumBlock;
                capacity.maxDilationScale = largestScale;
                capacity.channels = side == 0 ? 2 : 1;
                capacity.workspace = workspace;
                engine->prepareFor (internalSampleRate, capacity);
            }
}
} // namespace klv2850
