#include "core/ModelDocumentSource.h"
#include "core/VantrelProcessor.h"
#include "dsp/neural/WaveNetCPU.h"
#include "dsp/preamp/PreampModelDocuments.h"
#include "tests/support/ParameterSetters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

using namespace klv2850;

// The seven documents are read in their fixed order, each into its own slot; one that is missing or broken
// leaves its table empty (or the clipper's constants) without disturbing the others.
TEST (PreampModelDocuments, LoadsEachDocumentIntoItsSlotInOrder)
{
    std::map<std::string, std::string> documents;
    for (int model = 0; model < 3; ++model)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const double marker = 10 * model + channel + 1;
            documents[waveshaperResourceName (model, channel)] = nlohmann::json {
                { "format", "standard_static_waveshaper_1d" },
                { "x_axis", { -1.0, 1.0 } },
                { "residual", { 0.0, marker } }
            }.dump();
        }
    }
    documents["MicHiIn_R_lut_json"] = "{ broken";
    documents[clipperResourceName] =
        R"({"practical_mode":{"R":1,"N_pos":24,"N_neg":24},"accurate_mode":{"R":2.5119,"N_pos":24,"N_neg":24}})";

    std::vector<std::string> requested;
    WaveshaperLutSet luts;
    ClipperModel clipper;
    loadPreampModelDocuments (luts, clipper,
                              [&] (const char* name)
                              {
                                  requested.emplace_back (name);
                                  return documents[name];
                              });

    const std::vector<std::string> order { "MicLoIn_L_lut_json",   "MicLoIn_R_lut_json", "MicHiIn_L_lut_json",
                                           "MicHiIn_R_lut_json",   "LineIn_L_lut_json",  "LineIn_R_lut_json",
                                           "clipper_fit_asym_json" };
    EXPECT_EQ (requested, order);

    for (int model = 0; model < 3; ++model)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& table = luts[(size_t) model][(size_t) channel];
            if (model == 1 && channel == 1)
            {
                EXPECT_FALSE (table.isUsable());
                continue;
            }
            ASSERT_TRUE (table.isUsable()) << model << "/" << channel;
            EXPECT_EQ (table.residual.back(), 10 * model + channel + 1);
        }
    }

    EXPECT_EQ (clipper.kneePos, 24.0);
    EXPECT_DOUBLE_EQ (clipper.makeupPos, std::pow (2.0, 1.0 / 24.0));

    // Nothing to read: every table empty, the clipper's built-in constants.
    WaveshaperLutSet empty;
    ClipperModel builtIn;
    loadPreampModelDocuments (empty, builtIn, [] (const char*) { return std::string(); });
    EXPECT_FALSE (empty[0][0].isUsable());
    EXPECT_EQ (builtIn.kneePos, 8.0);
}

// A new processor holds the six embedded tables and the embedded clipper constants, and prepare fills
// every neural engine slot from the embedded models.
TEST (PreampModelDocuments, ProcessorLoadsTheEmbeddedModels)
{
    VantrelProcessor p;

    for (const auto& model : *p.chain.waveshaperLuts())
    {
        for (const auto& table : model)
        {
            ASSERT_TRUE (table.isUsable());
            EXPECT_EQ (table.xGrid.size(), 4097u);
            EXPECT_EQ (table.range, 1.0);
            EXPECT_EQ (interpolateLut (0.0, table), 0.0);
            EXPECT_LT (std::abs (interpolateLut (1.0, table)), 0.05);
        }
    }

    EXPECT_EQ (p.chain.clipperModel().practical.kneePos, 24.0);
    EXPECT_EQ (p.chain.clipperModel().accurate.limit, 2.5119);

    p.prepareToPlay (48000.0, 256);
    for (const auto& model : p.chain.neuralStage().engines())
        for (const auto& engine : model)
            EXPECT_NE (engine, nullptr);
}

// The process reads the embedded documents once: every instance holds the same tables and its engines run
// the same weights, while the clipper's mode stays each instance's own.
TEST (PreampModelDocuments, InstancesShareWhatTheProcessReadOnce)
{
    VantrelProcessor a, b;
    EXPECT_EQ (a.chain.waveshaperLuts().get(), b.chain.waveshaperLuts().get());
    EXPECT_EQ (a.chain.waveshaperLuts().get(), &embeddedPreampModels()->waveshaperLuts);

    a.prepareToPlay (48000.0, 256);
    b.prepareToPlay (44100.0, 512);
    for (size_t model = 0; model < 3; ++model)
        for (size_t side = 0; side < 2; ++side)
        {
            auto* engineA = dynamic_cast<WaveNetCPU*> (a.chain.neuralStage().engines()[model][side].get());
            auto* engineB = dynamic_cast<WaveNetCPU*> (b.chain.neuralStage().engines()[model][side].get());
            ASSERT_NE (engineA, nullptr);
            ASSERT_NE (engineB, nullptr);
            EXPECT_NE (engineA, engineB);
            EXPECT_EQ (&engineA->weights(), &engineB->weights());
            EXPECT_EQ (&engineA->weights(), embeddedNeuralModels()[model][side].get());
        }

    testsupport::setRaw (b, "clipper", 2.0f);
    b.prepareToPlay (44100.0, 512);
    EXPECT_EQ (b.chain.clipperModel().mode, 1);
    EXPECT_EQ (a.chain.clipperModel().mode, 0);
    EXPECT_EQ (a.chain.clipperModel().limit, 1.0);
}
