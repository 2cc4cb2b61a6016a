// The way into and out of the engine rate around the nonlinear stages: the 160/147 resampler where the
// host rate needs it, then the chosen oversampler (or its stereo twin where that computes the same).
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
ChannelStripChain::EngineRateBlock ChannelStripChain::raiseToEngineRate (juce::AudioBuffer<float>& chunk) noexcept
{
    const int numChannels = chunk.getNumChannels();
    const int n = chunk.getNumSamples();
    // The block starts as the chunk itself and takes the present oversampler; the stereo twin and
    // the resampled length are filled in below.
    EngineRateBlock engineRate { juce::dsp::AudioBlock<float> (chunk), {}, activeOversampler(), nullptr, 0 };
    auto& stageBlock = engineRate.internalRate;

    if (resamplingActive)
    {
        // A mono chunk passes its only channel as both resampler inputs.
        const float* inputs[2] = { chunk.getReadPointer (0), chunk.getReadPointer (std::min (1, numChannels - 1)) };
        engineRate.resampledLength = resamplerUp.processUp (inputs, n, resampledBuffer.getArrayOfWritePointers());
        // The stage block is cut to the chunk's channel count (at least one) and to the samples
        // processUp produced in this chunk.
        stageBlock = juce::dsp::AudioBlock<float> (resampledBuffer)
                         .getSubsetChannelBlock (0, (size_t) std::max (numChannels, 1))
                         .getSubBlock (0, (size_t) engineRate.resampledLength);
    }

    auto* oversampler = engineRate.oversampler;

    // A stereo block runs through the oversampler's two-channel twin when that computes the same.
    StereoOversampler* stereoOversampler = nullptr;
    // The twin is used only for a two-channel block, and only while it mirrors the chosen
    // oversampler.
    if (oversampler != nullptr && stageBlock.getNumChannels() == 2)
    {
        auto* twin = oversampler == oversampler2x.get() ? &stereoOversampler2x : &stereoOversampler4x;
        if (twin->mirrors (*oversampler))
            stereoOversampler = twin;
    }

    engineRate.stereoOversampler = stereoOversampler;
    // With no oversampler the stages run directly on the internal-rate block.
    engineRate.upsampled = stereoOversampler != nullptr ? stereoOversampler->processSamplesUp (stageBlock)
                           : oversampler != nullptr     ? oversampler->processSamplesUp (stageBlock)
                                                        : stageBlock;
    return engineRate;
}

void ChannelStripChain::lowerToHostRate (EngineRateBlock& engineRate, juce::AudioBuffer<float>& chunk) noexcept
{
    const int numChannels = chunk.getNumChannels();
    const int n = chunk.getNumSamples();

    // Downsampling lands in internalRate, which is the chunk itself when no resampling runs, so
    // the early return below leaves the result in place.
    if (engineRate.stereoOversampler != nullptr)
        engineRate.stereoOversampler->processSamplesDown (engineRate.internalRate);
    else if (engineRate.oversampler != nullptr)
        engineRate.oversampler->processSamplesDown (engineRate.internalRate);

    if (! resamplingActive)
        return;

    float* ch0 = chunk.getWritePointer (0);
    float* ch1 = numChannels > 1 ? chunk.getWritePointer (1) : nullptr;
    const float* inputs[2] = { resampledBuffer.getReadPointer (0), resampledBuffer.getReadPointer (1) };
    // A mono chunk's second output goes into neuralInput[1], so the down resampler always has two
    // channels to write.
    float* outputs[2] = { ch0, ch1 != nullptr ? ch1 : neuralInput[1].data() };

    // If processDown fails, the chunk's channels are cleared rather than left with stale samples.
    if (! resamplerDown.processDown (inputs, engineRate.resampledLength, outputs, n))
    {
        juce::FloatVectorOperations::clear (ch0, n);
        if (ch1 != nullptr)
            juce::FloatVectorOperations::clear (ch1, n);
    }
}
} // namespace klv2850
