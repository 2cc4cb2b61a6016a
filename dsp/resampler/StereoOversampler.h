#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace klv2850
{
/** juce::dsp::Oversampling's half-band polyphase IIR oversampling (2 channels, standard quality, no
    integer-latency delay) run over both channels at once. JUCE runs each channel's allpass cascades
    one sample after another, a chain of dependent steps; here the direct and delayed paths of the left
    and right channel advance side by side in one four-lane vector, with JUCE's filters (designed by
    the same calls) and JUCE's arithmetic in each lane, so the output is JUCE's bit for bit.

    Use it in place of an Oversampling object only while `mirrors` says it computes what that object
    does; it serves stereo blocks (a mono block is left to JUCE, whose mono handling it does not copy). */
class StereoOversampler
{
public:
    /** Designs the stages for a factor of 2^factorExponent (1 or 2) and sizes the buffers for blocks of up
        to maximumBlock samples; clears the state. Message thread; allocates. */
    void prepare (int factorExponent, int maximumBlock);
    /** Clears the filter state. Audio thread; no allocation. */
    void reset() noexcept;

    /** True when this computes exactly what `oversampler` does on a stereo block: the same factor and the
        same latency (which an integer-latency delay would change). Any thread. */
    bool mirrors (const juce::dsp::Oversampling<float>& oversampler) const noexcept;

    /** Upsamples two channels of n <= maximumBlock samples; the result, factor x n samples of two
        channels, lives in this object until the next call. Audio thread. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<float>& block) noexcept;
    /** Downsamples the block processSamplesUp returned (processed in place) into the two channels of block. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& block) noexcept;

    int getFactor() const noexcept { return 1 << (int) stages.size(); }
    float getLatencyInSamples() const noexcept { return latency; }

private:
    /** One 2x stage: the allpass coefficients of both directions in JUCE's order (direct path, then the
        delayed path without its leading delay), the states and the output buffer (2 channels). */
    struct Stage
    {
        std::vector<float> up, down;
        std::vector<std::array<float, 4>> upState, downState; // per cascade step: left/right direct, left/right delayed
        std::array<float, 2> downDelay {};
        juce::AudioBuffer<float> buffer;
    };

    static void upsample (Stage& stage, const float* left, const float* right, int n) noexcept;
    static void downsample (Stage& stage, float* left, float* right, int n) noexcept;

    std::vector<Stage> stages;
    float latency = 0.0f;
};
} // namespace klv2850
