// The host's two processing entries: single precision runs the chain chunk by chunk, double
// precision converts through a float scratch buffer or passes a neutral block straight through.
// Blocks that pass through (bypassed, or neutral in double precision) are delayed by the chain's
// latency; when the chain runs again it restarts from cleared histories, and its output takes
// over from the delayed dry signal along a crossfade. Engaging bypass while the chain is heard
// crossfades the other way first, the chain running on until only the dry signal is heard.
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/chain/CpuLoadClock.h"
#include "dsp/chain/NonFiniteInput.h"

namespace klv2850
{
void ChannelStripChain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const auto startTicks = CpuLoadClock::now();
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    const bool bypassed = ChainParameterReads::isOn (raw.bypass);

    if (bypassed && meterTaps.autoTrim().getState() != AutoTrim::idle)
        meterTaps.autoTrim().cancel();

    // The double-precision entry decides for itself whether a bypassed block still runs the chain.
    if (bypassed && ! insideDoubleEntry && ! isChainHeard())
    {
        load.store (0.0f);

        if (numChannels > 0)
            passThroughUntouched (buffer.getArrayOfWritePointers(), numChannels, numSamples);
        return;
    }

    // Before the first prepare nothing is sized: such blocks pass through untouched.
    if (! hasBeenPrepared)
        return;

    // Non-finite input is silence to the chain, and finite input is bounded far above any real signal: a single
    // NaN, or an intermediate that overflows, would otherwise stay in the filters' state.
    boundInputChannels (buffer.getArrayOfWritePointers(), numChannels, numSamples);

    if (insideDoubleEntry)
    {
        processChunks (buffer); // the double-precision entry keeps the dry path itself
    }
    else
    {
        headForDryOrChain (bypassed);
        processChunksWithDryPath (buffer);
        noteChainHeard();
    }

    if (hostRate > 0.0)
    {
        const double duration = numSamples / hostRate;
        const double elapsed = CpuLoadClock::secondsBetween (startTicks, CpuLoadClock::now());
        const double share = duration > 0.0 ? elapsed / duration : 0.0;
        load.store ((float) (0.9 * load.load() + 0.1 * share));
    }
}

void ChannelStripChain::processChunksWithDryPath (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (numChannels == 0)
        return;

    if (chainResting)
        restartChainFromPassThrough();

    if (! dryToChain.isActive())
    {
        passThroughDelay.remember (buffer.getArrayOfReadPointers(), numChannels, numSamples);
        if (numSamples <= preparedBlockSize)
            processChunk (buffer);
        else
            processChunks (buffer);
        passThroughDelay.setLatency (latency);
        return;
    }

    const int used = std::min (numChannels, 2);
    const int piece = std::max (dryScratch.getNumSamples(), 1);
    float* channels[2] {};

    for (int start = 0; start < numSamples; start += piece)
    {
        const int length = std::min (numSamples - start, piece);
        for (int ch = 0; ch < used; ++ch)
            channels[ch] = buffer.getWritePointer (ch, start);

        juce::AudioBuffer<float> view (channels, used, length);
        passThroughDelay.delayInto (view.getArrayOfReadPointers(), used, dryScratch.getArrayOfWritePointers(), length);
        processChunks (view);
        dryToChain.mix (channels, dryScratch.getArrayOfReadPointers(), used, length);
    }

    if (! dryToChain.isActive())
        passThroughDelay.setLatency (latency);
}

bool ChannelStripChain::isChainHeard() const noexcept { return hasBeenPrepared && chainHeard && ! chainResting; }

template <typename Sample>
void ChannelStripChain::passThroughUntouched (Sample* const* channels, int numChannels, int numSamples) noexcept
{
    passThroughDelay.delay (channels, numChannels, numSamples);
    chainResting = true;
    dryToChain.cancel();
}

void ChannelStripChain::headForDryOrChain (bool bypassed) noexcept
{
    if (bypassed)
        dryToChain.fadeToDry();
    else
        dryToChain.returnToChain();
}

void ChannelStripChain::noteChainHeard() noexcept
{
    chainHeard = true;

    // Once the crossfade to the dry signal has arrived, the next blocks pass through untouched.
    if (dryToChain.hasReachedDry())
    {
        dryToChain.cancel();
        chainResting = true;
        passThroughDelay.setLatency (latency);
    }
}

void ChannelStripChain::restartChainFromPassThrough() noexcept
{
    // The histories of the resamplers, oversamplers, equaliser, filters and engines still hold the audio of
    // the moment the chain stopped. The chain's output is not heard yet, so this is a silent point: the
    // chain restarts from rest with any reconfiguration asked for meanwhile, and then fades in.
    chainResting = false;
    resetRequested.store (false);
    fade.settle();
    polarityFlip.snapTo (ChainParameterReads::isOn (raw.polarity));
    eqEngine.takeOverAtSilence();
    eqEngine.clearState();
    applyStructuralParameters();
    // The chain's own restart (its filters filling from silence) passes while the dry signal still plays.
    dryToChain.start (latency + (int) (0.002 * hostRate));
}

void ChannelStripChain::processChunks (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const int chunkLength = std::max (preparedBlockSize, 1);

    if (numChannels == 0)
        return;

    if (numSamples <= chunkLength)
    {
        processChunk (buffer);
        return;
    }

    float* channels[2] {};
    const int used = std::min (numChannels, 2);

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int length = std::min (numSamples - start, chunkLength);
        for (int ch = 0; ch < used; ++ch)
            channels[ch] = buffer.getWritePointer (ch, start);

        juce::AudioBuffer<float> chunk (channels, used, length);
        processChunk (chunk);
    }
}

bool ChannelStripChain::chainGainsAtRest() const noexcept
{
    const auto settled = [] (const juce::SmoothedValue<float>& ramp, float target)
    { return ! ramp.isSmoothing() && ramp.getCurrentValue() == target; };

    return settled (inputGain, inputGainTarget.load()) && settled (outputGain, outputGainTarget.load())
           && settled (unityCompGain, unityGainTarget.load())
           && clipper.driveGainRestsAt (clipperDriveGainTarget.load())
           && polarityFlip.isAtRest (ChainParameterReads::isOn (raw.polarity));
}

bool ChannelStripChain::isNeutralDoubleBlock() const noexcept
{
    const bool linked = ChainParameterReads::isOn (raw.stereoLink);
    const bool eqOut = ! ChainParameterReads::isOn (raw.eqOn) && (linked || ! ChainParameterReads::isOn (raw.eqOnB));
    const bool lineInput = (int) (raw.input->load() + 0.5f) == 1;
    const float drive = lineInput ? raw.driveLine->load() : raw.driveMic->load();

    // Switching from the chain to the pass-through is immediate, so it waits until the chain's own output has
    // settled on what the pass-through gives: no hand-over in progress, no gain ramp still moving.
    return meterTaps.autoTrim().autoTrimState.load() != AutoTrim::measuring && eqOut
           && ! ChainParameterReads::isOn (raw.polarity) && ! ChainParameterReads::isOn (raw.unityGain)
           && drive < 0.001f && raw.analogExpansion->load() < 0.001f && (int) (raw.clipper->load() + 0.5f) == 0
           && std::abs (clipperDriveGainTarget.load() - 1.0f) < 1e-6f
           && (raw.lecfMuted->load() || raw.lecfFreq->load() < 0.001f) && std::abs (raw.inputTrim->load()) < 0.001f
           && std::abs (raw.outputTrim->load()) < 0.001f && ! resetRequested.load()
           && fade.state() == SilentPointFade::idle && ! dryToChain.isActive() && chainGainsAtRest();
}

void ChannelStripChain::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    const bool bypassed = ChainParameterReads::isOn (raw.bypass);

    if (bypassed && meterTaps.autoTrim().getState() != AutoTrim::idle)
        meterTaps.autoTrim().cancel();

    if (bypassed && ! isChainHeard())
    {
        if (numChannels > 0)
            passThroughUntouched (buffer.getArrayOfWritePointers(), numChannels, numSamples);
        return;
    }

    if (numChannels == 0 || ! hasBeenPrepared)
        return;

    boundInputChannels (buffer.getArrayOfWritePointers(), numChannels, numSamples);

    if (! bypassed && isNeutralDoubleBlock())
    {
        const int n = std::min (numSamples, doubleScratch.getNumSamples());
        const int right = numChannels > 1 ? 1 : 0;
        auto* left = doubleScratch.getWritePointer (0);
        auto* rightOut = doubleScratch.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            left[i] = (float) buffer.getSample (0, i);
            rightOut[i] = (float) buffer.getSample (right, i);
        }

        meterTaps.meterInput (left, rightOut, n);
        meterTaps.meterOutput (left, rightOut, n);
        passThroughDelay.delay (buffer.getArrayOfWritePointers(), numChannels, numSamples);
        chainResting = true;
        return;
    }

    if (chainResting)
        restartChainFromPassThrough();

    headForDryOrChain (bypassed);
    const int channels = std::min (numChannels, 2);
    const int piece = std::max (doubleScratch.getNumSamples(), 1);
    const juce::ScopedValueSetter<bool> inside (insideDoubleEntry, true);

    for (int start = 0; start < numSamples; start += piece)
    {
        const int length = std::min (numSamples - start, piece);
        const double* inputs[2] = { buffer.getReadPointer (0, start), buffer.getReadPointer (channels - 1, start) };
        const bool handingOver = dryToChain.isActive();

        if (handingOver)
            passThroughDelay.delayInto (inputs, channels, dryScratch.getArrayOfWritePointers(), length);
        else
            passThroughDelay.remember (inputs, channels, length);

        for (int ch = 0; ch < channels; ++ch)
        {
            const double* source = buffer.getReadPointer (ch, start);
            float* destination = doubleScratch.getWritePointer (ch);
            for (int i = 0; i < length; ++i)
                destination[i] = (float) source[i];
        }

        juce::AudioBuffer<float> view (doubleScratch.getArrayOfWritePointers(), channels, length);
        process (view);

        if (handingOver)
            dryToChain.mix (doubleScratch.getArrayOfWritePointers(), dryScratch.getArrayOfReadPointers(), channels,
                            length);

        for (int ch = 0; ch < channels; ++ch)
        {
            const float* source = doubleScratch.getReadPointer (ch);
            double* destination = buffer.getWritePointer (ch, start);
            for (int i = 0; i < length; ++i)
                destination[i] = (double) source[i];
        }
    }

    if (! dryToChain.isActive())
        passThroughDelay.setLatency (latency);

    noteChainHeard();
}
} // namespace klv2850
