// The chain's meter, analyser and calibration taps, and the editor's analyser copies.
#include "core/VantrelProcessor.h"

namespace klv2850
{
void VantrelProcessor::prepareMeters (double sampleRate)
{
    meterBallistics = MeterBallistics::forSampleRate (sampleRate);
    inputMeter.resetMeanSquares();
    outputMeter.resetMeanSquares();
    autoTrim.prepare (sampleRate);
}

void VantrelProcessor::measureReferenceInput (const juce::AudioBuffer<float>& chunk,
                                              const StageContext& context) noexcept
{
    if (chunk.getNumChannels() == 0)
        return;

    const float* left = chunk.getReadPointer (0);
    const float* right = chunk.getReadPointer (chunk.getNumChannels() > 1 ? 1 : 0);
    autoTrim.measureInput (left, right, chunk.getNumSamples(), context.autoTrimStateAtStart);
}

void VantrelProcessor::accumulateAutoTrimOutput (const float* channel0, const float* channel1, int n) noexcept
{
    // Called only for chunks that began while measuring.
    autoTrim.measureOutput (channel0, channel1, n, AutoTrim::measuring);
}

void VantrelProcessor::updateLevelMeter (LevelMeterState& meter, const float* channel0, const float* channel1,
                                         int n) noexcept
{
    klv2850::updateLevelMeter (meter, meterBallistics, channel0, channel1, n);
}

void VantrelProcessor::pushAnalyserSamples (AnalyserRing& ring, const float* channel0, const float* channel1, int n,
                                            int mode) noexcept
{
    klv2850::pushAnalyserSamples (ring, channel0, channel1, n, mode);
}

void VantrelProcessor::copyPreEqAnalyserSamples (float* destination, int n) const noexcept
{
    copyAnalyserSamples (preEqAnalyser, destination, n);
}

void VantrelProcessor::copyPostEqAnalyserSamples (float* destination, int n) const noexcept
{
    copyAnalyserSamples (postEqAnalyser, destination, n);
}
} // namespace klv2850
