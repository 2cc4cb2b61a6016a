// One chunk of the chain, stage by stage in signal order.
#include "dsp/chain/ChainMath.h"
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/chain/MidSide.h"

namespace klv2850
{
void ChannelStripChain::processChunk (juce::AudioBuffer<float>& chunk) noexcept
{
    const int numChannels = chunk.getNumChannels();
    const int n = chunk.getNumSamples();
    if (numChannels == 0 || n == 0)
        return;

    float* ch0 = chunk.getWritePointer (0);
    float* ch1 = chunk.getWritePointer (std::min (1, numChannels - 1));

    // Reconfiguration at the silent point of the crossfade. A structural equaliser change (in or out, a new
    // voicing) waits there too; while a setter is still writing it, the output stays silent a chunk longer.
    if (resetRequested.exchange (false) || eqEngine.isHoldingStructuralChange())
        fadeState = 1;
    if (fadeState == 1 && fadeGain <= 0.0 && eqEngine.takeOverAtSilence())
    {
        applyStructuralParameters();
        fadeState = 2;
    }

    const bool polarityOn = ChainParameterReads::isOn (raw.polarity);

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

    juce::dsp::Oversampling<float>* oversampler = nullptr;
    if (oversamplingChoice == 1)
        oversampler = oversampler2x.get();
    else if (oversamplingChoice == 2)
        oversampler = oversampler4x.get();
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
    context.numSamples = n;
    context.midSide = midSideEnabled && numChannels >= 2;
    context.analyserActive = analyserEnabled.load();
    context.autoTrimStateAtStart = autoTrimState.load();

    measureReferenceInput (chunk, context);

    inputGain.setTargetValue (inputGainTarget.load());
    inputGain.applyGain (chunk, n);
    updateLevelMeter (inputMeter, ch0, ch1, n);

    if (context.midSide)
        encodeMidSide (ch0, ch1, n);

    // First equaliser pass, with the analyser taps around it.
    if (context.analyserActive)
    {
        const int analyserMode = numChannels >= 2 ? analyserChannelMode.load() : 0;
        pushAnalyserSamples (preEqAnalyser, ch0, ch1, n, analyserMode);
        eqEngine.processBands (chunk);
        pushAnalyserSamples (postEqAnalyser, ch0, ch1, n, analyserMode);
    }
    else
    {
        eqEngine.processBands (chunk);
    }

    // The nonlinear section, at the internal rate times the oversampling factor.
    juce::dsp::AudioBlock<float> stageBlock (chunk);
    int resampledLength = 0;
    if (resamplingActive)
    {
        const float* inputs[2] = { ch0, ch1 };
        resampledLength = resamplerUp.processUp (inputs, n, resampledBuffer.getArrayOfWritePointers());
        stageBlock = juce::dsp::AudioBlock<float> (resampledBuffer)
                         .getSubsetChannelBlock (0, (size_t) std::max (numChannels, 1))
                         .getSubBlock (0, (size_t) resampledLength);
    }

    // A stereo block runs through the oversampler's two-channel twin when that computes the same.
    StereoOversampler* stereoOversampler = nullptr;
    if (oversampler != nullptr && stageBlock.getNumChannels() == 2)
    {
        auto* twin = oversampler == oversampler2x.get() ? &stereoOversampler2x : &stereoOversampler4x;
        if (twin->mirrors (*oversampler))
            stereoOversampler = twin;
    }

    auto upsampled = stereoOversampler != nullptr ? stereoOversampler->processSamplesUp (stageBlock)
                     : oversampler != nullptr     ? oversampler->processSamplesUp (stageBlock)
                                                  : stageBlock;
    const int stageLength = (int) upsampled.getNumSamples();

    processStaticShaperStage (upsampled, stageLength, context, activePreampMode);
    processNeuralStage (upsampled, stageLength, context, activePreampMode);
    processClipperStage (upsampled, stageLength, context);

    if (stereoOversampler != nullptr)
        stereoOversampler->processSamplesDown (stageBlock);
    else if (oversampler != nullptr)
        oversampler->processSamplesDown (stageBlock);

    if (resamplingActive)
    {
        const float* inputs[2] = { resampledBuffer.getReadPointer (0), resampledBuffer.getReadPointer (1) };
        float* outputs[2] = { ch0, numChannels > 1 ? ch1 : neuralInput[1].data() };
        if (! resamplerDown.processDown (inputs, resampledLength, outputs, n))
        {
            juce::FloatVectorOperations::clear (ch0, n);
            if (numChannels > 1)
                juce::FloatVectorOperations::clear (ch1, n);
        }
    }

    if (context.midSide)
        decodeMidSide (ch0, ch1, n);

    eqEngine.processFilters (chunk);
    applyDcBlocker (chunk);
    oversamplerDelayTrim.process (ch0, numChannels > 1 ? ch1 : nullptr, n); // whole-sample latency

    unityCompGain.setTargetValue (unityGainTarget.load());
    unityCompGain.applyGain (chunk, n);

    if (context.autoTrimStateAtStart == 1)
        accumulateAutoTrimOutput (ch0, ch1, n);

    outputGain.setTargetValue (outputGainTarget.load());
    outputGain.applyGain (chunk, n);
    updateLevelMeter (outputMeter, ch0, ch1, n);

    polarityFlip.process (chunk.getArrayOfWritePointers(), numChannels, n, polarityOn);

    if (fadeState != 0)
        applyCrossfade (chunk);
}

bool ChannelStripChain::dcBlockerRuns (int channel) const noexcept
{
    return ! (eqEngine.isEqIn (channel) && eqEngine.isHpfRunning (channel));
}

void ChannelStripChain::applyDcBlocker (juce::AudioBuffer<float>& chunk) noexcept
{
    const int n = chunk.getNumSamples();
    const int channels = std::min (chunk.getNumChannels(), 2);
    const double shareStep = 1.0 / std::max (0.01 * preparedSampleRate, 1.0); // 10 ms
    bool steady[2] {};

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& state = dcBlockerState[(size_t) ch];
        const bool running = dcBlockerRuns (ch);

        if (! running && state.share == 0.0)
            continue; // stopped, from rest

        if (running && state.share == 1.0)
            steady[ch] = true;
        else
            state.processFading (chunk.getWritePointer (ch), n, dcBlockerCoeff, running, shareStep);
    }

    if (steady[0] && steady[1])
    {
        DcBlockerState::processPair (dcBlockerState[0], dcBlockerState[1], chunk.getWritePointer (0),
                                     chunk.getWritePointer (1), n, dcBlockerCoeff);
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
        if (steady[ch])
            dcBlockerState[(size_t) ch].process (chunk.getWritePointer (ch), n, dcBlockerCoeff);
}

void ChannelStripChain::applyCrossfade (juce::AudioBuffer<float>& chunk) noexcept
{
    const int n = chunk.getNumSamples();
    const bool fadingOut = fadeState == 1;

    for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        float* samples = chunk.getWritePointer (ch);
        double g = fadeGain;

        for (int i = 0; i < n; ++i)
        {
            samples[i] = (float) (samples[i] * g);
            g = fadingOut ? std::max (0.0, g - fadeStep) : std::min (1.0, g + fadeStep);
        }
    }

    if (fadingOut)
    {
        fadeGain = std::max (0.0, fadeGain - n * fadeStep);
    }
    else
    {
        fadeGain += n * fadeStep;
        if (fadeGain >= 1.0)
        {
            fadeState = 0;
            fadeGain = 1.0;
        }
    }
}
} // namespace klv2850
