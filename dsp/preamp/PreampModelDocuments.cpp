#include "dsp/preamp/PreampModelDocuments.h"

namespace klv2850
{
const char* waveshaperResourceName (int model, int channel) noexcept
{
    static constexpr const char* names[numPreampModels][2] = {
        { "MicLoIn_L_lut_json", "MicLoIn_R_lut_json" },
        { "MicHiIn_L_lut_json", "MicHiIn_R_lut_json" },
        { "LineIn_L_lut_json", "LineIn_R_lut_json" },
    };

    if (model < 0 || model >= numPreampModels || channel < 0 || channel > 1)
        return nullptr;

    return names[model][channel];
}

void loadPreampModelDocuments (WaveshaperLutSet& luts, ClipperModel& clipper,
                               const std::function<std::string (const char* resourceName)>& documentFor)
{
    if (! documentFor)
        return;

    // A failed load is not an error here: its table stays empty and the stage treats the model as missing.
    for (int model = 0; model < numPreampModels; ++model)
        for (int channel = 0; channel < 2; ++channel)
            loadWaveshaperLut (luts, documentFor (waveshaperResourceName (model, channel)), model, channel);

    loadClipperModel (clipper, documentFor (clipperResourceName));
}
} // namespace klv2850
