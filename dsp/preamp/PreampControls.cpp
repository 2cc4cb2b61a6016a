// The controls the preamplifier's model stages share: what a chunk reads at its start (the model and the
// impedance morph, drive and spread with their mute ramps, the low-end cut filter's tuning) and the ramps'
// per-sample amounts.
#include "dsp/preamp/PreampControls.h"

#include "dsp/common/RampTiming.h"

namespace klv2850
{
void PreampControls::prepare (int maximumSamples, int steps, bool driveMuted, bool spreadMuted)
{
    for (auto* buffer : { &driveAmount, &spreadAmount, &morphAmount })
        buffer->assign ((size_t) maximumSamples, 0.0);

    resetRampTo (driveMute, steps, driveMuted ? 0.0f : 1.0f);
    resetRampTo (spreadMute, steps, spreadMuted ? 0.0f : 1.0f);
    clearFilters();
}

void PreampControls::restart (const PreampStructure& newStructure, int engineSteps, double morphStart) noexcept
{
    structure = newStructure;
    retimeKeepingValue (driveMute, engineSteps);
    retimeKeepingValue (spreadMute, engineSteps);
    resetRampTo (morph, engineSteps, morphStart);
    clearFilters();
}

void PreampControls::clearFilters() noexcept
{
    for (auto& filter : lecfFilters)
        filter.clearState();
}

PreampChunk PreampControls::beginChunk (const PreampControlValues& values, int numChannels) noexcept
{
    // Impedance morph and model choice.
    PreampChunk chunk;
    if (structure.lineInput)
    {
        morph.setCurrentAndTargetValue (0.0);
        chunk.modelIndex = 2;
    }
    else if (structure.morphEnabled)
    {
        morph.setTargetValue (values.impMorph / 100.0);
        const double target = morph.getTargetValue();
        const bool resting = morph.getCurrentValue() == target && (target == 0.0 || target == 1.0);
        chunk.morphActive = ! resting;
        chunk.modelIndex = morph.getCurrentValue() >= 0.5 ? 1 : 0;
    }
    else
    {
        morph.setCurrentAndTargetValue (structure.micImpedanceHigh ? 1.0 : 0.0);
        chunk.modelIndex = structure.micImpedanceHigh ? 1 : 0;
    }

    chunk.drive = (structure.lineInput ? values.driveLine : values.driveMic) / 100.0;
    driveMute.setTargetValue (values.driveMuted ? 0.0f : 1.0f);
    chunk.spread = values.analogExpansion / 100.0 * 0.5;
    spreadMute.setTargetValue (values.analogExpansionMuted ? 0.0f : 1.0f);

    if (values.lecfValue > 1e-4f && ! values.lecfMuted)
    {
        tuneLecf (values.lecfValue, values.engineRate);
        chunk.lecfActive = true;
    }

    chunk.mode = structure.mode;
    chunk.numChannels = numChannels;
    return chunk;
}

void PreampControls::tuneLecf (float value, double engineRate) noexcept
{
    // The same control and rate give the same coefficients: work them out only when one of them moved.
    if (value == lecfTuning.value && engineRate == lecfTuning.engineRate)
        return;

    const double frequency = lecfFrequencyForValue (value);
    for (auto& filter : lecfFilters)
        setLecfCoefficients (filter, frequency, engineRate);

    lecfTuning = { value, engineRate };
}

void PreampControls::advance (int n, const PreampChunk& chunk, bool spread, bool withMorph) noexcept
{
    for (int t = 0; t < n; ++t)
        driveAmount[(size_t) t] = driveMute.getNextValue() * chunk.drive;

    if (spread)
        for (int t = 0; t < n; ++t)
            spreadAmount[(size_t) t] = spreadMute.getNextValue() * chunk.spread;

    if (withMorph)
        for (int t = 0; t < n; ++t)
            morphAmount[(size_t) t] = morph.getNextValue();
}
} // namespace klv2850
