// AVX-512 builds. Compiled with the AVX-512 F/DQ/BW/VL flags; only called when the processor reports
// them and the operating system saves the ZMM state. The FiLM step is the fused 8-wide step of the
// AVX2 build (a step has only 8 outputs), here with the wider instruction set's encodings.

#include "dsp/neural/FilmLayerStepFma.inl"

namespace
{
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
