// The embedded neural documents run through the plug-in's own engine. Compiled once the engine is part of
// the tree.
#if __has_include("dsp/neural/WaveNetEngine.h")

#include "dsp/neural/WaveNetCPU.h"
#include "dsp/neural/WaveNetEngine.h"
#include "ui/images/ResourceCatalogue.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Each input's left and right documents alternate, so residuals[2 * m] and residuals[2 * m + 1] in
// the preamp test are one input's pair.
const char* const documentNames[] = { "wavenet_mic_lo_small_l_json", "wavenet_mic_lo_small_r_json",
                                      "wavenet_mic_hi_small_l_json", "wavenet_mic_hi_small_r_json",
                                      "wavenet_line_small_l_json",   "wavenet_line_small_r_json" };

// Copies the resource bytes into a string. A missing name gives an empty string, which is passed
// to loadModel unchanged.
std::string resourceText (const char* name)
{
    int size = 0;
    const auto* data = static_cast<const char*> (klv2850::getNamedResource (name, size));
    return data != nullptr ? std::string (data, (size_t) size) : std::string();
}

// Returns nullptr when the document fails to load. prepare runs only on a loaded engine, with the
// rate and the largest block the caller will feed.
std::unique_ptr<klv2850::WaveNetEngine> loadedEngine (const char* name, double rate, int block)
{
    auto engine = klv2850::createWaveNetEngine();
    if (! engine->loadModel (resourceText (name)))
        return nullptr;
    engine->prepare (rate, block);
    return engine;
}

/** Runs a signal through channel 0 in blocks and returns the residual (output minus input). */
std::vector<float> residualOf (klv2850::WaveNetEngine& engine, const std::vector<float>& input, int block)
{
    // Feeds the signal in block-sized slices, with a shorter last slice when needed, then
    // subtracts the input in place. At 16384 samples and 256 per block, that is 64 full blocks.
    std::vector<float> out (input.size());
    for (size_t start = 0; start < input.size(); start += (size_t) block)
    {
        const auto n = (int) std::min ((size_t) block, input.size() - start);
        engine.processMono (input.data() + start, out.data() + start, n);
    }
    for (size_t i = 0; i < out.size(); ++i)
        out[i] -= input[i];
    return out;
}

// Root mean square of the samples from index from onwards, which skips the start-up. The max with
// 1 keeps the divisor nonzero when from equals the size.
double rms (const std::vector<float>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += (double) v[i] * v[i];
    return std::sqrt (sum / (double) std::max<size_t> (1, v.size() - from));
}
} // namespace

TEST (NeuralDocuments, EngineReproducesTheReferenceForwardPass)
{
    // The reference lives in the directory the build passes as VANTREL_TEST_DATA_DIR. It names the
    // resource, rate, block sizes, dilation scale, input, expected output and tolerance.
    const auto referenceFile = juce::File (VANTREL_TEST_DATA_DIR).getChildFile ("wavenet_reference.json");
    ASSERT_TRUE (referenceFile.existsAsFile()) << referenceFile.getFullPathName();

    const auto reference = nlohmann::json::parse (referenceFile.loadFileAsString().toStdString());
    const auto input = reference.at ("input").get<std::vector<float>>();
    const auto expected = reference.at ("output").get<std::vector<double>>();
    // block_size is the slice fed per call and may be smaller than maximum_block, which only goes
    // to prepare.
    const auto block = reference.at ("block_size").get<int>();
    const auto tolerance = reference.at ("tolerance").get<double>();

    auto engine = loadedEngine (reference.at ("resource").get<std::string>().c_str(),
                                reference.at ("sample_rate").get<double>(), reference.at ("maximum_block").get<int>());
    ASSERT_NE (engine, nullptr);
    // The scale is set after prepare and before any audio, so the whole run uses the reference's
    // scale.
    engine->setDilationScale (reference.at ("dilation_scale").get<int>());

    std::vector<float> output (input.size());
    for (size_t start = 0; start < input.size(); start += (size_t) block)
        engine->processMono (input.data() + start, output.data() + start,
                             (int) std::min ((size_t) block, input.size() - start));

    double worst = 0.0;
    size_t worstAt = 0;
    // Tracks the largest absolute deviation and where it falls, so a failure names the sample.
    for (size_t i = 0; i < input.size(); ++i)
        if (std::abs (output[i] - expected[i]) > worst)
            worst = std::abs (output[i] - expected[i]), worstAt = i;

    EXPECT_LT (worst, tolerance) << "at sample " << worstAt;
}

TEST (NeuralDocuments, EveryModelLoadsAndBehavesLikeAGentlePreamp)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    // 16384 samples of a 220 Hz sine at half amplitude, which has an RMS of about 0.354.
    std::vector<float> tone (16384);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) i / rate));

    std::vector<std::vector<float>> residuals;

    for (const auto* name : documentNames)
    {
        SCOPED_TRACE (name);
        auto engine = loadedEngine (name, rate, block);
        ASSERT_NE (engine, nullptr);

        const auto residual = residualOf (*engine, tone, block);
        // level is the residual's RMS over the tone's RMS, both measured from sample 4096 on. A
        // level of 0.01 means a residual 40 dB below the tone, which falls inside both bounds.
        const auto level = rms (residual, 4096) / rms (tone, 4096);
        EXPECT_GT (level, 1e-4) << "the model colours the signal";
        EXPECT_LT (level, 0.05) << "gently";
        residuals.push_back (residual);
    }

    // Left and right differ a little, and the three inputs differ from each other.
    for (size_t model = 0; model < 3; ++model)
    {
        std::vector<float> difference (tone.size());
        for (size_t i = 0; i < tone.size(); ++i)
            difference[i] = residuals[2 * model][i] - residuals[2 * model + 1][i];
        // The left and right residuals of one input must differ by more than 1e-6 RMS.
        EXPECT_GT (rms (difference, 4096), 1e-6) << documentNames[2 * model];
    }
    // The mic-low and mic-high left residuals are compared at every 997th sample from 4096 on;
    // each sampled pair must differ.
    for (size_t i = 4096; i < tone.size(); i += 997)
        EXPECT_NE (residuals[0][i], residuals[2][i]);
}

TEST (NeuralDocuments, EveryEngineStartsSilentlyAfterAReset)
{
    // Whatever an engine ran before, silence after a reset stays below -90 dBFS from the first sample, at
    // every dilation scale the chain uses and with every kernel build this processor runs.
    constexpr double rate = 96000.0;
    constexpr int block = 512;
    // -90 dBFS as a linear amplitude: 10^(-90/20), about 3.16e-5.
    const auto limit = (float) std::pow (10.0, -90.0 / 20.0);

    // loud mixes a slow and a fast sine and peaks near 0.9. It fills the engine's history before
    // each reset.
    std::vector<float> loud (6000), silence (20000, 0.0f), output (silence.size());
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = (float) (0.8 * std::sin (0.05 * (double) i) + 0.1 * std::sin (0.9 * (double) i));

    for (const auto build :
         { klv2850::KernelBuild::baseline, klv2850::KernelBuild::avx2, klv2850::KernelBuild::avx512 })
    {
        for (const auto* name : documentNames)
        {
            // A fresh engine for each document and build. It is prepared once and then reused
            // across the four scales.
            klv2850::WaveNetCPU engine;
            // A build this processor cannot run is refused. The break leaves the document loop for
            // that build and moves on to the next build.
            if (! engine.setKernelBuild (build))
                break;
            ASSERT_TRUE (engine.loadModel (resourceText (name)));
            engine.prepare (rate, block);

            for (const int scale : { 1, 2, 4, 8 })
            {
                SCOPED_TRACE (std::string (name) + ", " + klv2850::kernelBuildName (build) + ", scale "
                              + std::to_string (scale));
                engine.setDilationScale (scale);
                std::vector<float> scratch (loud.size());
                // Runs the loud signal through in one call so the engine holds state from it,
                // which reset must then clear.
                engine.processStereo (loud.data(), loud.data(), scratch.data(), scratch.data(), (int) loud.size());
                engine.reset();

                float peak = 0.0f;
                // 20000 samples at 512 per block make 39 full blocks and a last block of 32.
                for (size_t start = 0; start < silence.size(); start += block)
                {
                    const auto n = (int) std::min ((size_t) block, silence.size() - start);
                    engine.processMono (silence.data() + start, output.data() + start, n);
                }
                // output is fully rewritten for each scale, so the peak covers only this run.
                for (const auto y : output)
                    peak = std::max (peak, std::abs (y));
                EXPECT_LT (peak, limit);
            }
        }
    }
}

#endif
