// Plain scalar kernels: the arithmetic every other build reproduces, in the same order. Kept free of
// automatic vectorisation so that it also serves as the scalar yardstick in the benchmarks.

#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC optimize("no-tree-vectorize")
#endif

#include "dsp/neural/NeuralKernels.h"
#include "dsp/neural/RationalTanh.h"

namespace klv2850::kernels
{
// For each step t, acc starts at bias and adds the 16 row values times weight rows 0..15, then
// hOut is hIn plus rationalTanh(gamma*acc+beta). Rows advance 16 floats per step, hIn and hOut 8.
void filmLayerStepReference (int n, const float* rows, const float* weights, const float* bias, const float* gamma,
                             const float* beta, const float* hIn, float* hOut)
{
    for (int t = 0; t < n; ++t)
    {
        const float* row = rows + t * kFilmRowWidth;
        float acc[kFilmChannels];
        for (int c = 0; c < kFilmChannels; ++c)
            acc[c] = bias[c];

        // j is the outer loop, so every channel sums its 16 terms in order j = 0..15, the order
        // the other builds reproduce.
        for (int j = 0; j < kFilmRowWidth; ++j)
            for (int c = 0; c < kFilmChannels; ++c)
                acc[c] += row[j] * weights[j * kFilmChannels + c];

        for (int c = 0; c < kFilmChannels; ++c)
            hOut[t * kFilmChannels + c] = hIn[t * kFilmChannels + c] + rationalTanh (gamma[c] * acc[c] + beta[c]);
    }
}

void sgemmReference (int M, int N, int K, float alpha, const float* A, int lda, const float* B, int ldb, float beta,
                     float* C, int ldc)
{
    for (int i = 0; i < M; ++i)
    {
        float* row = C + i * ldc;
        // Exactly 0 writes zeros rather than multiplying, so a NaN already in C does not survive
        // (0*NaN is NaN). Exactly 1 leaves the row untouched.
        if (beta == 0.0f)
            for (int j = 0; j < N; ++j)
                row[j] = 0.0f;
        else if (beta != 1.0f)
            for (int j = 0; j < N; ++j)
                row[j] *= beta;

        for (int k = 0; k < K; ++k)
        {
            // alpha is folded into the A element first, so each term is (alpha*A[i][k])*B[k][j].
            // For example, alpha 2, A 3, B {1,4} and beta 0 give the row {6,24}.
            const float u = alpha * A[i * lda + k];
            const float* bRow = B + k * ldb;
            for (int j = 0; j < N; ++j)
                row[j] += u * bRow[j];
        }
    }
}
} // namespace klv2850::kernels
