// The chain's meter, analyser and calibration taps, and the editor's analyser copies.
#include "dsp/meters/MeterTaps.h"

namespace klv2850
{
void MeterTaps::prepare (double sampleRate)
{
    // The ballistics follow the host rate; at 48 kHz the peak falls by a factor of 10^(-1/48000)
    // per sample. The means restart because the old averages were built with the old rate's
    // coefficient.
    ballistics = MeterBallistics::forSampleRate (sampleRate);
    input.resetMeanSquares();
    output.resetMeanSquares();
    trim.prepare (sampleRate);
}

void MeterTaps::measureReferenceInput (const juce::AudioBuffer<float>& chunk, int autoTrimStateAtStart) noexcept
{
    // A chunk with no channels has no read pointer to take, so nothing is measured.
    if (chunk.getNumChannels() == 0)
        return;

    const float* left = chunk.getReadPointer (0);
    // For a mono chunk channel 0 is passed as both sides, so the trim's right-channel sums repeat
    // the left.
    const float* right = chunk.getReadPointer (chunk.getNumChannels() > 1 ? 1 : 0);
    trim.measureInput (left, right, chunk.getNumSamples(), autoTrimStateAtStart);
}

void MeterTaps::measureAutoTrimOutput (const float* channel0, const float* channel1, int n) noexcept
{
    // The state is passed as measuring because callers route here only chunks that began while
    // measuring.
    trim.measureOutput (channel0, channel1, n, AutoTrim::measuring);
}

void MeterTaps::meterInput (const float* channel0, const float* channel1, int n) noexcept
{
    updateLevelMeter (input, ballistics, channel0, channel1, n);
}

void MeterTaps::meterOutput (const float* channel0, const float* channel1, int n) noexcept
{
    updateLevelMeter (output, ballistics, channel0, channel1, n);
}

// A mono chunk gets mode 0 whatever the editor chose; only stereo chunks use the editor's mode.
int MeterTaps::analyserModeFor (int numChannels) const noexcept { return numChannels >= 2 ? channelMode.load() : 0; }

void MeterTaps::analysePreEq (const juce::AudioBuffer<float>& chunk, int mode) noexcept
{
    const int numChannels = chunk.getNumChannels();
    // std::min picks channel 1 for stereo and channel 0 for mono, so a mono chunk feeds its one
    // channel as both sides.
    pushAnalyserSamples (preEq, chunk.getReadPointer (0), chunk.getReadPointer (std::min (1, numChannels - 1)),
                         chunk.getNumSamples(), mode);
}

void MeterTaps::analysePostEq (const juce::AudioBuffer<float>& chunk, int mode) noexcept
{
    const int numChannels = chunk.getNumChannels();
    pushAnalyserSamples (postEq, chunk.getReadPointer (0), chunk.getReadPointer (std::min (1, numChannels - 1)),
                         chunk.getNumSamples(), mode);
}

void MeterTaps::copyPreEqAnalyserSamples (float* destination, int n) const noexcept
{
    copyAnalyserSamples (preEq, destination, n);
}

void MeterTaps::copyPostEqAnalyserSamples (float* destination, int n) const noexcept
{
    copyAnalyserSamples (postEq, destination, n);
}
} // namespace klv2850
