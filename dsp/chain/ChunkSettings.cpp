// What a chunk's stages read once at its start: the preamplifier model and impedance morph, drive and
// spread with their mute ramps, the low-end cut filter's tuning, and the switches of the taps.
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/chain/LecfFilter.h"

namespace klv2850
{
juce::dsp::Oversampling<float>* ChannelStripChain::activeOversampler() const noexcept
{
    if (oversamplingChoice == 1)
        return oversampler2x.get();
    if (oversamplingChoice == 2)
        return oversampler4x.get();
    return nullptr;
}

StageContext ChannelStripChain::readStageContext (int numChannels, int numSamples) noexcept
{
    // Impedance morph and model choice.
    StageContext context;
    if (activeInput == 1)
    {
        morphPosition.setCurrentAndTargetValue (0.0);
        context.modelIndex = 2;
    }
    else if (morphEnabled)
    {
        morphPosition.setTargetValue (raw.impMorph->load() / 100.0);
        const double target = morphPosition.getTargetValue();
        const bool resting = morphPosition.getCurrentValue() == target && (target == 0.0 || target == 1.0);
        context.morphActive = ! resting;
        context.modelIndex = morphPosition.getCurrentValue() >= 0.5 ? 1 : 0;
    }
    else
    {
        morphPosition.setCurrentAndTargetValue (activeMicImpedanceHigh ? 1.0 : 0.0);
        context.modelIndex = activeMicImpedanceHigh ? 1 : 0;
    }

    context.drive = (activeInput == 1 ? raw.driveLine->load() : raw.driveMic->load()) / 100.0;
    driveMuteGain.setTargetValue (raw.driveMuted->load() ? 0.0f : 1.0f);
    context.spread = raw.analogExpansion->load() / 100.0 * 0.5;
    spreadMuteGain.setTargetValue (raw.analogExpansionMuted->load() ? 0.0f : 1.0f);

    const auto* oversampler = activeOversampler();
    const double engineRate =
        (oversampler != nullptr ? (double) oversampler->getOversamplingFactor() : 1.0) * internalSampleRate;

    const float lecfValue = raw.lecfFreq->load();
    if (lecfValue > 1e-4f && ! raw.lecfMuted->load())
    {
        const double frequency = lecfFrequencyForValue (lecfValue);
        for (auto& filter : lecfFilters)
            setLecfCoefficients (filter, frequency, engineRate);
        context.lecfActive = true;
    }

    context.numChannels = numChannels;
    context.numSamples = numSamples;
    context.midSide = midSideEnabled && numChannels >= 2;
    context.analyserActive = analyserEnabled.load();
    context.autoTrimStateAtStart = autoTrimState.load();
    return context;
}
} // namespace klv2850
