// Preparing the processing chain, and the reconfiguration that runs at prepare and at the silent
// point of a crossfade.
#include "dsp/chain/ChainLatency.h"
#include "dsp/chain/ChainMath.h"
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/chain/CpuLoadClock.h"
#include "dsp/chain/HostRateTable.h"

namespace klv2850
{
namespace
{
std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int factorExponent)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    return std::make_unique<Oversampling> (2, (size_t) factorExponent, Oversampling::filterHalfBandPolyphaseIIR, false,
                                           false);
}
} // namespace

ChannelStripChain::ChannelStripChain (const ChainParameterReads& reads, NeuralModelSource neuralModels)
    : raw (reads)
    , neuralModelSource (neuralModels)
{
}

void ChannelStripChain::prepare (double sampleRate, int maximumExpectedSamplesPerBlock,
                                 const std::function<void()>& replaySettings,
                                 const std::function<void()>& reportLatency)
{
    const int block = std::max (maximumExpectedSamplesPerBlock, 1);
    preparedSampleRate = sampleRate;
    preparedBlockSize = block;
    CpuLoadClock::ticksPerSecond(); // measured here, never on the audio thread

    eqEngine.prepare (sampleRate, block, 2);

    dcBlockerCoeff = 1.0 - 4.0 * juce::MathConstants<double>::pi / sampleRate;
    for (auto& state : dcBlockerState)
        state.clear();

    oversampler2x = makeOversampler (1);
    oversampler4x = makeOversampler (2);

    const auto rate = lookUpHostRate (sampleRate);
    resamplingActive = rate.resample;
    hostRateMultiple = rate.multiple;

    int stageBlock = block;
    if (resamplingActive)
    {
        internalSampleRate = sampleRate * 160.0 / 147.0;
        internalBlockSize = (int) (((long long) block * 160) / 147) + 2;
        stageBlock = std::max (internalBlockSize, 1);
    }
    else
    {
        internalSampleRate = sampleRate;
        internalBlockSize = 0;
    }

    for (auto* oversampler : { oversampler2x.get(), oversampler4x.get() })
    {
        oversampler->initProcessing ((size_t) stageBlock);
        oversampler->reset();
    }
    stereoOversampler2x.prepare (1, stageBlock);
    stereoOversampler4x.prepare (2, stageBlock);

    // The oversamplers' delays are fractional; the chain makes its total whole (see computeChainLatencies).
    chainLatencies = computeChainLatencies (resamplingActive, oversampler2x->getLatencyInSamples(),
                                            oversampler4x->getLatencyInSamples());

    if (resamplingActive)
    {
        resamplerUp.prepare (160, 147, 32, 90.0, 2, block, 0, 0);
        resamplerDown.prepare (147, 160, 32, 90.0, 2, internalBlockSize, 112, 2);
        resampledBuffer.setSize (2, internalBlockSize);
        resampledBuffer.clear();
    }

    const auto& latencies = chainLatencies.hostSamples;
    passThroughDelay.prepare (*std::max_element (latencies.begin(), latencies.end()), 0);
    dryToChain.prepare (sampleRate);
    chainResting = false;
    chainHeard = false;
    polarityFlip.prepare (sampleRate, ChainParameterReads::isOn (raw.polarity));

    // The stage runs at most the largest oversampling factor this rate allows (4, or 2 at 176.4 and 192 kHz)
    // times the stage block; everything is sized for that now, whatever factor is chosen later.
    const int largestFactor = 1 << effectiveOversamplingChoice (kLargestOversampleChoice, hostRateMultiple);
    const int largestStageBlock = largestFactor * stageBlock;
    const size_t stageElements = (size_t) (largestStageBlock + 16);
    for (auto& buffer : neuralInput)
        buffer.assign (stageElements, 0.0f);
    for (auto& buffer : neuralScratch)
        buffer.assign (stageElements, 0.0f);
    for (auto* buffer : { &driveAmount, &spreadAmount, &morphAmount })
        buffer->assign (stageElements, 0.0);

    createNeuralEnginesIfMissing();
    prepareNeuralEngines (largestStageBlock);

    prepareMeters (sampleRate);

    doubleScratch.setSize (2, std::max (2 * block, 8192));
    dryScratch.setSize (2, doubleScratch.getNumSamples());

    const int steps = (int) std::floor (0.005 * sampleRate);
    const float trim = raw.inputTrim->load();
    const float inputDb = trim + (ChainParameterReads::isOn (raw.refCal) ? refCalInDb.load() : 0.0f);
    const float input = decibelsToGain (inputDb);
    const float output = decibelsToGain (raw.outputTrim->load());
    const bool unityOff = ! ChainParameterReads::isOn (raw.unityGain) || ChainParameterReads::isOn (raw.unityToClip);
    const float unity = unityOff ? 1.0f : decibelsToGain (-trim);
    resetRampTo (inputGain, steps, input);
    resetRampTo (outputGain, steps, output);
    resetRampTo (unityCompGain, steps, unity);
    inputGainTarget = input;
    outputGainTarget = output;
    unityGainTarget = unity;

    eqEngine.setHoldStructuralChanges (true);
    replaySettings();
    eqEngine.takeOverAtSilence(); // nothing plays during prepare: the replayed settings start at once

    resetRampTo (clipperDriveGain, steps, clipperDriveGainTarget.load());
    resetRampTo (driveMuteGain, steps, raw.driveMuted->load() ? 0.0f : 1.0f);
    resetRampTo (spreadMuteGain, steps, raw.analogExpansionMuted->load() ? 0.0f : 1.0f);

    for (auto& filter : lecfFilters)
        filter.clearState();

    fadeStep = 1.0 / std::max (0.015 * sampleRate, 1.0);

    applyStructuralParameters();
    passThroughDelay.setLatency (activeLatency);
    reportLatency();

    resetRequested.store (false);
    fadeState = 0;
    fadeGain = 1.0;
    hasBeenPrepared = true;
}

int ChannelStripChain::reportedLatencyFor (float oversampleValue) noexcept
{
    const int choice = effectiveOversamplingChoice (oversampleValue, hostRateMultiple);
    reportedLatency = chainLatencies.hostSamples[(size_t) choice];
    return reportedLatency;
}

void ChannelStripChain::applyStructuralParameters() noexcept
{
    activePreampMode = nearestChoice (raw.mode->load(), 0, 1) != 0 ? 1 : 0;
    activeMicImpedanceHigh = ChainParameterReads::isOn (raw.micImpedance);
    activeInput = nearestChoice (raw.input->load(), 0, 1);
    morphEnabled = raw.impMorphVariable->load() && activeInput == 0;
    midSideEnabled = ChainParameterReads::isOn (raw.msStereoMode);

    applyClipperChoice (nearestChoice (raw.clipper->load(), 0, 2));

    const int scale = dilationScaleFor (raw.oversample->load(), hostRateMultiple);
    oversamplingChoice = effectiveOversamplingChoice (raw.oversample->load(), hostRateMultiple);
    activeLatency = chainLatencies.hostSamples[(size_t) oversamplingChoice];
    const double engineRate = (1 << oversamplingChoice) * internalSampleRate;

    for (auto& model : neuralEngines)
        for (auto& engine : model)
            if (engine != nullptr)
            {
                engine->setDilationScale (scale);
                engine->setSampleRate (engineRate);
            }

    const int engineSteps = (int) std::floor (0.005 * engineRate);
    retimeKeepingValue (driveMuteGain, engineSteps);
    retimeKeepingValue (spreadMuteGain, engineSteps);

    const double morphStart = morphEnabled ? raw.impMorph->load() / 100.0 : (activeMicImpedanceHigh ? 1.0 : 0.0);
    resetRampTo (morphPosition, engineSteps, morphStart);
    morphWasActive = false;

    retimeKeepingValue (clipperDriveGain, engineSteps);

    for (auto& filter : lecfFilters)
        filter.clearState();
    for (int ch = 0; ch < 2; ++ch)
        dcBlockerState[(size_t) ch].rest (dcBlockerRuns (ch));

    for (auto& model : neuralEngines)
        for (auto& engine : model)
            if (engine != nullptr)
                engine->reset();

    for (auto* oversampler : { oversampler2x.get(), oversampler4x.get() })
        if (oversampler != nullptr)
            oversampler->reset();
    stereoOversampler2x.reset();
    stereoOversampler4x.reset();

    oversamplerDelayTrim.setDelay (chainLatencies.fractionalDelay[(size_t) oversamplingChoice]);

    if (resamplingActive)
    {
        resamplerUp.reset();
        resamplerDown.setInitialPhase (chainLatencies.downsamplerPhase[(size_t) oversamplingChoice]);
        resamplerDown.reset();
    }
}

void ChannelStripChain::release()
{
    eqEngine.reset();

    for (auto& model : neuralEngines)
        for (auto& engine : model)
            if (engine != nullptr)
                engine->reset();
}

} // namespace klv2850
