// AVX2 builds with fused multiply-add. Compiled with -mavx2 -mfma; only called when the processor
// and the operating system support both.

#include "dsp/neural/FilmLayerStepFma.inl"

namespace klv2850::kernels
{
void filmLayerStepAvx2 (int n, const float* rows, const float* weights, const float* bias, const float* gamma,
                        const float* beta, const float* hIn, float* hOut)
{
    fmaFilmLayerStep (n, rows, weights, bias, gamma, beta, hIn, hOut);
}

void sgemmAvx2 (int M, int N, int K, float alpha, const float* A, int lda, const float* B, int ldb, float beta,
                float* C, int ldc)
{
    const __m256 betaV = _mm256_set1_ps (beta);
    const auto startValue = [&] (const float* c)
    {
        if (beta == 0.0f)
            return _mm256_setzero_ps();
        const __m256 old = _mm256_loadu_ps (c);
        return beta == 1.0f ? old : _mm256_mul_ps (old, betaV);
    };

    for (int i = 0; i < M; ++i)
    {
        const float* aRow = A + i * lda;
        float* cRow = C + i * ldc;
        int j = 0;

        for (; j + 32 <= N; j += 32)
        {
            __m256 acc0 = startValue (cRow + j), acc1 = startValue (cRow + j + 8);
            __m256 acc2 = startValue (cRow + j + 16), acc3 = startValue (cRow + j + 24);
            for (int k = 0; k < K; ++k)
            {
                const __m256 u = _mm256_set1_ps (alpha * aRow[k]);
                const float* b = B + k * ldb + j;
                acc0 = _mm256_fmadd_ps (u, _mm256_loadu_ps (b), acc0);
                acc1 = _mm256_fmadd_ps (u, _mm256_loadu_ps (b + 8), acc1);
                acc2 = _mm256_fmadd_ps (u, _mm256_loadu_ps (b + 16), acc2);
                acc3 = _mm256_fmadd_ps (u, _mm256_loadu_ps (b + 24), acc3);
            }
            _mm256_storeu_ps (cRow + j, acc0);
            _mm256_storeu_ps (cRow + j + 8, acc1);
            _mm256_storeu_ps (cRow + j + 16, acc2);
            _mm256_storeu_ps (cRow + j + 24, acc3);
        }

        for (; j + 8 <= N; j += 8)
        {
            __m256 acc = startValue (cRow + j);
            for (int k = 0; k < K; ++k)
                acc = _mm256_fmadd_ps (_mm256_set1_ps (alpha * aRow[k]), _mm256_loadu_ps (B + k * ldb + j), acc);
            _mm256_storeu_ps (cRow + j, acc);
        }

        for (; j < N; ++j)
        {
            __m128 acc = _mm_set_ss (beta == 0.0f ? 0.0f : (beta == 1.0f ? cRow[j] : cRow[j] * beta));
            for (int k = 0; k < K; ++k)
                acc = _mm_fmadd_ss (_mm_set_ss (alpha * aRow[k]), _mm_set_ss (B[k * ldb + j]), acc);
            cRow[j] = _mm_cvtss_f32 (acc);
        }
    }
}
} // namespace klv2850::kernels
