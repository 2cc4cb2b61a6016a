// One chunk of the chain: one call per stage, in signal order.
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/chain/MidSide.h"

namespace klv2850
{
void ChannelStripChain::processChunk (juce::AudioBuffer<float>& chunk) noexcept
{
    const int numChannels = chunk.getNumChannels();
    const int n = chunk.getNumSamples();
    // An empty chunk returns before any stage, meter or fade moves.
    if (numChannels == 0 || n == 0)
        return;

    float* ch0 = chunk.getWritePointer (0);
    // A mono chunk points ch1 at channel 0 as well, so the two-channel calls below stay within the
    // buffer.
    float* ch1 = chunk.getWritePointer (std::min (1, numChannels - 1));

    if (silentPointMayBeDue())
        reconfigureAtSilentPoint();
    const bool polarityOn = ChainParameterReads::isOn (raw.polarity);
    // Both auto-trim measurements test the state read here, so a chunk measured at the input is
    // also measured at the output.
    const StageContext context = readStageContext (numChannels, n);

    if (context.autoTrimStateAtStart == AutoTrim::measuring)
        meterTaps.measureReferenceInput (chunk, context.autoTrimStateAtStart);
    applyInputGain (chunk);
    meterTaps.meterInput (ch0, ch1, n);

    // From here until the decode, channel 0 carries side and channel 1 carries mid, so the EQ
    // bands and the nonlinear section work on those signals.
    if (context.midSide)
        encodeMidSide (ch0, ch1, n);

    processEqBands (chunk, context);

    // The nonlinear section, at the internal rate times the oversampling factor.
    auto engineRate = engineRateConverter.raise (chunk);
    if (preamp.stageActs (context.preamp)) // neither model stage acts without drive
    {
        staticShaper.process (engineRate.upsampled, engineRate.length(), context.preamp, preamp);
        neural.process (engineRate.upsampled, engineRate.length(), context.preamp, preamp);
    }
    else
    {
        neural.rest();
    }
    // The clipper runs at the engine rate whether or not the model stages acted, and its drive
    // target is read once per chunk.
    clipper.process (engineRate.upsampled, engineRate.length(), numChannels, clipperDriveGainTarget.load());
    engineRateConverter.lower (engineRate, chunk);

    if (context.midSide)
        decodeMidSide (ch0, ch1, n);

    eqEngine.processFilters (chunk);
    applyDcBlocker (chunk);
    oversamplerDelayTrim.process (ch0, numChannels > 1 ? ch1 : nullptr, n); // whole-sample latency
    applyUnityCompensation (chunk);

    if (context.autoTrimStateAtStart == AutoTrim::measuring)
        meterTaps.measureAutoTrimOutput (ch0, ch1, n);

    applyOutputGain (chunk);
    meterTaps.meterOutput (ch0, ch1, n);
    polarityFlip.process (chunk.getArrayOfWritePointers(), numChannels, n, polarityOn);

    // The fade comes last, so a silent point silences everything the chain produced, polarity
    // included.
    if (fade.state() != SilentPointFade::idle)
        fade.apply (chunk);
}
} // namespace klv2850
