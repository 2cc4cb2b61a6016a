// The whole processing chain, one instance, stereo, block 512.
//
// "full_eq_automated" moves every band's gain and both filters' corners on both channels once per block, as a host
// plays automation lanes; the designs happen outside the timing (they are the message thread's work), so the line
// shows what following them costs the audio thread.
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
    bool automated = false;     ///< the full equaliser's gains and corners move every block
};

const ChainConfig chainConfigs[] = {
    { "48k_x1", 48000.0, 0, 0 },
    { "48k_x2", 48000.0, 1, 0 },
    { "48k_x4", 48000.0, 2, 0 },
    { "44k1_x1_resampled", 44100.0, 0, 0 },
    { "44k1_x2_resampled", 44100.0, 1, 0 },
    { "48k_x1_full_eq", 48000.0, 0, 0, true },
    { "48k_x1_full_eq_automated", 48000.0, 0, 0, true, 0.0f, 0.0f, -1.0f, true },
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
    auto luts = *processor.chain.waveshaperLuts();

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

            auto& engine = processor.chain.neuralStage().engines()[model][side];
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
        processor.chain.waveshaperLuts() = std::make_shared<const klv2850::WaveshaperLutSet> (std::move (luts));
    return filled;
}

void setRaw (klv2850::VantrelProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

const std::pair<const char*, float> fullEqualiserSettings[] = {
    { "hpfStep", 50.0f }, { "lpfStep", 12000.0f }, { "lfGain", 4.0f },
    { "lmfGain", -5.0f }, { "hmfGain", 3.0f },     { "hfGain", 6.0f },
};

/** The full equaliser with every setting moved by swing (-1..1): gains by up to 3 dB, corners by up to a third. */
void setFullEqualiser (klv2850::VantrelProcessor& p, float swing)
{
    for (const char* suffix : { "", "B" })
        for (const auto& [name, value] : fullEqualiserSettings)
        {
            const bool corner = juce::String (name).endsWith ("Step");
            const auto id = juce::String (name) + suffix;
            setRaw (p, id.toRawUTF8(), corner ? value * (1.0f + swing / 3.0f) : value + 3.0f * swing);
        }
}

void setFullEqualiser (klv2850::VantrelProcessor& p)
{
    setRaw (p, "stereoLink", 0.0f);
    setRaw (p, "eqVersion", 2.0f);
    setFullEqualiser (p, 0.0f);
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

    // A one-second sweep of the automated settings, a step per block.
    int block = 0;
    const double phaseStep = juce::MathConstants<double>::twoPi * blockSize / config.rate;

    for (auto _ : state)
    {
        if (config.automated)
        {
            state.PauseTiming();
            setFullEqualiser (processor, (float) std::sin (phaseStep * block++));
            state.ResumeTiming();
        }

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
