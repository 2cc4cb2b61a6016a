/*
 * Builds the processors the chain benchmarks time. chainConfigs lists the settings;
 * makeChainProcessor writes each one as a plain-unit parameter value, prepares the processor, and
 * prepares it again if fillMissingModels had to fill any empty model slot. stepEqualiserAutomation
 * moves the full equaliser along a sine sweep between timed pieces, and chainNoise supplies the
 * input.
 */
#include "bench/ChainBenchSetup.h"

#include "tests/support/WaveNetDocuments.h"

#include <cmath>

namespace chainbench
{
namespace
{
/** Fills the table slots and engine slots that the embedded data left empty; true when any was. */
bool fillMissingModels (klv2850::VantrelProcessor& processor)
{
    bool filled = false;
    // Works on a copy of the shared table set, so the processor's own set changes only when the
    // filled copy is published at the end.
    auto luts = *processor.chain.waveshaperLuts;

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

            auto& engine = processor.chain.neuralEngines[model][side];
            if (engine == nullptr)
            {
                testsupport::WaveNetDocumentBuilder document;
                // Seeds run 7 + model * 2 + side, so the six slots get seeds 7 to 12 and each slot
                // always gets the same weights.
                document.fillRandom ((std::uint32_t) (7 + model * 2 + side), 0.3);
                document.metadata["norm_factor"] = 0.7943;
                engine = klv2850::createWaveNetEngine();
                engine->loadModel (document.text());
                filled = true;
            }
        }
    }

    // The copy replaces the shared set only when a slot was filled; otherwise the set from prepare
    // stays as it is.
    if (filled)
        processor.chain.waveshaperLuts = std::make_shared<const klv2850::WaveshaperLutSet> (std::move (luts));
    return filled;
}

void setRaw (klv2850::VantrelProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    // Values are given in the parameter's own units and converted to its 0..1 range before the
    // host is notified.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

const std::pair<const char*, float> fullEqualiserSettings[] = {
    { "hpfStep", 50.0f }, { "lpfStep", 12000.0f }, { "lfGain", 4.0f },
    { "lmfGain", -5.0f }, { "hmfGain", 3.0f },     { "hfGain", 6.0f },
};

/** The full equaliser with every setting moved by swing (-1..1): gains by up to 3 dB, corners by up to a third. */
void setFullEqualiser (klv2850::VantrelProcessor& p, float swing)
{
    // The empty suffix sets the first channel's parameters and "B" the second's.
    for (const char* suffix : { "", "B" })
        for (const auto& [name, value] : fullEqualiserSettings)
        {
            const bool corner = juce::String (name).endsWith ("Step");
            const auto id = juce::String (name) + suffix;
            // Corners scale and gains shift: at swing 1, 50 Hz becomes about 66.7 Hz and 4 dB
            // becomes 7 dB; at swing -1, 4 dB becomes 1 dB.
            setRaw (p, id.toRawUTF8(), corner ? value * (1.0f + swing / 3.0f) : value + 3.0f * swing);
        }
}
} // namespace

const std::vector<ChainConfig>& chainConfigs()
{
    static const std::vector<ChainConfig> configs = {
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
    return configs;
}

std::unique_ptr<klv2850::VantrelProcessor> makeChainProcessor (const ChainConfig& config, int blockSize)
{
    auto processor = std::make_unique<klv2850::VantrelProcessor>();
    auto& p = *processor;
    setRaw (p, "oversample", (float) config.oversample);
    setRaw (p, "mode", (float) config.mode);
    if (config.fullEqualiser)
    {
        setRaw (p, "stereoLink", 0.0f);
        setRaw (p, "eqVersion", 2.0f);
        setFullEqualiser (p, 0.0f);
    }
    setRaw (p, "driveMic", config.drive);
    setRaw (p, "analogExpansion", config.expansion);
    // A negative morph leaves impMorphVariable and impMorph untouched.
    if (config.morph >= 0.0f)
    {
        p.impMorphVariable = true;
        setRaw (p, "impMorph", config.morph);
    }
    p.prepareToPlay (config.rate, blockSize);

    // Engines and tables filled after the first prepare are only prepared by this second call.
    if (fillMissingModels (p))
        p.prepareToPlay (config.rate, blockSize); // prepares and tunes the engines just added

    return processor;
}

void stepEqualiserAutomation (klv2850::VantrelProcessor& processor, const ChainConfig& config, int step)
{
    if (! config.automated)
        return;

    // A one-second sweep, one step per 512 samples.
    const double phaseStep = juce::MathConstants<double>::twoPi * 512.0 / config.rate;
    // At 48 kHz each step advances 2π·512/48000, so the sine repeats every 93.75 steps, one second
    // of audio.
    setFullEqualiser (processor, (float) std::sin (phaseStep * step));
}

juce::AudioBuffer<float> chainNoise (int numSamples)
{
    juce::AudioBuffer<float> noise (2, numSamples);
    // The fixed seed makes every call return the same noise, in the range -0.25 to 0.25.
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
    return noise;
}
} // namespace chainbench
