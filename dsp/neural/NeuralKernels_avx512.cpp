// AVX-512 builds. Compiled with the AVX-512 F/DQ/BW/VL flags (and no contraction); only called when the
// processor reports them and the operating system saves the ZMM state. The FiLM step is the fused 8-wide
// step of the AVX2 build (a step has only 8 outputs), here with the wider instruction set's encodings;
// the stream layout fills the 16-wide vectors along time instead.

#include "dsp/common/CompilerHints.h"
#include "dsp/neural/FilmLayerStepFma.inl"
#include "dsp/neural/FilmStreams.h"

#include <algorithm>

namespace
{
/** 16 steps per vector, two vectors per group: sixteen accumulators, two input vectors and a weight
    leave registers to spare, and each weight broadcast serves 32 steps. */
struct Simd
{
    using Vec = __m512;
    static constexpr int width = 16;
    static constexpr int vectorsPerGroup = 2;

    static Vec load (const float* p) { return _mm512_loadu_ps (p); }
    static void store (float* p, Vec v) { _mm512_storeu_ps (p, v); }
    /** Stores the first `count` lanes (0..width) and leaves the memory past them untouched. */
    static void storeFirst (float* p, Vec v, int count)
    {
        _mm512_mask_storeu_ps (p, (__mmask16) ((1u << count) - 1u), v);
    }
    static Vec set1 (float x) { return _mm512_set1_ps (x); }
    static Vec add (Vec a, Vec b) { return _mm512_add_ps (a, b); }
    static Vec sub (Vec a, Vec b) { return _mm512_sub_ps (a, b); }
    static Vec mul (Vec a, Vec b) { return _mm512_mul_ps (a, b); }
    static Vec div (Vec a, Vec b) { return _mm512_div_ps (a, b); }
    static Vec fmadd (Vec a, Vec b, Vec c) { return _mm512_fmadd_ps (a, b, c); }
    /** value where v > limit (ordered), else r. */
    static Vec whereGreater (Vec v, float limit, float value, Vec r)
    {
        return _mm512_mask_blend_ps (_mm512_cmp_ps_mask (v, set1 (limit), _CMP_GT_OQ), r, set1 (value));
    }
    /** value where v < limit (ordered), else r. */
    static Vec whereLess (Vec v, float limit, float value, Vec r)
    {
        return _mm512_mask_blend_ps (_mm512_cmp_ps_mask (v, set1 (limit), _CMP_LT_OQ), r, set1 (value));
    }
};

#include "dsp/neural/FilmStreamKernels.inl"

// Four rows of C at a time, so that independent accumulators hide the multiply-add latency even for
// the narrow products of the network; every element still sums its k terms in order. The last group
// of columns is masked, which computes exactly what a scalar fused tail would.
constexpr int kSgemmRows = 4;
constexpr __mmask16 kAllLanes = 0xFFFF;

#include "dsp/neural/SgemmCommon.inl"
inline __m512 loadColumns (const float* p, __mmask16 mask, bool masked)
{
    return masked ? _mm512_maskz_loadu_ps (mask, p) : _mm512_loadu_ps (p);
}

inline void storeColumns (float* p, __m512 value, __mmask16 mask, bool masked)
{
    if (masked)
        _mm512_mask_storeu_ps (p, mask, value);
    else
        _mm512_storeu_ps (p, value);
}

/** Rows x (16 x Vectors) elements of C; when Masked, one vector whose columns `mask` selects. */
template <int Rows, int Vectors, bool Masked>
inline void sgemmBlock (const SgemmArguments& g, int i, int j, __mmask16 mask)
{
    static_assert (! Masked || Vectors == 1);
    const int K = g.K, lda = g.lda, ldb = g.ldb, ldc = g.ldc;
    const float alpha = g.alpha;
    const float* a = g.A + i * lda;
    const float* b = g.B + j;
    float* c = g.C + i * ldc + j;

    __m512 acc[Rows][Vectors];
    for (int r = 0; r < Rows; ++r)
        for (int v = 0; v < Vectors; ++v)
            acc[r][v] = loadColumns (c + r * ldc + 16 * v, mask, Masked);

    for (int k = 0; k < K; ++k)
    {
        __m512 bk[Vectors];
        for (int v = 0; v < Vectors; ++v)
            bk[v] = loadColumns (b + k * ldb + 16 * v, mask, Masked);
        for (int r = 0; r < Rows; ++r)
        {
            const __m512 u = _mm512_set1_ps (alpha * a[r * lda + k]);
            for (int v = 0; v < Vectors; ++v)
                acc[r][v] = _mm512_fmadd_ps (u, bk[v], acc[r][v]);
        }
    }

    for (int r = 0; r < Rows; ++r)
        for (int v = 0; v < Vectors; ++v)
            storeColumns (c + r * ldc + 16 * v, acc[r][v], mask, Masked);
}

template <int Rows>
inline void sgemmRows (const SgemmArguments& g, int i, int N)
{
    applyBeta (g, i, Rows, N);

    int j = 0;
    for (; j + 32 <= N; j += 32)
        sgemmBlock<Rows, 2, false> (g, i, j, kAllLanes);
    for (; j + 16 <= N; j += 16)
        sgemmBlock<Rows, 1, false> (g, i, j, kAllLanes);
    if (j < N)
        sgemmBlock<Rows, 1, true> (g, i, j, static_cast<__mmask16> ((1u << (N - j)) - 1u));
}
} // namespace

namespace klv2850::kernels
{
void filmLayerStepAvx512 (int n, const float* rows, const float* weights, const float* bias, const float* gamma,
                          const float* beta, const float* hIn, float* hOut)
{
    fmaFilmLayerStep (n, rows, weights, bias, gamma, beta, hIn, hOut);
}

void filmStreamStepAvx512 (int n, const float* input, std::ptrdiff_t inputStride, int delay, const float* weights,
                           const float* bias, const float* gamma, const float* beta, float* output,
                           std::ptrdiff_t outputStride)
{
    streamStep (n, input, inputStride, delay, weights, bias, gamma, beta, output, outputStride);
}

void filmStreamRunAvx512 (const FilmStreamRun& run) { streamRun (run); }

void sgemmAvx512 (int M, int N, int K, float alpha, const float* A, int lda, const float* B, int ldb, float beta,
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
