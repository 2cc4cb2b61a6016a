// The whole processing chain, one instance, stereo, block 512.
//
// The preamplifier configurations run the embedded models when the module has them; a model slot that is
// still empty after prepare is filled with one of the same size (fixed-seed random weights, or a smooth
// residual curve on the embedded tables' grid), so the cost measured is the same either way.
#include "core/VantrelProcessor.h"
#include "tests/support/WaveNetDocuments.h"

#include <benchmark/benchmark.h>

namespace
{
struct ChainConfig
{
    const char* name;
    double rate;
    int oversample;
    int mode;
    bool fullEqualiser = false; ///< every band and both filters on, channels set separately
    float drive = 0.0f;         ///< "driveMic", %
    float expansion = 0.0f;     ///< "analogExpansion", %
    float morph = -1.0f;        ///< "impMorph", %, with the impedance morph switched on; < 0: morph off
};

const ChainConfig chainConfigs[] = {
    { "48k_x1", 48000.0, 0, 0 },
    { "48k_x2", 48000.0, 1, 0 },
    { "48k_x4", 48000.0, 2, 0 },
    { "44k1_x1_resampled", 44100.0, 0, 0 },
    { "44k1_x2_resampled", 44100.0, 1, 0 },
    { "48k_x1_full_eq", 48000.0, 0, 0, true },
    { "Standard_drive_48k_x1", 48000.0, 0, 0, false, 60.0f },
    { "Standard_drive_48k_x2", 48000.0, 1, 0, false, 60.0f },
    { "Standard_drive_48k_x4", 48000.0, 2, 0, false, 60.0f },
    { "Hybrid_single_48k_x1", 48000.0, 0, 1, false, 60.0f },
    { "Hybrid_single_48k_x2", 48000.0, 1, 1, false, 60.0f },
    { "Hybrid_single_48k_x4", 48000.0, 2, 1, false, 60.0f },
    { "Hybrid_morph_spread_48k_x1", 48000.0, 0, 1, false, 60.0f, 60.0f, 40.0f },
    { "Hybrid_morph_spread_48k_x2", 48000.0, 1, 1, false, 60.0f, 60.0f, 40.0f },
    { "Hybrid_morph_spread_48k_x4", 48000.0, 2, 1, false, 60.0f, 60.0f, 40.0f },
};

/** Fills the table slots and engine slots that the embedded data left empty; true when any was. */
bool fillMissingModels (klv2850::VantrelProcessor& processor)
{
    bool filled = false;
    auto luts = *processor.waveshaperLuts;

    for (size_t model = 0; model < 3; ++model)
    {
        for (size_t side = 0; side < 2; ++side)
        {
            auto& table = luts[model][side];
            if (! table.isUsable())
            {
                table = {};
                for (int i = 0; i <= 4096; ++i)
                {
                    const double x = -1.0 + i / 2048.0;
                    table.xGrid.push_back (x);
                    table.residual.push_back (0.02 * x * x - 0.01 * x * x * x);
                }
                table.range = 1.0;
                filled = true;
            }

            auto& engine = processor.neuralEngines[model][side];
            if (engine == nullptr)
            {
                testsupport::WaveNetDocumentBuilder document;
                document.fillRandom ((std::uint32_t) (7 + model * 2 + side), 0.3);
                document.metadata["norm_factor"] = 0.7943;
                engine = klv2850::createWaveNetEngine();
                engine->loadModel (document.text());
                filled = true;
            }
        }
    }

    if (filled)
        processor.waveshaperLuts = std::make_shared<const klv2850::WaveshaperLutSet> (std::move (luts));
    return filled;
}

/** Every band boosted or cut and both filters in, each channel with its own settings. */
void setFullEqualiser (klv2850::VantrelProcessor& p);

void setRaw (klv2850::VantrelProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void setFullEqualiser (klv2850::VantrelProcessor& p)
{
    setRaw (p, "stereoLink", 0.0f);
    setRaw (p, "eqVersion", 2.0f);
    for (const char* suffix : { "", "B" })
    {
        const auto id = [suffix] (const char* base) { return juce::String (base) + suffix; };
        for (const auto& [name, value] : { std::pair { "hpfStep", 50.0f },
                                           { "lpfStep", 12000.0f },
                                           { "lfGain", 4.0f },
                                           { "lmfGain", -5.0f },
                                           { "hmfGain", 3.0f },
                                           { "hfGain", 6.0f } })
            setRaw (p, id (name).toRawUTF8(), value);
    }
}

void processChain (benchmark::State& state, const ChainConfig& config)
{
    constexpr int blockSize = 512;
    klv2850::VantrelProcessor processor;
    setRaw (processor, "oversample", (float) config.oversample);
    setRaw (processor, "mode", (float) config.mode);
    if (config.fullEqualiser)
        setFullEqualiser (processor);
    setRaw (processor, "driveMic", config.drive);
    setRaw (processor, "analogExpansion", config.expansion);
    if (config.morph >= 0.0f)
    {
        processor.impMorphVariable = true;
        setRaw (processor, "impMorph", config.morph);
    }
    processor.prepareToPlay (config.rate, blockSize);

    if (fillMissingModels (processor))
        processor.prepareToPlay (config.rate, blockSize); // prepares and tunes the engines just added

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["x_realtime"] =
        benchmark::Counter (blockSize / config.rate, benchmark::Counter::kIsIterationInvariantRate);
}

const bool registered = []
{
    for (const auto& config : chainConfigs)
        benchmark::RegisterBenchmark ((std::string ("Chain/") + config.name).c_str(), processChain, config);
    return true;
}();
} // namespace
