/*
 * Names the resource behind each (model, side) slot, reads every slot's document into shared
 * weights, and fills empty engine slots with WaveNetCPU engines built from those weights.
 * createNeuralEngines takes a model set like the one readNeuralModels returns. Any document that
 * is missing or fails to parse, or any engine whose weights do not load, leaves its slot null.
 * Occupied slots are skipped, so repeated calls only fill the gaps.
 */
#include "dsp/neural/NeuralEngines.h"

#include "dsp/neural/WaveNetCPU.h"

namespace klv2850
{
const char* neuralModelResourceName (int model, int side) noexcept
{
    static constexpr const char* names[kNeuralModelCount][2] = {
        { "wavenet_mic_lo_small_l_json", "wavenet_mic_lo_small_r_json" },
        { "wavenet_mic_hi_small_l_json", "wavenet_mic_hi_small_r_json" },
        { "wavenet_line_small_l_json", "wavenet_line_small_r_json" },
    };
    // A model or side outside the table gives null instead of indexing past it.
    if (model < 0 || model >= kNeuralModelCount || side < 0 || side > 1)
        return nullptr;
    return names[model][side];
}

NeuralModelSet readNeuralModels (const ModelDocumentProvider& documentFor)
{
    NeuralModelSet models;
    // With no provider, every slot of the returned set stays null.
    if (! documentFor)
        return models;

    for (int model = 0; model < kNeuralModelCount; ++model)
        for (int side = 0; side < 2; ++side)
        {
            // Each slot gets fresh weights, kept only when its document parses, so a failed read
            // leaves that slot null.
            auto weights = std::make_shared<WaveNetWeights>();
            if (readWaveNetDocument (documentFor (neuralModelResourceName (model, side)), *weights))
                models[static_cast<std::size_t> (model)][static_cast<std::size_t> (side)] = std::move (weights);
        }
    return models;
}

void createNeuralEngines (NeuralEngineSlots& slots, const NeuralModelSet& models)
{
    for (std::size_t model = 0; model < slots.size(); ++model)
        for (std::size_t side = 0; side < 2; ++side)
        {
            auto& slot = slots[model][side];
            const auto& weights = models[model][side];
            // An occupied slot keeps its engine. A slot without weights stays empty until a later
            // call brings them.
            if (slot != nullptr || weights == nullptr)
                continue;

            auto engine = std::make_unique<WaveNetCPU>();
            // When loading fails, the engine is destroyed at scope end and the slot stays empty.
            if (engine->loadWeights (weights))
                slot = std::move (engine);
        }
}
} // namespace klv2850
