/*
 * Works out which AVX extensions both the processor and the operating system support. readCpuid
 * asks CPUID for the highest basic leaf, then reads leaf 1 ECX and leaf 7 sub-leaf 0 EBX only if
 * the processor reports those leaves. XCR0 is read with XGETBV only when OSXSAVE is set.
 * cpuFeaturesFromRegisters turns the three values into flags, and detectCpuFeatures caches the
 * result. On other compilers or architectures the registers stay 0, so every flag is false.
 */
#include "dsp/neural/CpuFeatures.h"

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <immintrin.h>
#include <intrin.h>
#define KLV2850_X86_MSVC 1
#elif (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define KLV2850_X86_GNU 1
#endif

namespace klv2850
{
namespace
{
// Bit masks for leaf 1 ECX: FMA, OSXSAVE and AVX.
constexpr std::uint32_t kLeaf1Fma = 1u << 12;
constexpr std::uint32_t kLeaf1OsXsave = 1u << 27;
constexpr std::uint32_t kLeaf1Avx = 1u << 28;

constexpr std::uint32_t kLeaf7Avx2 = 1u << 5;
constexpr std::uint32_t kLeaf7Avx512F = 1u << 16;
constexpr std::uint32_t kLeaf7Avx512Dq = 1u << 17;
constexpr std::uint32_t kLeaf7Avx512Bw = 1u << 30;
constexpr std::uint32_t kLeaf7Avx512Vl = 1u << 31;

// XCR0 bits 1 and 2 are the XMM and YMM state the operating system saves; without them AVX
// registers are not preserved.
constexpr std::uint64_t kXcr0SseAvxState = 0x6;
constexpr std::uint64_t kXcr0ZmmState = 0xE6; // SSE, AVX, opmask, upper ZMM and high ZMM state

struct CpuidRegisters
{
    std::uint32_t maxLeaf = 0;
    std::uint32_t leaf1Ecx = 0;
    std::uint32_t leaf7Ebx = 0;
};

CpuidRegisters readCpuid() noexcept
{
    CpuidRegisters r;
#if defined(KLV2850_X86_MSVC)
    int regs[4] = {};
    __cpuid (regs, 0);
    r.maxLeaf = static_cast<std::uint32_t> (regs[0]);
    // A leaf above the highest one reported gives no meaningful answer, so its register stays 0
    // and its features read false.
    if (r.maxLeaf >= 1)
    {
        __cpuid (regs, 1);
        r.leaf1Ecx = static_cast<std::uint32_t> (regs[2]);
    }
    if (r.maxLeaf >= 7)
    {
        __cpuidex (regs, 7, 0);
        r.leaf7Ebx = static_cast<std::uint32_t> (regs[1]);
    }
#elif defined(KLV2850_X86_GNU)
    unsigned int a = 0, b = 0, c = 0, d = 0;
    // __get_cpuid_max returns the highest basic leaf, or 0 where CPUID is unavailable, which skips
    // both queries below.
    r.maxLeaf = __get_cpuid_max (0, nullptr);
    if (r.maxLeaf >= 1)
    {
        __cpuid_count (1, 0, a, b, c, d);
        r.leaf1Ecx = c;
    }
    if (r.maxLeaf >= 7)
    {
        __cpuid_count (7, 0, a, b, c, d);
        r.leaf7Ebx = b;
    }
#endif
    return r;
}

// Only valid when CPUID reports OSXSAVE; the instruction faults otherwise.
std::uint64_t readXcr0() noexcept
{
#if defined(KLV2850_X86_MSVC)
    return static_cast<std::uint64_t> (_xgetbv (0));
#elif defined(KLV2850_X86_GNU)
    std::uint32_t lo = 0, hi = 0;
    // XGETBV with ECX = 0 returns XCR0 in EDX:EAX, joined here into one 64-bit value.
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<std::uint64_t> (hi) << 32) | lo;
#else
    return 0;
#endif
}

CpuFeatures readProcessorFeatures() noexcept
{
    const auto regs = readCpuid();
    const bool osXsave = (regs.leaf1Ecx & kLeaf1OsXsave) != 0;
    // Without OSXSAVE, XCR0 is passed as 0 instead of being read.
    return cpuFeaturesFromRegisters (regs.leaf1Ecx, regs.leaf7Ebx, osXsave ? readXcr0() : 0);
}
} // namespace

CpuFeatures cpuFeaturesFromRegisters (std::uint32_t leaf1Ecx, std::uint32_t leaf7Ebx, std::uint64_t xcr0) noexcept
{
    CpuFeatures f;
    // Without OSXSAVE every flag stays false, whatever the other bits claim.
    if ((leaf1Ecx & kLeaf1OsXsave) == 0)
        return f;

    const auto has = [] (std::uint64_t value, std::uint64_t mask) { return (value & mask) == mask; };
    f.avx = has (leaf1Ecx, kLeaf1Avx) && has (xcr0, kXcr0SseAvxState);
    // AVX2 depends on f.avx, so it also needs the YMM state check, and it additionally requires
    // FMA.
    f.avx2 = f.avx && has (leaf7Ebx, kLeaf7Avx2) && has (leaf1Ecx, kLeaf1Fma);
    // All four AVX-512 subsets are required. The XCR0 mask also covers the AVX state bits, so an
    // XCR0 of 0x7 gives avx but not avx512.
    f.avx512 =
        has (leaf7Ebx, kLeaf7Avx512F | kLeaf7Avx512Dq | kLeaf7Avx512Bw | kLeaf7Avx512Vl) && has (xcr0, kXcr0ZmmState);
    return f;
}

const CpuFeatures& detectCpuFeatures() noexcept
{
    // The function-local static is initialised once, thread-safely under C++11, so CPUID runs only
    // on the first call.
    static const CpuFeatures features = readProcessorFeatures();
    return features;
}
} // namespace klv2850
