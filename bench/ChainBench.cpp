// The whole processing chain, one instance, stereo, block 512.
#include "core/VantrelProcessor.h"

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
};

const ChainConfig chainConfigs[] = {
    { "48k_x1", 48000.0, 0, 0 },
    { "48k_x2", 48000.0, 1, 0 },
    { "48k_x4", 48000.0, 2, 0 },
    { "44k1_x1_resampled", 44100.0, 0, 0 },
    { "44k1_x2_resampled", 44100.0, 1, 0 },
    { "48k_x1_full_eq", 48000.0, 0, 0, true },
};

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
    processor.prepareToPlay (config.rate, blockSize);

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
