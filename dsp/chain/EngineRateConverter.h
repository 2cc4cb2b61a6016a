#pragma once

#include "dsp/chain/ChainLatency.h"
#include "dsp/resampler/RationalResampler.h"
#include "dsp/resampler/StereoOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace klv2850
{
/** A chunk's view at the engine rate while the nonlinear stages run, and what brings it back. */
struct EngineRateBlock
{
    juce::dsp::AudioBlock<float> internalRate; ///< the chunk, or its resampled copy at the internal rate
    juce::dsp::AudioBlock<float> upsampled;    ///< internalRate after the oversampler (or the same block)
    juce::dsp::Oversampling<float>* oversampler = nullptr;
    StereoOversampler* stereoOversampler = nullptr; ///< runs in place of oversampler where set
    int resampledLength = 0;

    int length() const noexcept { return (int) upsampled.getNumSamples(); }
};

/** The way into and out of the engine rate around the nonlinear stages: the 160/147 resampler where the host
    rate needs it (into the 48 kHz family), then the chosen oversampler, or its stereo twin where that computes
    the same. */
class EngineRateConverter
{
public:
    /** Builds the oversamplers and resamplers for blocks of up to maximumBlock host samples at sampleRate and
        says what the chain's latency is at each oversampling choice. Message thread; allocates. */
    ChainLatencyTable prepare (double sampleRate, int maximumBlock);

    /** Switches to an oversampling choice (0 none, 1 2x, 2 4x) and clears every filter, the down resampler
        starting from the phase that makes the choice's latency whole. Audio thread at a silent point. */
    void choose (int oversamplingChoice, const ChainLatencyTable& latencies) noexcept;

    /** Raises a chunk to the engine rate; lower brings the processed block back into the chunk. Audio thread. */
    EngineRateBlock raise (juce::AudioBuffer<float>& chunk) noexcept
    {
        if (resampling || choice != 0)
            return raiseConverting (chunk);

        // At the host rate without oversampling the stages run on the chunk itself.
        const juce::dsp::AudioBlock<float> block (chunk);
        return { block, block, nullptr, nullptr, 0 };
    }
    void lower (EngineRateBlock& engineRate, juce::AudioBuffer<float>& chunk) noexcept
    {
        if (resampling || engineRate.oversampler != nullptr || engineRate.stereoOversampler != nullptr)
            lowerConverting (engineRate, chunk);
    }

    bool isResampling() const noexcept { return resampling; }
    /** The host rate's multiple (1, 2 or 4) of its base rate. */
    int hostRateMultiple() const noexcept { return rateMultiple; }
    /** The rate after the resampler (the host rate where none runs), and its largest block (0 where none runs). */
    double internalSampleRate() const noexcept { return internalRate; }
    int internalBlockSize() const noexcept { return internalBlock; }
    /** The largest block at the internal rate. */
    int stageBlockSize() const noexcept { return stageBlock; }
    /** The present oversampling choice, and the rate the nonlinear stages run at with it. */
    int oversamplingChoice() const noexcept { return choice; }
    double engineSampleRate() const noexcept { return currentEngineRate; }

    juce::dsp::Oversampling<float>* oversampler (int factorExponent) const noexcept;
    StereoOversampler& stereoOversampler (int factorExponent) noexcept;

private:
    EngineRateBlock raiseConverting (juce::AudioBuffer<float>& chunk) noexcept;
    void lowerConverting (EngineRateBlock& engineRate, juce::AudioBuffer<float>& chunk) noexcept;

    /** Works out engineSampleRate for the present choice and rates. */
    void updateEngineRate() noexcept;
    /** The oversampler of the present choice; null without oversampling. */
    juce::dsp::Oversampling<float>* activeOversampler() const noexcept;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler2x, oversampler4x;
    /** Run stereo blocks in place of oversampler2x and oversampler4x while they compute the same. */
    StereoOversampler stereoOversampler2x, stereoOversampler4x;
    RationalResampler resamplerUp, resamplerDown;
    juce::AudioBuffer<float> resampledBuffer;
    /** Takes the down resampler's second channel where a mono chunk has none. */
    std::vector<float> unusedRight;

    bool resampling = false;
    int rateMultiple = 1;
    double internalRate = 48000.0;
    int internalBlock = 0;
    int stageBlock = 512;
    int choice = 0;
    double currentEngineRate = 48000.0;
};
} // namespace klv2850
