// The 160/147 resampler pair alone, stereo, as the chain runs it at 44.1 kHz.
#include "dsp/resampler/RationalResampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
void resamplerPair (benchmark::State& state)
{
    const int block = (int) state.range (0);
    // Room for the upsampled block: 512 input samples give 512 * 160 / 147 = 557 in integer
    // division, plus 2, so 559.
    const int internalBlock = block * 160 / 147 + 2;
    klv2850::RationalResampler up, down;
    up.prepare (160, 147, 32, 90.0, 2, block, 0, 0);
    down.prepare (147, 160, 32, 90.0, 2, internalBlock, 112, 2);

    std::vector<float> in ((size_t) block), mid0 ((size_t) internalBlock), mid1 ((size_t) internalBlock),
        out0 ((size_t) block), out1 ((size_t) block);
    for (int i = 0; i < block; ++i)
        in[(size_t) i] = (float) std::sin (0.05 * i);

    // Both channels read the same sine, so the pair runs stereo on one input.
    const float* inputs[2] = { in.data(), in.data() };
    float* mid[2] = { mid0.data(), mid1.data() };
    const float* midIn[2] = { mid0.data(), mid1.data() };
    float* outputs[2] = { out0.data(), out1.data() };

    for (auto _ : state)
    {
        // The upsampler returns how many internal samples it wrote; that count, not internalBlock,
        // is what the downsampler consumes.
        const int m = up.processUp (inputs, block, mid);
        benchmark::DoNotOptimize (down.processDown (midIn, m, outputs, block));
    }

    // Each iteration is block / 44100 seconds of audio; as a rate this gives seconds of audio per
    // second of processing.
    state.counters["x_realtime"] = benchmark::Counter (block / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (resamplerPair)->Arg (64)->Arg (512)->Arg (2048);
