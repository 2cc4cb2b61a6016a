#pragma once

#include <cstdint>

namespace klv2850
{
/** The instruction-set extensions the neural kernels can use, each only when the operating system
    also saves the matching register state. */
struct CpuFeatures
{
    bool avx = false;
    bool avx2 = false;   // AVX2 together with FMA
    bool avx512 = false; // AVX-512 F, DQ, BW and VL
};

/** Derives the feature record from raw register values: CPUID leaf 1 ECX, CPUID leaf 7 sub-leaf 0 EBX
    and XCR0 (pass 0 when XGETBV could not be executed). Pure; any thread. */
CpuFeatures cpuFeaturesFromRegisters (std::uint32_t leaf1Ecx, std::uint32_t leaf7Ebx, std::uint64_t xcr0) noexcept;

/** The features of the processor this process runs on, read once at the first call (thread-safe) and
    returned unchanged afterwards. Any thread. */
const CpuFeatures& detectCpuFeatures() noexcept;
} // namespace klv2850
