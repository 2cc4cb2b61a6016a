#pragma once

#include "dsp/meters/AnalyserRing.h"
#include "dsp/meters/AutoTrim.h"
#include "dsp/meters/LevelMeterState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace klv2850
{
/** The chain's taps for the editor: the input and output level meters, the spectrum analyser's rings
    before and after the equaliser's bands, and the automatic trim's measurement. The audio thread writes
    them; the editor reads them, and switches the analyser, from the message thread. */
class MeterTaps
{
public:
    /** Sets the meters' ballistics for the host rate and clears their means. Prepare. */
    void prepare (double sampleRate);

    /** The automatic trim's input side, on the raw chunk before any gain. Audio thread. */
    void measureReferenceInput (const juce::AudioBuffer<float>& chunk, int autoTrimStateAtStart) noexcept;
    /** The automatic trim's output side, for chunks that began while measuring. Audio thread. */
    void measureAutoTrimOutput (const float* channel0, const float* channel1, int n) noexcept;

    /** The level meters' blocks (channel1 = channel0 for mono). Audio thread. */
    void meterInput (const float* channel0, const float* channel1, int n) noexcept;
    void meterOutput (const float* channel0, const float* channel1, int n) noexcept;

    /** The analyser's channel mode for a chunk of numChannels: mono chunks always feed their one channel. */
    int analyserModeFor (int numChannels) const noexcept;
    /** The analyser's taps around the equaliser's bands, while the editor shows the spectrum. Audio thread. */
    void analysePreEq (const juce::AudioBuffer<float>& chunk, int mode) noexcept;
    void analysePostEq (const juce::AudioBuffer<float>& chunk, int mode) noexcept;

    /** The newest n analyser samples before / after the first equaliser pass, oldest first. Message thread. */
    void copyPreEqAnalyserSamples (float* destination, int n) const noexcept;
    void copyPostEqAnalyserSamples (float* destination, int n) const noexcept;

    LevelMeterState& inputMeter() noexcept { return input; }
    LevelMeterState& outputMeter() noexcept { return output; }
    /** The editor shows the spectrum: the analyser's taps run. Any thread. */
    std::atomic<bool>& analyserEnabled() noexcept { return analysing; }
    /** What the analyser hears of a stereo chunk (the modes of pushAnalyserSamples). Any thread. */
    std::atomic<int>& analyserChannelMode() noexcept { return channelMode; }
    AnalyserRing& preEqAnalyser() noexcept { return preEq; }
    AnalyserRing& postEqAnalyser() noexcept { return postEq; }
    AutoTrim& autoTrim() noexcept { return trim; }
    const AutoTrim& autoTrim() const noexcept { return trim; }

private:
    LevelMeterState input, output;
    MeterBallistics ballistics;
    std::atomic<bool> analysing { false };
    std::atomic<int> channelMode { 2 };
    AnalyserRing preEq, postEq;
    AutoTrim trim;
};
} // namespace klv2850
