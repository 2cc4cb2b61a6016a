// AVX-512 builds. Compiled with the AVX-512 F/DQ/BW/VL flags; only called when the processor reports
// them and the operating system saves the ZMM state. The FiLM step is the fused 8-wide step of the
// AVX2 build (a step has only 8 outputs), here with the wider instruction set's encodings.

#include "dsp/neural/FilmLayerStepFma.inl"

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
    const __m512 betaV = _mm512_set1_ps (beta);
    const auto startValue = [&] (const float* c, __mmask16 mask)
    {
        if (beta == 0.0f)
            return _mm512_setzero_ps();
        const __m512 old = _mm512_maskz_loadu_ps (mask, c);
        return beta == 1.0f ? old : _mm512_mul_ps (old, betaV);
    };
    constexpr __mmask16 all = 0xFFFF;

    for (int i = 0; i < M; ++i)
    {
        const float* aRow = A + i * lda;
        float* cRow = C + i * ldc;
        int j = 0;

        for (; j + 64 <= N; j += 64)
        {
            __m512 acc0 = startValue (cRow + j, all), acc1 = startValue (cRow + j + 16, all);
            __m512 acc2 = startValue (cRow + j + 32, all), acc3 = startValue (cRow + j + 48, all);
            for (int k = 0; k < K; ++k)
            {
                const __m512 u = _mm512_set1_ps (alpha * aRow[k]);
                const float* b = B + k * ldb + j;
                acc0 = _mm512_fmadd_ps (u, _mm512_loadu_ps (b), acc0);
                acc1 = _mm512_fmadd_ps (u, _mm512_loadu_ps (b + 16), acc1);
                acc2 = _mm512_fmadd_ps (u, _mm512_loadu_ps (b + 32), acc2);
                acc3 = _mm512_fmadd_ps (u, _mm512_loadu_ps (b + 48), acc3);
            }
            _mm512_storeu_ps (cRow + j, acc0);
            _mm512_storeu_ps (cRow + j + 16, acc1);
            _mm512_storeu_ps (cRow + j + 32, acc2);
            _mm512_storeu_ps (cRow + j + 48, acc3);
        }

        // Remaining columns 16 at a time; the last group masked, which computes exactly what a
        // scalar fused tail would.
        for (; j < N; j += 16)
        {
            const int count = N - j < 16 ? N - j : 16;
            const auto mask = static_cast<__mmask16> (count == 16 ? 0xFFFFu : (1u << count) - 1u);
            __m512 acc = startValue (cRow + j, mask);
            for (int k = 0; k < K; ++k)
                acc = _mm512_fmadd_ps (_mm512_set1_ps (alpha * aRow[k]), _mm512_maskz_loadu_ps (mask, B + k * ldb + j),
                                       acc);
            _mm512_mask_storeu_ps (cRow + j, mask, acc);
        }
    }
}
} // namespace klv2850::kernels
