// The chain's meter, analyser and calibration taps, and the editor's analyser copies.
#include "dsp/chain/ChannelStripChain.h"

namespace klv2850
{
void ChannelStripChain::prepareMeters (double sampleRate)
{
    meterBallistics = MeterBallistics::forSampleRate (sampleRate);
    inputMeter.resetMeanSquares();
    outputMeter.resetMeanSquares();
    autoTrim.prepare (sampleRate);
}

void ChannelStripChain::measureReferenceInput (const juce::AudioBuffer<float>& chunk,
                                               const StageContext& context) noexcept
{
    if (chunk.getNumChannels() == 0)
        return;

    const float* left = chunk.getReadPointer (0);
    const float* right = chunk.getReadPointer (chunk.getNumChannels() > 1 ? 1 : 0);
    autoTrim.measureInput (left, right, chunk.getNumSamples(), context.autoTrimStateAtStart);
}

void ChannelStripChain::accumulateAutoTrimOutput (const float* channel0, const float* channel1, int n) noexcept
{
    // Called only for chunks that began while measuring.
    autoTrim.measureOutput (channel0, channel1, n, AutoTrim::measuring);
}

void ChannelStripChain::updateLevelMeter (LevelMeterState& meter, const float* channel0, const float* channel1,
                                          int n) noexcept
{
    klv2850::updateLevelMeter (meter, meterBallistics, channel0, channel1, n);
}

void ChannelStripChain::pushAnalyserSamples (AnalyserRing& ring, const float* channel0, const float* channel1, int n,
                                             int mode) noexcept
{
    klv2850::pushAnalyserSamples (ring, channel0, channel1, n, mode);
}

void ChannelStripChain::copyPreEqAnalyserSamples (float* destination, int n) const noexcept
{
    copyAnalyserSamples (preEqAnalyser, destination, n);
}

void ChannelStripChain::copyPostEqAnalyserSamples (float* destination, int n) const noexcept
{
    copyAnalyserSamples (postEqAnalyser, destination, n);
}
} // namespace klv2850
