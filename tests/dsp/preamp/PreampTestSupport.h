#pragma once

// Processors set up so that the preamplifier stages can be seen exactly: everything else in the chain
// is linear (equaliser out, clipper OFF, mid/side off, unity trims), so a stage's effect on x can be
// checked by feeding the expected stage output into an identical processor whose stage does nothing.

#include "tests/dsp/chain/ChainTestSupport.h"

#include "core/VantrelProcessor.h"
#include "dsp/preamp/WaveshaperLut.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace preamptest
{
struct Setting
{
    const char* id;
    float value;
};

/** A residual curve per model and side, each clearly different from the others, on a grid of -2..2. */
inline klv2850::WaveshaperLut makeCurve (int model, int side)
{
    klv2850::WaveshaperLut table;
    const double a = 0.05 + 0.04 * model + 0.013 * side;
    const double b = -0.02 - 0.03 * side + 0.01 * model;

    for (int i = 0; i <= 256; ++i)
    {
        const double x = -2.0 + i / 64.0;
        table.xGrid.push_back (x);
        table.residual.push_back (a * x * x + b * x * x * x);
    }

    table.range = 2.0;
    return table;
}

inline klv2850::WaveshaperLutSet makeCurves()
{
    klv2850::WaveshaperLutSet luts;
    for (int model = 0; model < 3; ++model)
        for (int side = 0; side < 2; ++side)
            luts[(size_t) model][(size_t) side] = makeCurve (model, side);
    return luts;
}

/** The drive a stage applies per sample when its drive is muted at sample fadeStart: 1 before, then a
    linear 240-step ramp (5 ms at 48 kHz) to 0, as the stage's mute ramp runs. */
inline std::vector<double> driveMutedAt (int fadeStart, int numSamples)
{
    juce::SmoothedValue<float> ramp;
    ramp.reset (240);
    ramp.setCurrentAndTargetValue (1.0f);

    std::vector<double> drive ((size_t) numSamples, 1.0);
    for (int t = 0; t < numSamples; ++t)
    {
        if (t == fadeStart)
            ramp.setTargetValue (0.0f);
        if (t >= fadeStart)
            drive[(size_t) t] = (double) ramp.getNextValue();
    }
    return drive;
}

/** A processor whose chain is linear apart from the preamplifier stages, prepared at 48 kHz. */
inline std::unique_ptr<klv2850::VantrelProcessor> makeProcessor (const std::vector<Setting>& settings,
                                                                 const klv2850::WaveshaperLutSet& luts,
                                                                 bool morphVariable = false, int blockSize = 256,
                                                                 double rate = 48000.0)
{
    auto p = std::make_unique<klv2850::VantrelProcessor>();
    chaintest::makeNeutral (*p);
    chaintest::setRaw (*p, "msStereoMode", 0.0f);

    for (const auto& s : settings)
        chaintest::setRaw (*p, s.id, s.value);

    p->impMorphVariable = morphVariable;
    p->chain.waveshaperLuts() = std::make_shared<const klv2850::WaveshaperLutSet> (luts);
    p->prepareToPlay (rate, blockSize);
    return p;
}

/** Runs a signal through a processor in blocks and returns the result. */
inline juce::AudioBuffer<float> render (klv2850::VantrelProcessor& p, const juce::AudioBuffer<float>& input,
                                        int blockSize = 256)
{
    auto output = input;
    chaintest::processInBlocks (p, output, blockSize);
    return output;
}
} // namespace preamptest
