// One chunk of the chain: one call per stage, in signal order. Each stage's function lives in the file of
// its kind (gains, equaliser, engine rate, preamplifier, meters, DC blocker, fade).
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

    reconfigureAtSilentPoint();
    const bool polarityOn = ChainParameterReads::isOn (raw.polarity);
    const StageContext context = readStageContext (numChannels, n);

    measureReferenceInput (chunk, context);
    applyInputGain (chunk);
    updateLevelMeter (inputMeter, ch0, ch1, n);

    if (context.midSide)
        encodeMidSide (ch0, ch1, n);

    processEqBandsStage (chunk, context);

    // The nonlinear section, at the internal rate times the oversampling factor.
    auto engineRate = raiseToEngineRate (chunk);
    processStaticShaperStage (engineRate.upsampled, engineRate.length(), context, activePreampMode);
    processNeuralStage (engineRate.upsampled, engineRate.length(), context, activePreampMode);
    processClipperStage (engineRate.upsampled, engineRate.length(), context);
    lowerToHostRate (engineRate, chunk);

    if (context.midSide)
        decodeMidSide (ch0, ch1, n);

    eqEngine.processFilters (chunk);
    applyDcBlocker (chunk);
    oversamplerDelayTrim.process (ch0, numChannels > 1 ? ch1 : nullptr, n); // whole-sample latency
    applyUnityCompensation (chunk);

    if (context.autoTrimStateAtStart == 1)
        accumulateAutoTrimOutput (ch0, ch1, n);

    applyOutputGain (chunk);
    updateLevelMeter (outputMeter, ch0, ch1, n);
    polarityFlip.process (chunk.getArrayOfWritePointers(), numChannels, n, polarityOn);

    if (fadeState != 0)
        applyCrossfade (chunk);
}
} // namespace klv2850
