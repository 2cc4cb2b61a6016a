#pragma once

// The two inner loops of the WaveNet engine, each built for several instruction sets. The builds
// live in their own translation units (NeuralKernels_sse.cpp, _avx2.cpp, _avx512.cpp) so that wider
// instructions never leak into code that runs on every processor; this header declares only.

#include "dsp/neural/CpuFeatures.h"

namespace klv2850
{
/** Outputs (and input values per tap) of one FiLM layer step. */
constexpr int kFilmChannels = 8;
/** Values per step in a FiLM row: the 8 delayed inputs followed by the 8 present ones. */
constexpr int kFilmRowWidth = 2 * kFilmChannels;

/** One FiLM layer of the 8-channel network for one channel over n steps. For every step t:
    acc[c] = bias[c] + sum over j = 0..15 (in order) of rows[t][j] * weights[j][c];
    hOut[t][c] = hIn[t][c] + tanh (gamma[c] * acc[c] + beta[c]) with the rational tanh approximation.
    rows: n x 16, weights: 16 x 8, bias/gamma/beta: 8, hIn/hOut: n x 8, all row-major. hOut must not
    alias rows or hIn. */
using FilmLayerStepFunction = void (*) (int n, const float* rows, const float* weights, const float* bias,
                                        const float* gamma, const float* beta, const float* hIn, float* hOut);

/** C := alpha * A * B + beta * C, with A M x K (row stride lda), B K x N (ldb), C M x N (ldc). Per row
    of C: beta exactly 0 clears it (NaN included), exactly 1 keeps it, otherwise scales it; then for
    k = 0..K-1 in order, C[i][j] += (alpha * A[i][k]) * B[k][j]. */
using SgemmFunction = void (*) (int M, int N, int K, float alpha, const float* A, int lda, const float* B, int ldb,
                                float beta, float* C, int ldc);

/** The builds of the kernels. `reference` is plain scalar code (the yardstick for the others); the
    processor's features choose among the other three. */
enum class KernelBuild
{
    reference,
    baseline, // SSE, separate multiply and add
    avx2,     // AVX2 with fused multiply-add
    avx512
};

/** The build to run on a processor with these features: AVX-512 when present, else AVX2, else the baseline. */
KernelBuild selectKernelBuild (const CpuFeatures& features) noexcept;

/** True when a processor with these features can execute the build. */
bool canRunKernelBuild (KernelBuild build, const CpuFeatures& features) noexcept;

/** A short name for reports: "reference", "sse", "avx2" or "avx512". */
const char* kernelBuildName (KernelBuild build) noexcept;

FilmLayerStepFunction getFilmLayerStep (KernelBuild build) noexcept;
SgemmFunction getSgemmKernel (KernelBuild build) noexcept;

/** The kernels for this processor, chosen at every call from detectCpuFeatures(). Any thread; no allocation. */
void filmLayerStep (int n, const float* rows, const float* weights, const float* bias, const float* gamma,
                    const float* beta, const float* hIn, float* hOut) noexcept;
void sgemmKernel (int M, int N, int K, float alpha, const float* A, int lda, const float* B, int ldb, float beta,
                  float* C, int ldc) noexcept;

namespace kernels
{
void filmLayerStepReference (int, const float*, const float*, const float*, const float*, const float*, const float*,
                             float*);
void filmLayerStepSse (int, const float*, const float*, const float*, const float*, const float*, const float*, float*);
void filmLayerStepAvx2 (int, const float*, const float*, const float*, const float*, const float*, const float*,
                        float*);
void filmLayerStepAvx512 (int, const float*, const float*, const float*, const float*, const float*, const float*,
                          float*);

void sgemmReference (int, int, int, float, const float*, int, const float*, int, float, float*, int);
void sgemmSse (int, int, int, float, const float*, int, const float*, int, float, float*, int);
void sgemmAvx2 (int, int, int, float, const float*, int, const float*, int, float, float*, int);
void sgemmAvx512 (int, int, int, float, const float*, int, const float*, int, float, float*, int);
} // namespace kernels
} // namespace klv2850
