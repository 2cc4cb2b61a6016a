#pragma once

// The chain benchmarks' settings and a processor set up with them, prepared for one host block size.
//
// The preamplifier configurations run the embedded models when the module has them; a model slot that is
// still empty after prepare is filled with one of the same size (fixed-seed random weights, or a smooth
// residual curve on the embedded tables' grid), so the cost measured is the same either way.
#include "core/VantrelProcessor.h"

#include <memory>
#include <vector>

namespace chainbench
{
struct ChainConfig
{
    const char* name;
    double rate;
    int oversample;
    int mode;
    bool fullEqualiser = false; ///< every band and both filters on, channels set separately
    float drive = 0.0f;         ///< "driveMic", %
    float expansion = 0.0f;     ///< "analogExpansion", %
    float morph = -1.0f;        ///< "impMorph", %, with the impedance morph switched on; < 0: morph off
    bool automated = false;     ///< the full equaliser's gains and corners move every 512 samples
};

/** Every setting the chain benchmarks run; "48k_x1" is the plug-in's defaults. */
const std::vector<ChainConfig>& chainConfigs();

/** A processor with a configuration's settings, prepared for blocks of blockSize at its rate. */
std::unique_ptr<klv2850::VantrelProcessor> makeChainProcessor (const ChainConfig& config, int blockSize);

/** Moves the full equaliser's settings along a sweep (step: the 512-sample piece number), as a host plays
    automation lanes. Message-thread work: keep it out of the timing. */
void stepEqualiserAutomation (klv2850::VantrelProcessor& processor, const ChainConfig& config, int step);

/** numSamples of two channels of fixed-seed white noise at about -12 dBFS. */
juce::AudioBuffer<float> chainNoise (int numSamples);
} // namespace chainbench
