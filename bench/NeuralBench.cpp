// The neural preamplifier: one WaveNet engine (FiLM model of the embedded documents' size, fixed-seed
// random weights) running stereo, and its two kernels, once per kernel build this processor can run.
//
// x_realtime is seconds of host audio (48 kHz, block 512) processed per CPU second. FLOPS is the
// arithmetic actually done per second; FLOPS_needed is what real time at that engine rate requires.
// The wide builds run FiLM models in the channel-stream layout; their "_rows" variants run the same
// build in the row layout of filmLayerStep (identical output), so both show in one run.
// "WaveNetBlockRatio" runs the same stereo engine at host blocks of 32, 64 and 512 (per_sample_N: CPU per sample over
// that at 512), the engine's own share of the chain's ChainBlockRatio lines.
#include "bench/BlockRatio.h"
#include "dsp/neural/FilmStreams.h"
#include "dsp/neural/NeuralKernels.h"
#include "dsp/neural/WaveNetCPU.h"
#include "tests/support/WaveNetDocuments.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace klv2850;

constexpr double kHostRate = 48000.0;
constexpr int kHostBlock = 512;
constexpr int C = kFilmChannels;

// Operations per FiLM layer step (a multiply-add counts two): the 16 x 8 matrix, then per output the
// scale and offset (2), the rational tanh (6: square, two adds, two multiplies, divide) and the residual add.
constexpr double kFlopsPerLayerStep = 2.0 * kFilmRowWidth * C + C * (2 + 6 + 1);
// Per engine sample and channel: input projection, ten layers, output projection with scaling.
constexpr double kFlopsPerSample = 2.0 * C + 10 * kFlopsPerLayerStep + 2.0 * C + 3;

const KernelBuild allBuilds[] = { KernelBuild::reference, KernelBuild::baseline, KernelBuild::avx2,
                                  KernelBuild::avx512 };

std::vector<float> noise (std::size_t count, float amplitude, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    std::vector<float> v (count);
    for (auto& x : v)
        x = uniform (random);
    return v;
}

/** Selects the build and layout and loads a random model; false (and the benchmark skipped) when this processor
    cannot run the build or the model does not load. */
bool setUpEngine (benchmark::State& state, WaveNetCPU& engine, KernelBuild build, bool rowLayout)
{
    if (! engine.setKernelBuild (build))
    {
        state.SkipWithError ("kernel build not supported by this processor");
        return false;
    }
    engine.setChannelStreams (! rowLayout);

    const auto document = testsupport::WaveNetDocumentBuilder().fillRandom (2024, 0.25);
    if (! engine.loadModel (document.text()))
    {
        state.SkipWithError ("model did not load");
        return false;
    }
    return true;
}

void wavenetStereo (benchmark::State& state, KernelBuild build, int oversampling, bool rowLayout)
{
    WaveNetCPU engine;
    if (! setUpEngine (state, engine, build, rowLayout))
        return;

    // As the chain prepares its engines: the internal rate with four times its block, then the
    // engine rate and the matching dilation scale.
    const double engineRate = kHostRate * oversampling;
    const int engineBlock = kHostBlock * oversampling;
    engine.prepare (kHostRate, 4 * kHostBlock * oversampling);
    engine.setDilationScale (oversampling);
    engine.setSampleRate (engineRate);
    engine.reset();

    const auto left = noise (static_cast<std::size_t> (engineBlock), 0.3f, 1);
    const auto right = noise (static_cast<std::size_t> (engineBlock), 0.3f, 2);
    std::vector<float> outLeft (left.size()), outRight (right.size());

    for (auto _ : state)
    {
        engine.processStereo (left.data(), right.data(), outLeft.data(), outRight.data(), engineBlock);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }

    using Counter = benchmark::Counter;
    state.counters["x_realtime"] = Counter (kHostBlock / kHostRate, Counter::kIsIterationInvariantRate);
    state.counters["samples_per_s"] = Counter (engineBlock, Counter::kIsIterationInvariantRate);
    state.counters["FLOPS"] = Counter (kFlopsPerSample * 2 * engineBlock, Counter::kIsIterationInvariantRate);
    state.counters["FLOPS_needed"] = Counter (kFlopsPerSample * 2 * engineRate);
}

// Stereo as in wavenetStereo, one engine per block size of the ratio lines (bench/BlockRatio.h): the engine's own
// share of the chain's ChainBlockRatio.
void wavenetBlockRatio (benchmark::State& state, KernelBuild build, int oversampling)
{
    using namespace blockratio;
    std::array<WaveNetCPU, kSizes> engines;
    for (std::size_t i = 0; i < kSizes; ++i)
    {
        if (! setUpEngine (state, engines[i], build, false))
            return;
        engines[i].prepare (kHostRate, 4 * kBlockSizes[i] * oversampling);
        engines[i].setDilationScale (oversampling);
        engines[i].setSampleRate (kHostRate * oversampling);
        engines[i].reset();
    }

    const auto left = noise (static_cast<std::size_t> (kSegmentSamples * oversampling), 0.3f, 1);
    const auto right = noise (left.size(), 0.3f, 2);
    std::vector<float> outLeft (left.size()), outRight (right.size());

    measure (state, kSegmentSamples / kHostRate,
             [&] (std::size_t i)
             {
                 const auto block = static_cast<std::size_t> (kBlockSizes[i] * oversampling);
                 const auto start = std::chrono::steady_clock::now();
                 for (std::size_t done = 0; done < left.size(); done += block)
                     engines[i].processStereo (left.data() + done, right.data() + done, outLeft.data() + done,
                                               outRight.data() + done, (int) block);
                 benchmark::DoNotOptimize (outLeft.data());
                 return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
             });
}

// One stream as the chain runs it at a 192 kHz host rate without oversampling: dilation scale 4,
// 512-sample calls.
void wavenetMono192k (benchmark::State& state, KernelBuild build, bool rowLayout)
{
    constexpr double rate = 192000.0;
    WaveNetCPU engine;
    if (! setUpEngine (state, engine, build, rowLayout))
        return;

    engine.prepare (rate, 4 * kHostBlock);
    engine.setDilationScale (4);
    engine.reset();

    const auto input = noise (static_cast<std::size_t> (kHostBlock), 0.3f, 1);
    std::vector<float> output (input.size());

    for (auto _ : state)
    {
        engine.processMono (input.data(), output.data(), kHostBlock);
        benchmark::DoNotOptimize (output.data());
    }

    using Counter = benchmark::Counter;
    state.counters["x_realtime"] = Counter (kHostBlock / rate, Counter::kIsIterationInvariantRate);
    state.counters["FLOPS"] = Counter (kFlopsPerSample * kHostBlock, Counter::kIsIterationInvariantRate);
}

void filmLayerStepRun (benchmark::State& state, KernelBuild build)
{
    if (! canRunKernelBuild (build, detectCpuFeatures()))
    {
        state.SkipWithError ("kernel build not supported by this processor");
        return;
    }
    constexpr int n = 2048; // one forward pass at 192 kHz with a 512-sample host block
    const auto rows = noise (n * kFilmRowWidth, 1.0f, 3);
    const auto weights = noise (kFilmRowWidth * C, 0.3f, 4);
    const auto bias = noise (C, 0.1f, 5), gamma = noise (C, 1.0f, 6), beta = noise (C, 0.2f, 7);
    const auto hIn = noise (n * C, 1.0f, 8);
    std::vector<float> hOut (hIn.size());
    const auto step = getFilmLayerStep (build);

    for (auto _ : state)
    {
        step (n, rows.data(), weights.data(), bias.data(), gamma.data(), beta.data(), hIn.data(), hOut.data());
        benchmark::DoNotOptimize (hOut.data());
    }
    state.counters["FLOPS"] =
        benchmark::Counter (kFlopsPerLayerStep * n, benchmark::Counter::kIsIterationInvariantRate);
}

void sgemmRun (benchmark::State& state, KernelBuild build, int M, int N, int K)
{
    if (! canRunKernelBuild (build, detectCpuFeatures()))
    {
        state.SkipWithError ("kernel build not supported by this processor");
        return;
    }
    const auto A = noise (static_cast<std::size_t> (M * K), 1.0f, 9);
    const auto B = noise (static_cast<std::size_t> (K * N), 1.0f, 10);
    auto Cm = noise (static_cast<std::size_t> (M * N), 1.0e-3f, 11);
    const auto gemm = getSgemmKernel (build);

    for (auto _ : state)
    {
        gemm (M, N, K, 1.0f, A.data(), K, B.data(), N, 1.0f, Cm.data(), N); // accumulate, as the engine does
        benchmark::DoNotOptimize (Cm.data());
    }
    state.counters["FLOPS"] = benchmark::Counter (2.0 * M * N * K, benchmark::Counter::kIsIterationInvariantRate);
}

const bool registered = []
{
    for (const auto build : allBuilds)
    {
        const bool hasStreams = getFilmStreamRun (build) != nullptr;
        for (const bool rowLayout : { false, true })
        {
            if (rowLayout && ! hasStreams)
                continue;
            const std::string name = std::string (kernelBuildName (build)) + (rowLayout ? "_rows" : "");
            for (const int oversampling : { 1, 2, 4 })
                benchmark::RegisterBenchmark (
                    ("WaveNetStereo/" + name + "/48k_x" + std::to_string (oversampling)).c_str(), wavenetStereo, build,
                    oversampling, rowLayout);
            benchmark::RegisterBenchmark (("WaveNetMono/" + name + "/192k").c_str(), wavenetMono192k, build, rowLayout);
            if (! rowLayout)
                for (const int oversampling : { 1, 2, 4 })
                    benchmark::RegisterBenchmark (
                        ("WaveNetBlockRatio/" + name + "/48k_x" + std::to_string (oversampling)).c_str(),
                        wavenetBlockRatio, build, oversampling)
                        ->Iterations (blockratio::kSegments);
        }
    }
    for (const auto build : allBuilds)
    {
        const std::string name = kernelBuildName (build);
        benchmark::RegisterBenchmark (("FilmLayerStep/" + name + "/n2048").c_str(), filmLayerStepRun, build);
        // The plain model's layer product, and a square product that shows the kernel's ceiling.
        benchmark::RegisterBenchmark (("Sgemm/" + name + "/2048x16x16").c_str(), sgemmRun, build, 2048, 16, 16);
        benchmark::RegisterBenchmark (("Sgemm/" + name + "/256x256x256").c_str(), sgemmRun, build, 256, 256, 256);
    }
    return true;
}();
} // namespace
