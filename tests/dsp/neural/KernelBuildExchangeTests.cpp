// Every kernel build's output for a shipped neural model and for a plain WaveNet document, exchanged between two
// builds of the suite. VANTREL_KERNEL_OUTPUT_DIR=DIR writes each build's output there as raw floats; given
// VANTREL_KERNEL_REFERENCE_DIR, each build's output must equal the one of its name there bit for bit. The Windows
// checks let the Linux suite write and the Windows suite (under Wine) compare, so each Windows kernel is shown to
// compute exactly what the same kernel computes on Linux. Either way every build must agree with the scalar
// reference within the fused builds' rounding.
#include "dsp/neural/NeuralKernels.h"
#include "dsp/neural/WaveNetCPU.h"
#include "resources/NamedResource.h"
#include "tests/support/WaveNetDocuments.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace klv2850;

namespace
{
constexpr int kBlock = 96;
constexpr int kSamples = kBlock * 64;

std::string resourceText (const char* name)
{
    int size = 0;
    const auto* data = static_cast<const char*> (getNamedResource (name, size));
    return data != nullptr ? std::string (data, (size_t) size) : std::string();
}

/** A loud, busy signal that drives the network well into its curves. */
std::vector<float> drive()
{
    std::vector<float> x (kSamples);
    for (int t = 0; t < kSamples; ++t)
        x[(size_t) t] = (float) (0.8 * std::sin (0.013 * t) * std::sin (0.29 * t) + 0.15 * std::sin (2.3 * t));
    return x;
}

/** The document's output with one kernel build, run in blocks as the chain runs it; empty when this processor
    cannot run the build. */
std::vector<float> run (const std::string& document, KernelBuild build)
{
    WaveNetCPU engine;
    EXPECT_TRUE (engine.loadModel (document));
    engine.prepare (48000.0, kBlock);

    if (! engine.setKernelBuild (build))
        return {};

    const auto x = drive();
    std::vector<float> y (x.size());
    for (int start = 0; start < kSamples; start += kBlock)
        engine.processMono (x.data() + start, y.data() + start, kBlock);
    return y;
}

juce::File folderFrom (const char* variable)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
    return path.isNotEmpty() ? juce::File (path) : juce::File();
}
} // namespace

TEST (KernelBuildExchange, EveryBuildMatchesTheReferenceAndTheOtherSuitesOutput)
{
    const std::pair<const char*, std::string> documents[] = {
        { "mic_lo_film", resourceText ("wavenet_mic_lo_small_l_json") },
        { "plain", testsupport::WaveNetDocumentBuilder (testsupport::WaveNetDocumentBuilder::Type::plain)
                       .fillRandom (17, 0.3)
                       .text() },
    };
    const auto outputFolder = folderFrom ("VANTREL_KERNEL_OUTPUT_DIR");
    const auto referenceFolder = folderFrom ("VANTREL_KERNEL_REFERENCE_DIR");

    for (const auto& [documentName, document] : documents)
    {
        ASSERT_FALSE (document.empty()) << documentName;
        const auto reference = run (document, KernelBuild::reference);

        for (const auto build :
             { KernelBuild::reference, KernelBuild::baseline, KernelBuild::avx2, KernelBuild::avx512 })
        {
            const auto y = run (document, build);
            const auto name = juce::String (documentName) + "_" + kernelBuildName (build) + ".f32";

            if (y.empty())
            {
                EXPECT_FALSE (referenceFolder.getChildFile (name).existsAsFile())
                    << name << " was written by a suite whose processor runs a build this one cannot";
                continue;
            }

            for (size_t t = 0; t < y.size(); ++t)
                ASSERT_NEAR (y[t], reference[t], 1.0e-4f) << name << ", sample " << t;

            if (outputFolder != juce::File())
            {
                ASSERT_TRUE (outputFolder.createDirectory());
                ASSERT_TRUE (outputFolder.getChildFile (name).replaceWithData (y.data(), y.size() * sizeof (float)));
            }

            if (referenceFolder != juce::File())
            {
                juce::MemoryBlock expected;
                ASSERT_TRUE (referenceFolder.getChildFile (name).loadFileAsData (expected))
                    << referenceFolder.getChildFile (name).getFullPathName();
                ASSERT_EQ (expected.getSize(), y.size() * sizeof (float)) << name;

                size_t differing = 0, first = y.size();
                for (size_t t = 0; t < y.size(); ++t)
                    if (std::memcmp (static_cast<const float*> (expected.getData()) + t, &y[t], sizeof (float)) != 0)
                        if (differing++ == 0)
                            first = t;

                EXPECT_EQ (differing, 0u) << name << ": " << differing << " samples differ from the other suite's, "
                                          << "the first at " << first;
            }
        }
    }
}
