// The equaliser's two passes with every band and both filters active on both channels, at 48 kHz in blocks
// of 512, as multiples of real time (one line per voicing).

#include "dsp/eq/EQEngine.h"

#include <benchmark/benchmark.h>

namespace
{
void equaliserAllActive (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    klv2850::EQEngine eq;
    eq.prepare (sampleRate, blockSize, 2);
    eq.setEqVersion ((int) state.range (0));
    eq.setHpf (50, -1);
    eq.setLpf (16000, -1);
    eq.setLfBand (80, 4, false, 0);
    eq.setLfBand (100, -3, true, 1);
    eq.setLmfBand (400, -5, 1.5f, -1);
    eq.setHmfBand (3000, 6, 0.7f, -1);
    eq.setHfBand (10000, 3, false, -1);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (42);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    for (auto _ : state)
    {
        eq.processBands (buffer);
        eq.processFilters (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Seconds of audio per second of processing.
    state.counters["x_realtime"] =
        benchmark::Counter ((double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (equaliserAllActive)->ArgName ("voicing")->DenseRange (0, 3);
