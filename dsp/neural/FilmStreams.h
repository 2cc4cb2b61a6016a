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

/** Steps past the end of a run that the stream kernels may read in every row (whole vectors): rows must
    stay addressable that far. They write nothing past a run's end. */
constexpr int kFilmStreamOverrun = 32;

/** One FiLM layer over n steps in the stream layout. Channel c's present input of step t is
    input[c * inputStride + t], its delayed input input[c * inputStride + t - delay]; the output
    (present input plus the activation) goes to output[c * outputStride + t]. weights, bias, gamma and
    beta are as for filmLayerStep. Reads up to kFilmStreamOverrun steps past n, writes none. */
using FilmStreamStepFunction = void (*) (int n, const float* input, std::ptrdiff_t inputStride, int delay,
                                         const float* weights, const float* bias, const float* gamma, const float* beta,
                                         float* output, std::ptrdiff_t outputStride);

/** A layer input's rows used as a ring over time: step index i (0 <= i < size) of channel c is at
    rows[c][i]; `position` is the index of the run's first step. Every row must be addressable
    kFilmStreamOverrun steps past `size`. */
struct FilmStreamRing
{
    float* rows[kFilmChannels] {};
    int size = 0;
    int position = 0;
};

/** A run of steps through the whole FiLM network in the stream layout: the input projection into
    layer 0's ring, the ten layers (each writing into the next layer's ring; the last into `lastRing`),
    and the output projection, each along time with the scalar engine's rounding. The layers are cut
    where a ring wraps. */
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
    int delays[kFilmLayers] {};

    /** The conditioning projection (2 x kFilmLayers x 8: the scales, then the offsets, as the model stores
        them) and this run's conditioning value: layer l's gamma[c] is filmWeight[l 8 + c] x conditioning +
        filmBias[l 8 + c], its beta[c] the same at (kFilmLayers + l) 8 + c, each product and sum rounded apart. */
    const float* filmWeight = nullptr;
    const float* filmBias = nullptr;
    float conditioning = 0.0f;

    /** Room for 2 x kFilmLayers x 8 floats, laid out as filmWeight: every layer's scales and offsets for this
        run are written here once before the layers run, and each layer's vector groups read theirs back from
        this memory. Kept in registers instead, they would be set up again for every piece of a run, a cost that
        the few groups of a short run do not repay. */
    float* modulation = nullptr;

    /** Layer l's input in layerRings[l] (its ring holds delays[l] steps of history before the run's first step
        and room for the run, delays[l] + n <= size); lastRing takes the last layer's output and must not wrap
        within the run. */
    const FilmStreamRing* layerRings = nullptr;
    FilmStreamRing lastRing;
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
