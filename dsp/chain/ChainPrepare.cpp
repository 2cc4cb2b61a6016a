// Preparing the processing chain, and the reconfiguration that runs at prepare and at the silent
// point of a crossfade.
#include "dsp/chain/ChainMath.h"
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/chain/CpuLoadClock.h"

namespace klv2850
{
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
    hostRate = sampleRate;
    preparedBlockSize = block;
    CpuLoadClock::ticksPerSecond(); // measured here, never on the audio thread

    eqEngine.prepare (sampleRate, block, 2);
    dcBlocker.prepare (sampleRate);
    chainLatencies = engineRateConverter.prepare (sampleRate, block);

    const auto& latencies = chainLatencies.hostSamples;
    passThroughDelay.prepare (*std::max_element (latencies.begin(), latencies.end()), 0);
    dryToChain.prepare (sampleRate);
    chainResting = false;
    chainHeard = false;
    polarityFlip.prepare (sampleRate, ChainParameterReads::isOn (raw.polarity));

    // The stage runs at most the largest oversampling factor this rate allows (4, or 2 at 176.4 and 192 kHz)
    // times the stage block; everything is sized for that now, whatever factor is chosen later.
    const int hostRateMultiple = engineRateConverter.hostRateMultiple();
    const int largestFactor = 1 << effectiveOversamplingChoice (kLargestOversampleChoice, hostRateMultiple);
    const int largestStageBlock = largestFactor * engineRateConverter.stageBlockSize();

    neural.createEnginesIfMissing (neuralModelSource());
    neural.prepare (largestStageBlock, engineRateConverter.internalSampleRate(),
                    dilationScaleFor (kLargestOversampleChoice, hostRateMultiple));

    meterTaps.prepare (sampleRate);

    doubleScratch.setSize (2, std::max (2 * block, 8192));
    dryScratch.setSize (2, doubleScratch.getNumSamples());

    const int steps = (int) std::floor (0.005 * sampleRate);
    prepareGains();

    eqEngine.setHoldStructuralChanges (true);
    replaySettings();
    eqEngine.takeOverAtSilence(); // nothing plays during prepare: the replayed settings start at once

    clipper.prepare (steps, clipperDriveGainTarget.load());
    preamp.prepare (largestStageBlock + 16, steps, raw.driveMuted->load(), raw.analogExpansionMuted->load());
    fade.prepare (sampleRate);

    applyStructuralParameters();
    passThroughDelay.setLatency (latency);
    reportLatency();

    resetRequested.store (false);
    fade.settle();
    hasBeenPrepared = true;
}

void ChannelStripChain::prepareGains()
{
    const int steps = (int) std::floor (0.005 * hostRate);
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
}

int ChannelStripChain::reportedLatencyFor (float oversampleValue) noexcept
{
    const int choice = effectiveOversamplingChoice (oversampleValue, engineRateConverter.hostRateMultiple());
    return chainLatencies.hostSamples[(size_t) choice];
}

void ChannelStripChain::applyStructuralParameters() noexcept
{
    PreampStructure structure;
    structure.mode = nearestChoice (raw.mode->load(), 0, 1) != 0 ? 1 : 0;
    structure.micImpedanceHigh = ChainParameterReads::isOn (raw.micImpedance);
    structure.lineInput = nearestChoice (raw.input->load(), 0, 1) == 1;
    structure.morphEnabled = raw.impMorphVariable->load() && ! structure.lineInput;
    midSideEnabled = ChainParameterReads::isOn (raw.msStereoMode);

    clipper.choose (nearestChoice (raw.clipper->load(), 0, 2));

    const int hostRateMultiple = engineRateConverter.hostRateMultiple();
    const int scale = dilationScaleFor (raw.oversample->load(), hostRateMultiple);
    const int oversamplingChoice = effectiveOversamplingChoice (raw.oversample->load(), hostRateMultiple);
    latency = chainLatencies.hostSamples[(size_t) oversamplingChoice];
    const double engineRate = (1 << oversamplingChoice) * engineRateConverter.internalSampleRate();
    neural.retune (scale, engineRate);

    const int engineSteps = (int) std::floor (0.005 * engineRate);
    const double morphStart =
        structure.morphEnabled ? raw.impMorph->load() / 100.0 : (structure.micImpedanceHigh ? 1.0 : 0.0);
    preamp.restart (structure, engineSteps, morphStart);
    clipper.retime (engineSteps);
    dcBlocker.rest (dcBlockerRuns());
    engineRateConverter.choose (oversamplingChoice, chainLatencies);
    oversamplerDelayTrim.setDelay (chainLatencies.fractionalDelay[(size_t) oversamplingChoice]);
}

void ChannelStripChain::reconfigureAtSilentPoint() noexcept
{
    // A structural equaliser change (in or out, a new voicing) waits for the silent point too; while a setter is
    // still writing it, the output stays silent a chunk longer.
    if (resetRequested.exchange (false) || eqEngine.isHoldingStructuralChange())
        fade.fadeOut();
    if (fade.isSilent() && eqEngine.takeOverAtSilence())
    {
        applyStructuralParameters();
        // The retuned chain restarts from cleared histories (the resamplers and oversamplers fill from silence);
        // that onset passes while the output is still silent, and the fade in begins after it.
        fade.fadeInAfter (latency + (int) (0.002 * hostRate));
    }
}

void ChannelStripChain::release()
{
    eqEngine.reset();
    neural.reset();
}
} // namespace klv2850
