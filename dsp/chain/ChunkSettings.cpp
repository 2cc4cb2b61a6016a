// What a chunk's stages read once at its start: the preamplifier's controls, and the switches of the taps.
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
StageContext ChannelStripChain::readStageContext (int numChannels, int numSamples) noexcept
{
    // Every control is loaded once here, so all stages in the chunk work from the same values even
    // if a control moves while the chunk runs.
    PreampControlValues values;
    values.impMorph = raw.impMorph->load();
    values.driveMic = raw.driveMic->load();
    values.driveLine = raw.driveLine->load();
    values.driveMuted = raw.driveMuted->load();
    values.analogExpansion = raw.analogExpansion->load();
    values.analogExpansionMuted = raw.analogExpansionMuted->load();
    values.lecfValue = raw.lecfFreq->load();
    values.lecfMuted = raw.lecfMuted->load();
    // The preamplifier is given the rate its stages actually run at, which includes any resampling
    // and oversampling, rather than the host rate.
    values.engineRate = engineRateConverter.engineSampleRate();

    StageContext context;
    context.preamp = preamp.beginChunk (values, numChannels);
    context.numChannels = numChannels;
    context.numSamples = numSamples;
    // Mid-side needs a pair of channels, so a mono chunk keeps it off even when it is enabled.
    context.midSide = midSideEnabled && numChannels >= 2;
    context.analyserActive = meterTaps.analyserEnabled().load();
    context.analyserMode = meterTaps.analyserModeFor (numChannels);
    // The auto-trim state is taken as it stood when the chunk began, apart from any later change
    // to the atomic.
    context.autoTrimStateAtStart = meterTaps.autoTrim().autoTrimState.load();
    return context;
}
} // namespace klv2850
