// The way into and out of the engine rate around the nonlinear stages: the 160/147 resampler where the
// host rate needs it, then the chosen oversampler (or its stereo twin where that computes the same).
#include "dsp/chain/EngineRateConverter.h"

#include "dsp/resampler/HostRateTable.h"

namespace klv2850
{
namespace
{
// The oversampler is two-channel with 2^factorExponent oversampling and polyphase IIR half-band
// filters. The two false flags turn off maximum quality and integer latency, which is why its
// delay can be fractional.
std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int factorExponent)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    return std::make_unique<Oversampling> (2, (size_t) factorExponent, Oversampling::filterHalfBandPolyphaseIIR, false,
                                           false);
}
} // namespace

ChainLatencyTable EngineRateConverter::prepare (double sampleRate, int maximumBlock)
{
    // Both oversamplers are rebuilt on every prepare, so either one is ready whatever choice comes
    // later.
    oversampler2x = makeOversampler (1);
    oversampler4x = makeOversampler (2);

    // The host-rate table decides whether the 160/147 step is needed and what multiple of its base
    // rate the host rate is.
    const auto rate = lookUpHostRate (sampleRate);
    resampling = rate.resample;
    rateMultiple = rate.multiple;

    stageBlock = maximumBlock;
    if (resampling)
    {
        // For example, 44.1 kHz becomes 48 kHz.
        internalRate = sampleRate * 160.0 / 147.0;
        // The 64-bit product cannot overflow. For example, a 512-sample block gives 81920 / 147 =
        // 557, plus 2 spare samples makes 559.
        internalBlock = (int) (((long long) maximumBlock * 160) / 147) + 2;
        // Without resampling the stage block stays the host block. With resampling it grows to the
        // internal block, because the oversamplers then take the resampled chunk.
        stageBlock = std::max (internalBlock, 1);
    }
    else
    {
        internalRate = sampleRate;
        internalBlock = 0;
    }

    for (auto* each : { oversampler2x.get(), oversampler4x.get() })
    {
        // The oversamplers are sized for stageBlock input samples and start from cleared filters.
        each->initProcessing ((size_t) stageBlock);
        each->reset();
    }
    // The stereo twins get the same factor exponents as their single-oversampler counterparts.
    stereoOversampler2x.prepare (1, stageBlock);
    stereoOversampler4x.prepare (2, stageBlock);

    if (resampling)
    {
        resamplerUp.prepare (160, 147, 32, 90.0, 2, maximumBlock, 0, 0);
        // The down resampler takes internal-rate blocks of up to internalBlock samples; choose
        // sets its starting phase again.
        resamplerDown.prepare (147, 160, 32, 90.0, 2, internalBlock, 112, 2);
        resampledBuffer.setSize (2, internalBlock);
        resampledBuffer.clear();
        // This buffer is sized to the host block, because it stands in for a mono chunk's missing
        // second output in lowerConverting.
        unusedRight.assign ((size_t) maximumBlock, 0.0f);
    }

    // This runs after internalRate is set, since the engine rate is built on it.
    updateEngineRate();

    // The oversamplers' delays are fractional; the chain makes its total whole (see computeChainLatencies).
    return computeChainLatencies (resampling, oversampler2x->getLatencyInSamples(),
                                  oversampler4x->getLatencyInSamples());
}

void EngineRateConverter::choose (int oversamplingChoice, const ChainLatencyTable& latencies) noexcept
{
    // The choice is stored before updateEngineRate, because activeOversampler reads it.
    choice = oversamplingChoice;
    updateEngineRate();

    // The null check lets choose run before prepare has built the oversamplers.
    for (auto* each : { oversampler2x.get(), oversampler4x.get() })
        if (each != nullptr)
            each->reset();
    stereoOversampler2x.reset();
    stereoOversampler4x.reset();

    if (resampling)
    {
        resamplerUp.reset();
        // The choice indexes the table's per-choice phase, so the down resampler restarts at the
        // phase that makes that choice's latency whole.
        resamplerDown.setInitialPhase (latencies.downsamplerPhase[(size_t) choice]);
        resamplerDown.reset();
    }
}

void EngineRateConverter::updateEngineRate() noexcept
{
    const auto* active = activeOversampler();
    // For example, a 44.1 kHz host resampled to 48 kHz with the 4x choice gives 192 kHz.
    currentEngineRate = (active != nullptr ? (double) active->getOversamplingFactor() : 1.0) * internalRate;
}

juce::dsp::Oversampling<float>* EngineRateConverter::oversampler (int factorExponent) const noexcept
{
    // Any exponent other than 1 returns the 4x oversampler.
    return factorExponent == 1 ? oversampler2x.get() : oversampler4x.get();
}

StereoOversampler& EngineRateConverter::stereoOversampler (int factorExponent) noexcept
{
    return factorExponent == 1 ? stereoOversampler2x : stereoOversampler4x;
}

juce::dsp::Oversampling<float>* EngineRateConverter::activeOversampler() const noexcept
{
    if (choice == 1)
        return oversampler2x.get();
    if (choice == 2)
        return oversampler4x.get();
    // Choice 0, or any value other than 1 or 2, means no oversampling.
    return nullptr;
}

EngineRateBlock EngineRateConverter::raiseConverting (juce::AudioBuffer<float>& chunk) noexcept
{
    const int numChannels = chunk.getNumChannels();
    const int n = chunk.getNumSamples();
    // internalRate starts out as the chunk itself and is replaced by the resampled copy when
    // resampling.
    EngineRateBlock engineRate { juce::dsp::AudioBlock<float> (chunk), {}, activeOversampler(), nullptr, 0 };
    auto& block = engineRate.internalRate;

    if (resampling)
    {
        // A mono chunk feeds its single channel as both resampler inputs.
        const float* inputs[2] = { chunk.getReadPointer (0), chunk.getReadPointer (std::min (1, numChannels - 1)) };
        engineRate.resampledLength = resamplerUp.processUp (inputs, n, resampledBuffer.getArrayOfWritePointers());
        // The block spans the chunk's channel count (at least one) and only the length the
        // resampler produced, which can change from chunk to chunk.
        block = juce::dsp::AudioBlock<float> (resampledBuffer)
                    .getSubsetChannelBlock (0, (size_t) std::max (numChannels, 1))
                    .getSubBlock (0, (size_t) engineRate.resampledLength);
    }

    auto* active = engineRate.oversampler;

    // A stereo block runs through the oversampler's two-channel twin when that computes the same.
    StereoOversampler* twin = nullptr;
    if (active != nullptr && block.getNumChannels() == 2)
    {
        auto* candidate = active == oversampler2x.get() ? &stereoOversampler2x : &stereoOversampler4x;
        if (candidate->mirrors (*active))
            twin = candidate;
    }

    engineRate.stereoOversampler = twin;
    // Without an oversampler, upsampled is the internal-rate block itself.
    engineRate.upsampled = twin != nullptr     ? twin->processSamplesUp (block)
                           : active != nullptr ? active->processSamplesUp (block)
                                               : block;
    return engineRate;
}

void EngineRateConverter::lowerConverting (EngineRateBlock& engineRate, juce::AudioBuffer<float>& chunk) noexcept
{
    const int numChannels = chunk.getNumChannels();
    const int n = chunk.getNumSamples();

    // Downsampling writes back into internalRate. Without resampling that block is the chunk
    // itself, so nothing more is needed.
    if (engineRate.stereoOversampler != nullptr)
        engineRate.stereoOversampler->processSamplesDown (engineRate.internalRate);
    else if (engineRate.oversampler != nullptr)
        engineRate.oversampler->processSamplesDown (engineRate.internalRate);

    if (! resampling)
        return;

    float* ch0 = chunk.getWritePointer (0);
    float* ch1 = numChannels > 1 ? chunk.getWritePointer (1) : nullptr;
    // Both resampled channels are read even for a mono chunk, since processUp wrote both.
    const float* inputs[2] = { resampledBuffer.getReadPointer (0), resampledBuffer.getReadPointer (1) };
    float* outputs[2] = { ch0, ch1 != nullptr ? ch1 : unusedRight.data() };

    // If the down resampler reports failure, the chunk is cleared to silence instead of keeping
    // stale samples.
    if (! resamplerDown.processDown (inputs, engineRate.resampledLength, outputs, n))
    {
        juce::FloatVectorOperations::clear (ch0, n);
        if (ch1 != nullptr)
            juce::FloatVectorOperations::clear (ch1, n);
    }
}
} // namespace klv2850
