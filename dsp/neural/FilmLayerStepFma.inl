// The FiLM layer step with fused multiply-add, shared by the AVX2 and AVX-512 builds: each includes
// this file into its own translation unit, compiled for its own instruction set. Everything here has
// internal linkage so the two copies can never be merged by the linker.
//
// The 8 accumulators of a step form one 8-wide vector; per output the sum runs over the 16 inputs in
// order, exactly as in the 4-wide baseline layout, and several steps are kept in flight to hide the
// multiply-add latency.

#include "dsp/neural/NeuralKernels.h"

#include <immintrin.h>

namespace
{
constexpr int kFmaStepsPerGroup = 8; // two fused units x four cycles of latency

struct FmaFilmConstants
{
    __m256 bias, gamma, beta;
};

inline __m256 rationalTanh8 (__m256 v)
{
    const __m256 v2 = _mm256_mul_ps (v, v);
    const __m256 num = _mm256_mul_ps (v, _mm256_add_ps (_mm256_set1_ps (27.0f), v2));
    const __m256 den = _mm256_fmadd_ps (_mm256_set1_ps (9.0f), v2, _mm256_set1_ps (27.0f));
    __m256 r = _mm256_div_ps (num, den);
    r = _mm256_blendv_ps (r, _mm256_set1_ps (1.0f), _mm256_cmp_ps (v, _mm256_set1_ps (4.0f), _CMP_GT_OQ));
    return _mm256_blendv_ps (r, _mm256_set1_ps (-1.0f), _mm256_cmp_ps (v, _mm256_set1_ps (-4.0f), _CMP_LT_OQ));
}

template <int Steps>
inline void fmaFilmSteps (const FmaFilmConstants& k, const float* rows, const float* weights, const float* hIn,
                          float* hOut)
{
    using klv2850::kFilmChannels;
    using klv2850::kFilmRowWidth;

    __m256 acc[Steps];
    for (int s = 0; s < Steps; ++s)
        acc[s] = k.bias;

    for (int j = 0; j < kFilmRowWidth; ++j)
    {
        const __m256 w = _mm256_loadu_ps (weights + j * kFilmChannels);
        for (int s = 0; s < Steps; ++s)
            acc[s] = _mm256_fmadd_ps (_mm256_broadcast_ss (rows + s * kFilmRowWidth + j), w, acc[s]);
    }

    for (int s = 0; s < Steps; ++s)
    {
        const __m256 v = _mm256_fmadd_ps (k.gamma, acc[s], k.beta);
        const __m256 h = _mm256_loadu_ps (hIn + s * kFilmChannels);
        _mm256_storeu_ps (hOut + s * kFilmChannels, _mm256_add_ps (h, rationalTanh8 (v)));
    }
}

void fmaFilmLayerStep (int n, const float* rows, const float* weights, const float* bias, const float* gamma,
                       const float* beta, const float* hIn, float* hOut)
{
    using klv2850::kFilmChannels;
    using klv2850::kFilmRowWidth;

    const FmaFilmConstants k { _mm256_loadu_ps (bias), _mm256_loadu_ps (gamma), _mm256_loadu_ps (beta) };
    int t = 0;
    for (; t + kFmaStepsPerGroup <= n; t += kFmaStepsPerGroup)
        fmaFilmSteps<kFmaStepsPerGroup> (k, rows + t * kFilmRowWidth, weights, hIn + t * kFilmChannels,
                                         hOut + t * kFilmChannels);
    for (; t < n; ++t)
        fmaFilmSteps<1> (k, rows + t * kFilmRowWidth, weights, hIn + t * kFilmChannels, hOut + t * kFilmChannels);
}
} // namespace
