// Baseline builds: SSE only (every x86-64 processor), separate multiply and add, so the results equal
// the scalar reference bit for bit.

#include "dsp/neural/NeuralKernels.h"

#include <emmintrin.h>

namespace klv2850::kernels
{
namespace
{
// Each step keeps its own accumulators, so four steps give four independent add chains that can
// overlap instead of waiting on one another.
constexpr int kStepsPerGroup = 4; // independent steps in flight hide the add latency

// Per-call constants, loaded once: index 0 holds channels 0 to 3 and index 1 holds channels 4 to 7
// of each array.
struct FilmConstants
{
    __m128 bias[2], gamma[2], beta[2];
};

// Bitwise blend: compare masks have every bit of a lane set or clear, so each lane takes ifTrue or
// ifFalse whole.
inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse)
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

// The quotient is computed for every lane, and lanes beyond 4 or -4 are then overwritten with 1 or
// -1. For v = 1: 28 / 36 ≈ 0.778. A NaN lane fails both compares and stays NaN.
inline __m128 rationalTanh4 (__m128 v)
{
    const __m128 v2 = _mm_mul_ps (v, v);
    const __m128 num = _mm_mul_ps (v, _mm_add_ps (_mm_set1_ps (27.0f), v2));
    const __m128 den = _mm_add_ps (_mm_set1_ps (27.0f), _mm_mul_ps (_mm_set1_ps (9.0f), v2));
    __m128 r = _mm_div_ps (num, den);
    r = select (_mm_cmpgt_ps (v, _mm_set1_ps (4.0f)), _mm_set1_ps (1.0f), r);
    return select (_mm_cmplt_ps (v, _mm_set1_ps (-4.0f)), _mm_set1_ps (-1.0f), r);
}

inline void finishStep (const FilmConstants& k, const __m128 acc[2], const float* hIn, float* hOut)
{
    for (int half = 0; half < 2; ++half)
    {
        // Multiply and add are separate instructions, so each rounds as the scalar gamma * acc +
        // beta does.
        const __m128 v = _mm_add_ps (_mm_mul_ps (k.gamma[half], acc[half]), k.beta[half]);
        // The activated value is added to the step's input, and the sum is stored as that step's
        // output.
        _mm_storeu_ps (hOut + 4 * half, _mm_add_ps (_mm_loadu_ps (hIn + 4 * half), rationalTanh4 (v)));
    }
}

// Each accumulator starts at the bias. For every row position j, one weight row is loaded and
// shared by all Steps steps, and that step's row value is broadcast against it, so the sum runs in
// the order j = 0, 1, 2, and so on.
template <int Steps>
inline void filmSteps (const FilmConstants& k, const float* rows, const float* weights, const float* hIn, float* hOut)
{
    __m128 acc[Steps][2];
    for (int s = 0; s < Steps; ++s)
        acc[s][0] = k.bias[0], acc[s][1] = k.bias[1];

    for (int j = 0; j < kFilmRowWidth; ++j)
    {
        const __m128 w0 = _mm_loadu_ps (weights + j * kFilmChannels);
        const __m128 w1 = _mm_loadu_ps (weights + j * kFilmChannels + 4);
        for (int s = 0; s < Steps; ++s)
        {
            const __m128 r = _mm_set1_ps (rows[s * kFilmRowWidth + j]);
            acc[s][0] = _mm_add_ps (acc[s][0], _mm_mul_ps (r, w0));
            acc[s][1] = _mm_add_ps (acc[s][1], _mm_mul_ps (r, w1));
        }
    }

    for (int s = 0; s < Steps; ++s)
        finishStep (k, acc[s], hIn + s * kFilmChannels, hOut + s * kFilmChannels);
}
} // namespace

void filmLayerStepSse (int n, const float* rows, const float* weights, const float* bias, const float* gamma,
                       const float* beta, const float* hIn, float* hOut)
{
    FilmConstants k;
    for (int half = 0; half < 2; ++half)
    {
        k.bias[half] = _mm_loadu_ps (bias + 4 * half);
        k.gamma[half] = _mm_loadu_ps (gamma + 4 * half);
        k.beta[half] = _mm_loadu_ps (beta + 4 * half);
    }

    // Whole groups of kStepsPerGroup go first and the rest run one at a time, so n = 10 gives two
    // groups of four and then two single steps; n of zero or less writes nothing.
    int t = 0;
    for (; t + kStepsPerGroup <= n; t += kStepsPerGroup)
        filmSteps<kStepsPerGroup> (k, rows + t * kFilmRowWidth, weights, hIn + t * kFilmChannels,
                                   hOut + t * kFilmChannels);
    for (; t < n; ++t)
        filmSteps<1> (k, rows + t * kFilmRowWidth, weights, hIn + t * kFilmChannels, hOut + t * kFilmChannels);
}

// Computes C = alpha·A·B + beta·C over row-major arrays with the given leading dimensions.
void sgemmSse (int M, int N, int K, float alpha, const float* A, int lda, const float* B, int ldb, float beta, float* C,
               int ldc)
{
    const __m128 betaV = _mm_set1_ps (beta);
    const auto startValue = [&] (const float* c)
    {
        // beta == 0 never reads C, so NaN or garbage already in C cannot reach the result.
        if (beta == 0.0f)
            return _mm_setzero_ps();
        const __m128 old = _mm_loadu_ps (c);
        return beta == 1.0f ? old : _mm_mul_ps (old, betaV);
    };

    for (int i = 0; i < M; ++i)
    {
        const float* aRow = A + i * lda;
        float* cRow = C + i * ldc;
        int j = 0;

        // Columns in groups of 16: four vectors of C stay in registers over the whole k loop.
        for (; j + 16 <= N; j += 16)
        {
            __m128 acc0 = startValue (cRow + j), acc1 = startValue (cRow + j + 4);
            __m128 acc2 = startValue (cRow + j + 8), acc3 = startValue (cRow + j + 12);
            for (int k = 0; k < K; ++k)
            {
                // alpha is folded into the A element first, giving (alpha·a)·b. The scalar tail
                // keeps this same order.
                const __m128 u = _mm_set1_ps (alpha * aRow[k]);
                const float* b = B + k * ldb + j;
                acc0 = _mm_add_ps (acc0, _mm_mul_ps (u, _mm_loadu_ps (b)));
                acc1 = _mm_add_ps (acc1, _mm_mul_ps (u, _mm_loadu_ps (b + 4)));
                acc2 = _mm_add_ps (acc2, _mm_mul_ps (u, _mm_loadu_ps (b + 8)));
                acc3 = _mm_add_ps (acc3, _mm_mul_ps (u, _mm_loadu_ps (b + 12)));
            }
            _mm_storeu_ps (cRow + j, acc0);
            _mm_storeu_ps (cRow + j + 4, acc1);
            _mm_storeu_ps (cRow + j + 8, acc2);
            _mm_storeu_ps (cRow + j + 12, acc3);
        }

        for (; j + 4 <= N; j += 4)
        {
            __m128 acc = startValue (cRow + j);
            for (int k = 0; k < K; ++k)
                acc = _mm_add_ps (acc, _mm_mul_ps (_mm_set1_ps (alpha * aRow[k]), _mm_loadu_ps (B + k * ldb + j)));
            _mm_storeu_ps (cRow + j, acc);
        }

        for (; j < N; ++j)
        {
            // Uses the same three beta cases as startValue, so the tail columns round exactly like
            // the vector columns.
            float acc = beta == 0.0f ? 0.0f : (beta == 1.0f ? cRow[j] : cRow[j] * beta);
            for (int k = 0; k < K; ++k)
                acc += (alpha * aRow[k]) * B[k * ldb + j];
            cRow[j] = acc;
        }
    }
}
} // namespace klv2850::kernels
