#include "dsp/neural/NeuralEngines.h"
#include "support/WaveNetDocuments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace klv2850;

TEST (NeuralEngines, FillsEmptySlotsInOrderAndRetriesOnlyTheOnesThatFailed)
{
    const std::vector<std::string> order = { "wavenet_mic_lo_small_l_json", "wavenet_mic_lo_small_r_json",
                                             "wavenet_mic_hi_small_l_json", "wavenet_mic_hi_small_r_json",
                                             "wavenet_line_small_l_json",   "wavenet_line_small_r_json" };
    const auto good = testsupport::WaveNetDocumentBuilder().text();
    std::vector<std::string> asked;
    bool micHighRightBroken = true;
    const ModelDocumentProvider provider = [&] (const char* name)
    {
        asked.emplace_back (name);
        return micHighRightBroken && asked.back() == "wavenet_mic_hi_small_r_json" ? std::string ("{}") : good;
    };

    NeuralEngineSlots slots;
    createNeuralEngines (slots, provider);
    EXPECT_EQ (asked, order);
    for (int model = 0; model < kNeuralModelCount; ++model)
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ (slots[model][side] == nullptr, model == 1 && side == 1) << model << "/" << side;

    const auto* kept = slots[0][0].get();
    asked.clear();
    micHighRightBroken = false;
    createNeuralEngines (slots, provider);
    EXPECT_EQ (asked, std::vector<std::string> { "wavenet_mic_hi_small_r_json" });
    EXPECT_NE (slots[1][1], nullptr);
    EXPECT_EQ (slots[0][0].get(), kept);
}
