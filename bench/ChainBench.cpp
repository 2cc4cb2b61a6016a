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
};

const ChainConfig chainConfigs[] = {
    { "48k_x1", 48000.0, 0, 0 },
    { "48k_x2", 48000.0, 1, 0 },
    { "48k_x4", 48000.0, 2, 0 },
    { "44k1_x1_resampled", 44100.0, 0, 0 },
    { "44k1_x2_resampled", 44100.0, 1, 0 },
};

void setRaw (klv2850::VantrelProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void processChain (benchmark::State& state, const ChainConfig& config)
{
    constexpr int blockSize = 512;
    klv2850::VantrelProcessor processor;
    setRaw (processor, "oversample", (float) config.oversample);
    setRaw (processor, "mode", (float) config.mode);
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
