// AVX2 builds with fused multiply-add. Compiled with -mavx2 -mfma (and no contraction: only the
// explicit fused operations are fused); only called when the processor and the operating system
// support both.

#include "dsp/common/CompilerHints.h"
#include "dsp/neural/FilmLayerStepFma.inl"
#include "dsp/neural/FilmStreams.h"

#include <algorithm>

namespace
{
/** 8 steps per vector; one vector per group, so the eight accumulators, an input vector and a weight
    fit the sixteen registers. */
struct Simd
{
    using Vec = __m256;
    static constexpr int width = 8;
    static constexpr int vectorsPerGroup = 1;

    static Vec load (const float* p) { return _mm256_loadu_ps (p); }
    static void store (float* p, Vec v) { _mm256_storeu_ps (p, v); }
    /** Stores the first `count` lanes (0..width) and leaves the memory past them untouched. */
    static void storeFirst (float* p, Vec v, int count)
    {
        const __m256i lanes = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
        _mm256_maskstore_ps (p, _mm256_cmpgt_epi32 (_mm256_set1_epi32 (count), lanes), v);
    }
    static Vec set1 (float x) { return _mm256_set1_ps (x); }
    static Vec add (Vec a, Vec b) { return _mm256_add_ps (a, b); }
    static Vec sub (Vec a, Vec b) { return _mm256_sub_ps (a, b); }
    static Vec mul (Vec a, Vec b) { return _mm256_mul_ps (a, b); }
    static Vec div (Vec a, Vec b) { return _mm256_div_ps (a, b); }
    static Vec fmadd (Vec a, Vec b, Vec c) { return _mm256_fmadd_ps (a, b, c); }
    /** value where v > limit (ordered), else r. */
    static Vec whereGreater (Vec v, float limit, float value, Vec r)
    {
        return _mm256_blendv_ps (r, set1 (value), _mm256_cmp_ps (v, set1 (limit), _CMP_GT_OQ));
    }
    /** value where v < limit (ordered), else r. */
    static Vec whereLess (Vec v, float limit, float value, Vec r)
    {
        return _mm256_blendv_ps (r, set1 (value), _mm256_cmp_ps (v, set1 (limit), _CMP_LT_OQ));
    }
};

#include "dsp/neural/FilmStreamKernels.inl"

// Four rows of C at a time, so that eight independent accumulators hide the multiply-add latency even
// for the narrow products of the network; every element still sums its k terms in order.
constexpr int kSgemmRows = 4;

#include "dsp/neural/SgemmCommon.inl"
template <int Rows, int Vectors>
inline void sgemmBlock (const SgemmArguments& g, int i, int j)
{
    const int K = g.K, lda = g.lda, ldb = g.ldb, ldc = g.ldc;
    const float alpha = g.alpha;
    const float* a = g.A + i * lda;
    const float* b = g.B + j;
    float* c = g.C + i * ldc + j;

    __m256 acc[Rows][Vectors];
    for (int r = 0; r < Rows; ++r)
        for (int v = 0; v < Vectors; ++v)
            acc[r][v] = _mm256_loadu_ps (c + r * ldc + 8 * v);

    for (int k = 0; k < K; ++k)
    {
        __m256 bk[Vectors];
        for (int v = 0; v < Vectors; ++v)
            bk[v] = _mm256_loadu_ps (b + k * ldb + 8 * v);
        for (int r = 0; r < Rows; ++r)
        {
            const __m256 u = _mm256_set1_ps (alpha * a[r * lda + k]);
            for (int v = 0; v < Vectors; ++v)
                acc[r][v] = _mm256_fmadd_ps (u, bk[v], acc[r][v]);
        }
    }

    for (int r = 0; r < Rows; ++r)
        for (int v = 0; v < Vectors; ++v)
            _mm256_storeu_ps (c + r * ldc + 8 * v, acc[r][v]);
}

template <int Rows>
inline void sgemmRows (const SgemmArguments& g, int i, int N)
{
    applyBeta (g, i, Rows, N);

    int j = 0;
    for (; j + 16 <= N; j += 16)
        sgemmBlock<Rows, 2> (g, i, j);
    for (; j + 8 <= N; j += 8)
        sgemmBlock<Rows, 1> (g, i, j);

    for (int r = i; r < i + Rows; ++r)
    {
        const float* aRow = g.A + r * g.lda;
        float* cRow = g.C + r * g.ldc;
        for (int jj = j; jj < N; ++jj)
        {
            __m128 acc = _mm_set_ss (cRow[jj]);
            for (int k = 0; k < g.K; ++k)
                acc = _mm_fmadd_ss (_mm_set_ss (g.alpha * aRow[k]), _mm_set_ss (g.B[k * g.ldb + jj]), acc);
            cRow[jj] = _mm_cvtss_f32 (acc);
        }
    }
}
} // namespace

namespace klv2850::kernels
{
void filmLayerStepAvx2 (int n, const float* rows, const float* weights, const float* bias, const float* gamma,
                        const float* beta, const float* hIn, float* hOut)
{
    fmaFilmLayerStep (n, rows, weights, bias, gamma, beta, hIn, hOut);
}

void filmStreamStepAvx2 (int n, const float* input, std::ptrdiff_t inputStride, int delay, const float* weights,
                         const float* bias, const float* gamma, const float* beta, float* output,
                         std::ptrdiff_t outputStride)
{
    streamStep (n, input, inputStride, delay, weights, bias, gamma, beta, output, outputStride);
}

void filmStreamRunAvx2 (const FilmStreamRun& run) { streamRun (run); }

void sgemmAvx2 (int M, int N, int K, float alpha, const float* A, int lda, const float* B, int ldb, float beta,
                float* C, int ldc)
{
    const SgemmArguments g { K, alpha, A, lda, B, ldb, beta, C, ldc };
    int i = 0;
    for (; i + kSgemmRows <= M; i += kSgemmRows)
        sgemmRows<kSgemmRows> (g, i, N);
    for (; i < M; ++i)
        sgemmRows<1> (g, i, N);
}
} // namespace klv2850::kernels
