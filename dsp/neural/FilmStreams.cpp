/*
 * Maps a kernel build to its stream-layout FiLM kernels. The AVX2 and AVX-512 builds get their own
 * step and run functions; the reference and baseline builds get null, so callers must check the
 * pointer before calling.
 */
#include "dsp/neural/FilmStreams.h"

namespace klv2850
{
FilmStreamStepFunction getFilmStreamStep (KernelBuild build) noexcept
{
    switch (build)
    {
        case KernelBuild::avx2:
            return kernels::filmStreamStepAvx2;
        case KernelBuild::avx512:
            return kernels::filmStreamStepAvx512;
        case KernelBuild::reference:
        case KernelBuild::baseline:
            break;
    }
    return nullptr;
}

FilmStreamRunFunction getFilmStreamRun (KernelBuild build) noexcept
{
    switch (build)
    {
        case KernelBuild::avx2:
            return kernels::filmStreamRunAvx2;
        case KernelBuild::avx512:
            return kernels::filmStreamRunAvx512;
        case KernelBuild::reference:
        case KernelBuild::baseline:
            break;
    }
    return nullptr;
}
} // namespace klv2850
