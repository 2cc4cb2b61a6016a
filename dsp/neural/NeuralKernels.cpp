/*
 * Chooses a kernel build from processor features and maps each build to its FiLM layer step, its
 * sgemm function and a report name. Baseline and reference builds run on any processor, while avx2
 * and avx512 need the matching feature. The two free functions at the end select a build anew on
 * every call and forward their arguments unchanged. Each switch is followed by a fallback for
 * values outside the four enumerators.
 */
#include "dsp/neural/NeuralKernels.h"

namespace klv2850
{
KernelBuild selectKernelBuild (const CpuFeatures& features) noexcept
{
    // AVX-512 is tested first, so a processor reporting both gets the wider build. Reference is
    // never chosen here.
    if (features.avx512)
        return KernelBuild::avx512;
    if (features.avx2)
        return KernelBuild::avx2;
    return KernelBuild::baseline;
}

bool canRunKernelBuild (KernelBuild build, const CpuFeatures& features) noexcept
{
    switch (build)
    {
        case KernelBuild::reference:
        case KernelBuild::baseline:
            return true;
        case KernelBuild::avx2:
            return features.avx2;
        case KernelBuild::avx512:
            return features.avx512;
    }
    // This is reached only for a value outside the enumeration, which counts as not runnable.
    return false;
}

const char* kernelBuildName (KernelBuild build) noexcept
{
    switch (build)
    {
        case KernelBuild::reference:
            return "reference";
        case KernelBuild::baseline:
            return "sse";
        case KernelBuild::avx2:
            return "avx2";
        case KernelBuild::avx512:
            return "avx512";
    }
    return "?";
}

FilmLayerStepFunction getFilmLayerStep (KernelBuild build) noexcept
{
    switch (build)
    {
        case KernelBuild::reference:
            return kernels::filmLayerStepReference;
        case KernelBuild::baseline:
            return kernels::filmLayerStepSse;
        case KernelBuild::avx2:
            return kernels::filmLayerStepAvx2;
        case KernelBuild::avx512:
            return kernels::filmLayerStepAvx512;
    }
    // A value outside the enumeration falls back to the SSE kernel, the same one baseline uses.
    return kernels::filmLayerStepSse;
}

SgemmFunction getSgemmKernel (KernelBuild build) noexcept
{
    switch (build)
    {
        case KernelBuild::reference:
            return kernels::sgemmReference;
        case KernelBuild::baseline:
            return kernels::sgemmSse;
        case KernelBuild::avx2:
            return kernels::sgemmAvx2;
        case KernelBuild::avx512:
            return kernels::sgemmAvx512;
    }
    return kernels::sgemmSse;
}

void filmLayerStep (int n, const float* rows, const float* weights, const float* bias, const float* gamma,
                    const float* beta, const float* hIn, float* hOut) noexcept
{
    // Nothing is cached here: features are detected and the build chosen again on each call.
    getFilmLayerStep (selectKernelBuild (detectCpuFeatures())) (n, rows, weights, bias, gamma, beta, hIn, hOut);
}

void sgemmKernel (int M, int N, int K, float alpha, const float* A, int lda, const float* B, int ldb, float beta,
                  float* C, int ldc) noexcept
{
    getSgemmKernel (selectKernelBuild (detectCpuFeatures())) (M, N, K, alpha, A, lda, B, ldb, beta, C, ldc);
}
} // namespace klv2850
