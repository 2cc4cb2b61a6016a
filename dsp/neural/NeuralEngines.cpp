#include "dsp/neural/NeuralEngines.h"

namespace klv2850
{
const char* neuralModelResourceName (int model, int side) noexcept
{
    static constexpr const char* names[kNeuralModelCount][2] = {
        { "wavenet_mic_lo_small_l_json", "wavenet_mic_lo_small_r_json" },
        { "wavenet_mic_hi_small_l_json", "wavenet_mic_hi_small_r_json" },
        { "wavenet_line_small_l_json", "wavenet_line_small_r_json" },
    };
    if (model < 0 || model >= kNeuralModelCount || side < 0 || side > 1)
        return nullptr;
    return names[model][side];
}

void createNeuralEngines (NeuralEngineSlots& slots, const ModelDocumentProvider& documentFor)
{
    for (int model = 0; model < kNeuralModelCount; ++model)
        for (int side = 0; side < 2; ++side)
        {
            auto& slot = slots[static_cast<std::size_t> (model)][static_cast<std::size_t> (side)];
            if (slot != nullptr)
                continue;

            auto engine = createWaveNetEngine();
            if (documentFor && engine->loadModel (documentFor (neuralModelResourceName (model, side))))
                slot = std::move (engine);
        }
}
} // namespace klv2850
