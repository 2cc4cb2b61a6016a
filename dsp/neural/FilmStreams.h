#pragma once

// The FiLM network in the channel-stream layout: every layer input is stored channel by channel, one row
// of floats over time per channel, so a vector holds consecutive steps of one channel. A layer then
// needs one multiply-add per input and output per vector of steps (instead of per step), and one
// divide per output channel and vector of steps in its tanh. The arithmetic per step is exactly that of
// the wide builds' filmLayerStep, in the same order, so the two layouts give identical output.
//
// Built for the wide instruction sets only (NeuralKernels_avx2.cpp, _avx512.cpp); this header declares.

#include "dsp/neural/NeuralKernels.h"

#include <cstddef>

namespace klv2850
{
/** Layers of the FiLM network. */
constexpr int kFilmLayers = 10;

/** Steps past the end of a run that the stream kernels may read and write in every row (whole vectors):
    rows must stay addressable that far; the values computed there are of no use. */
constexpr int kFilmStreamOverrun = 32;

/** One FiLM layer over n steps in the stream layout. Channel c's present input of step t is
    input[c * inputStride + t], its delayed input input[c * inputStride + t - delay]; the output
    (present input plus the activation) goes to output[c * outputStride + t]. weights, bias, gamma and
    beta are as for filmLayerStep. Reads and writes up to kFilmStreamOverrun steps past n. */
using FilmStreamStepFunction = void (*) (int n, const float* input, std::ptrdiff_t inputStride, int delay,
                                         const float* weights, const float* bias, const float* gamma, const float* beta,
                                         float* output, std::ptrdiff_t outputStride);

/** A run of steps through the whole FiLM network in the stream layout: the input projection into
    layer 0's rows, the ten layers (each writing into the next layer's rows; the last into `streams[10]`),
    and the output projection, each along time with the scalar engine's rounding. */
struct FilmStreamRun
{
    int n = 0;                 ///< steps
    const float* in = nullptr; ///< raw input, n samples
    float* out = nullptr;      ///< engine output, n samples (may equal in)

    float invNorm = 1.0f, normFactor = 1.0f, outputGain = 1.0f;
    float outputBias = 0.0f, silentOutput = 0.0f;
    const float* inputWeight = nullptr;  ///< 8
    const float* inputBias = nullptr;    ///< 8
    const float* outputWeight = nullptr; ///< 8

    const float* convWeight[kFilmLayers] {}; ///< 16 x 8 each, as for filmLayerStep
    const float* convBias[kFilmLayers] {};   ///< 8 each
    const float* gamma[kFilmLayers] {};      ///< 8 each
    const float* beta[kFilmLayers] {};       ///< 8 each
    int delays[kFilmLayers] {};

    /** Layer l's input rows at the run's first step (channel 0; channel c is strides[l] further on);
        streams[10] takes the last layer's output. Every row must hold delays[l] steps of history
        before the run and kFilmStreamOverrun steps after it. */
    float* streams[kFilmLayers + 1] {};
    std::ptrdiff_t strides[kFilmLayers + 1] {};
};

using FilmStreamRunFunction = void (*) (const FilmStreamRun& run);

/** The stream kernels of a build, or nullptr for builds without them (the scalar reference and the baseline). */
FilmStreamStepFunction getFilmStreamStep (KernelBuild build) noexcept;
FilmStreamRunFunction getFilmStreamRun (KernelBuild build) noexcept;

namespace kernels
{
void filmStreamStepAvx2 (int, const float*, std::ptrdiff_t, int, const float*, const float*, const float*, const float*,
                         float*, std::ptrdiff_t);
void filmStreamStepAvx512 (int, const float*, std::ptrdiff_t, int, const float*, const float*, const float*,
                           const float*, float*, std::ptrdiff_t);
void filmStreamRunAvx2 (const FilmStreamRun&);
void filmStreamRunAvx512 (const FilmStreamRun&);
} // namespace kernels
} // namespace klv2850
