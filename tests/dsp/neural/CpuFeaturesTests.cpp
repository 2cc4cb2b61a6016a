/*
 * Checks CPU feature detection in two ways. cpuFeaturesFromRegisters and selectKernelBuild are fed
 * hand-made register values, so every rule is reached on any machine. detectCpuFeatures is
 * compared on the running machine with what the operating system reports: /proc/cpuinfo on Linux,
 * IsProcessorFeaturePresent and the enabled extended state on Windows, and under Wine the Linux
 * kernel's flags beneath it. detectCpuFeatures must return the same object on every call.
 */
#include "dsp/neural/CpuFeatures.h"
#include "dsp/neural/NeuralKernels.h"
#include "tests/support/Wine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

using namespace klv2850;

namespace
{
// Single-bit masks for the leaf-1 ECX word; the cases below OR them together.
constexpr std::uint32_t fma = 1u << 12, osxsave = 1u << 27, avx = 1u << 28;
// avx2 is a bit in the leaf-7 EBX word. avx512All sets four bits there at once, and the "without
// VL" case clears bit 31 from it.
constexpr std::uint32_t avx2 = 1u << 5, avx512All = (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);
constexpr std::uint64_t avxState = 0x6, zmmState = 0xE6;
} // namespace

TEST (CpuFeatures, FlagsAndChosenBuildFollowTheRegisters)
{
    // One register combination and the flags and kernel build it must produce.
    struct Case
    {
        const char* what;
        std::uint32_t leaf1Ecx, leaf7Ebx;
        std::uint64_t xcr0;
        bool avx, avx2;
        bool avx512;
        KernelBuild build;
    };
    // From these cases: AVX needs OSXSAVE and the AVX state in xcr0. AVX2 needs both the AVX2 and
    // FMA bits. AVX-512 needs all four bits and the full zmmState, and selects the avx512 build
    // even without the AVX2 flag. Losing any AVX-512 requirement falls back to avx2, and anything
    // short of AVX2 gives baseline.
    const Case cases[] = {
        { "nothing", 0, 0, 0, false, false, false, KernelBuild::baseline },
        { "AVX, AVX2 and FMA with AVX state", osxsave | avx | fma, avx2, avxState, true, true, false,
          KernelBuild::avx2 },
        { "AVX2 without FMA", osxsave | avx, avx2, avxState, true, false, false, KernelBuild::baseline },
        { "AVX state not enabled by the OS", osxsave | avx | fma, avx2, 0x2, false, false, false,
          KernelBuild::baseline },
        { "no OSXSAVE", avx | fma, avx2 | avx512All, zmmState, false, false, false, KernelBuild::baseline },
        { "AVX-512 with ZMM state, AVX2 flag absent", osxsave | avx | fma, avx512All, zmmState, true, false, true,
          KernelBuild::avx512 },
        { "everything", osxsave | avx | fma, avx2 | avx512All, zmmState, true, true, true, KernelBuild::avx512 },
        { "AVX-512 without high ZMM state", osxsave | avx | fma, avx2 | avx512All, 0x66, true, true, false,
          KernelBuild::avx2 },
        { "AVX-512 without VL", osxsave | avx | fma, avx2 | (avx512All & ~(1u << 31)), zmmState, true, true, false,
          KernelBuild::avx2 },
    };

    for (const auto& c : cases)
    {
        // Only the three register words go in, so no real CPUID or XGETBV result is involved.
        const auto f = cpuFeaturesFromRegisters (c.leaf1Ecx, c.leaf7Ebx, c.xcr0);
        EXPECT_EQ (f.avx, c.avx) << c.what;
        EXPECT_EQ (f.avx2, c.avx2) << c.what;
        EXPECT_EQ (f.avx512, c.avx512) << c.what;
        EXPECT_EQ (selectKernelBuild (f), c.build) << c.what;
    }
}

#if (defined(__linux__) || defined(_WIN32)) && (defined(__x86_64__) || defined(__i386__) || defined(_M_X64))
namespace
{
/** The processor flags the Linux kernel reports (those it saves the register state of); empty elsewhere. */
std::set<std::string> linuxProcessorFlags()
{
    // Only the first line that starts with "flags" is read. The result is empty if the file cannot
    // be opened or has no such line.
    std::set<std::string> flags;
    // Under Wine the Linux root is drive Z:, and the path is read the same way.
    std::ifstream cpuinfo ("/proc/cpuinfo");
    std::string line;
    while (std::getline (cpuinfo, line))
        if (line.rfind ("flags", 0) == 0)
        {
            std::istringstream words (line.substr (line.find (':') + 1));
            for (std::string w; words >> w;)
                flags.insert (w);
            break;
        }
    return flags;
}

bool hasAvx512 (const std::set<std::string>& flags)
{
    // All four AVX-512 flags must be listed; a single missing one gives false.
    for (const auto* f : { "avx512f", "avx512dq", "avx512bw", "avx512vl" })
        if (flags.count (f) == 0)
            return false;
    return true;
}
} // namespace
#endif

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
TEST (CpuFeatures, DetectionAgreesWithTheOperatingSystem)
{
    const auto flags = linuxProcessorFlags();
    // A system without readable flags skips the test rather than failing it.
    if (flags.empty())
        GTEST_SKIP() << "no processor flags to compare with";

    const auto has = [&] (const char* f) { return flags.count (f) != 0; };
    const auto& detected = detectCpuFeatures();
    // Equal addresses show that detectCpuFeatures hands back one stored result, not a fresh one on
    // each call.
    EXPECT_EQ (&detected, &detectCpuFeatures());
    EXPECT_EQ (detected.avx, has ("avx"));
    // The AVX2 flag is compared with avx2 and fma together, the same pairing as the "AVX2 without
    // FMA" case.
    EXPECT_EQ (detected.avx2, has ("avx2") && has ("fma"));
    EXPECT_EQ (detected.avx512, hasAvx512 (flags));
}
#elif defined(_WIN32) && (defined(__x86_64__) || defined(_M_X64))
// Windows' own answers include whether it saves the register state. AVX-512 is compared with the extended state
// Windows reports as enabled; under Wine, which reports no more than the AVX state whatever the processor does, the
// operating system that saves the registers is the Linux kernel below it, and its flags are compared instead.
TEST (CpuFeatures, DetectionAgreesWithWindows)
{
    constexpr DWORD avxPresent = 39, avx2Present = 40, avx512FPresent = 41; // PF_AVX*_INSTRUCTIONS_AVAILABLE
    constexpr DWORD64 zmmState = 0xE0;                                      // opmask, upper and high ZMM
    const auto& detected = detectCpuFeatures();
    EXPECT_EQ (&detected, &detectCpuFeatures());
    EXPECT_EQ (detected.avx, IsProcessorFeaturePresent (avxPresent) != 0);
    EXPECT_EQ (detected.avx2, IsProcessorFeaturePresent (avx2Present) != 0);

    // Under Wine the Windows answers do not reflect AVX-512, so the Linux flags decide it and the
    // Windows comparison below is skipped.
    if (testsupport::runningUnderWine())
    {
        const auto flags = linuxProcessorFlags();
        ASSERT_FALSE (flags.empty()) << "Wine without the Linux kernel's processor flags";
        EXPECT_EQ (detected.avx512, hasAvx512 (flags));
        return;
    }

    using EnabledStateFunction = DWORD64 (WINAPI*)();
    // GetEnabledXStateFeatures is looked up at run time. If kernel32 has no such export the
    // pointer is null, and the ZMM state then counts as not enabled.
    const auto enabledState = reinterpret_cast<EnabledStateFunction> (
        reinterpret_cast<void*> (GetProcAddress (GetModuleHandleA ("kernel32.dll"), "GetEnabledXStateFeatures")));
    const auto zmmEnabled = enabledState != nullptr && (enabledState() & zmmState) == zmmState;
    EXPECT_EQ (detected.avx512, zmmEnabled && IsProcessorFeaturePresent (avx512FPresent) != 0);
}
#endif
