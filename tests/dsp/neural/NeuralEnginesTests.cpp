/*
 * Checks how neural models are read and turned into engines. readNeuralModels asks a provider for
 * six named documents in a fixed order and leaves a null model where a document fails to load.
 * createNeuralEngines fills one engine slot per model and side, and a second call into the same
 * slots fills only the ones that are still empty and leaves existing engines in place. Engines
 * made from one model point at that model's weights.
 */
#include "dsp/neural/NeuralEngines.h"
#include "dsp/neural/WaveNetCPU.h"
#include "tests/support/WaveNetDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace klv2850;

TEST (NeuralEngines, FillsEmptySlotsInOrderAndRetriesOnlyTheOnesThatFailed)
{
    // The models are mic lo, mic hi and line, each left then right, indexed as
    // models[model][side], so the mic hi right document is entry [1][1].
    const std::vector<std::string> order = { "wavenet_mic_lo_small_l_json", "wavenet_mic_lo_small_r_json",
                                             "wavenet_mic_hi_small_l_json", "wavenet_mic_hi_small_r_json",
                                             "wavenet_line_small_l_json",   "wavenet_line_small_r_json" };
    const auto good = testsupport::WaveNetDocumentBuilder().text();
    std::vector<std::string> asked;
    bool micHighRightBroken = true;
    const ModelDocumentProvider provider = [&] (const char* name)
    {
        asked.emplace_back (name);
        // "{}" is returned only for the mic hi right document, and only while the flag is set; the
        // test expects it to yield a null model and an empty slot.
        return micHighRightBroken && asked.back() == "wavenet_mic_hi_small_r_json" ? std::string ("{}") : good;
    };

    const auto models = readNeuralModels (provider);
    EXPECT_EQ (asked, order);

    NeuralEngineSlots slots;
    createNeuralEngines (slots, models);
    for (int model = 0; model < kNeuralModelCount; ++model)
        for (int side = 0; side < 2; ++side)
        {
            EXPECT_EQ (models[model][side] == nullptr, model == 1 && side == 1) << model << "/" << side;
            EXPECT_EQ (slots[model][side] == nullptr, model == 1 && side == 1) << model << "/" << side;
        }

    // The address of an existing engine is kept, to show that the refill below keeps the engine
    // rather than rebuilding it.
    const auto* kept = slots[0][0].get();
    micHighRightBroken = false;
    // Once the broken document reads correctly, only slot [1][1] gets a new engine.
    createNeuralEngines (slots, readNeuralModels (provider));
    EXPECT_NE (slots[1][1], nullptr);
    EXPECT_EQ (slots[0][0].get(), kept);
}

// Engines made from one model share its weights instead of holding copies, and run it exactly as an engine
// that read the document itself.
TEST (NeuralEngines, EnginesShareTheWeightsTheyWereMadeFrom)
{
    const auto text = testsupport::WaveNetDocumentBuilder().fillRandom (5, 0.3).text();
    // Every name gets the same document.
    const auto models = readNeuralModels ([&] (const char*) { return text; });

    NeuralEngineSlots first, second;
    createNeuralEngines (first, models);
    createNeuralEngines (second, models);
    // dynamic_cast yields null if the slot holds another engine type, which the asserts rule out.
    auto* a = dynamic_cast<WaveNetCPU*> (first[2][0].get());
    auto* b = dynamic_cast<WaveNetCPU*> (second[2][0].get());
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    // Both engine sets point at the single weights object owned by the model.
    EXPECT_EQ (&a->weights(), models[2][0].get());
    EXPECT_EQ (&b->weights(), models[2][0].get());

    WaveNetCPU own;
    ASSERT_TRUE (own.loadModel (text));
    // 700 samples go in one call, which is more than the 256-sample block both engines are
    // prepared for; vector == then requires every output sample to match exactly.
    std::vector<float> in (700), expected (in.size()), actual (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.4f * std::sin (0.05f * (float) i);
    own.prepare (48000.0, 256);
    a->prepare (48000.0, 256);
    own.processMono (in.data(), expected.data(), (int) in.size());
    a->processMono (in.data(), actual.data(), (int) in.size());
    EXPECT_EQ (actual, expected);
}
