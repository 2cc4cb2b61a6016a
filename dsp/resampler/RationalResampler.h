#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace klv2850
{
/** L/M polyphase windowed-sinc resampler.

    The up direction (processUp) writes however many samples the ratio yields for a block; the down
    direction (processDown) collects its output in a small queue and always hands back exactly the
    number of samples asked for, or reports that it cannot. Sized in prepare, allocation-free after it. */
class RationalResampler
{
public:
    RationalResampler() = default;

    /** Designs the filter and sizes every buffer, then resets. Channels are clamped to 1..2 and the
        maximum input to at least 1. Not for the audio thread. */
    void prepare (int L, int M, int tapsPerPhase, double attenuationDb, int channels, int maxInputSamples,
                  int initialPhase, int queuePrefill);

    /** Clears the filter history and the queue and restarts the phase. Audio thread. */
    void reset() noexcept;

    /** The phase (in 1/L input samples) the next reset starts from: a larger phase moves the output earlier
        by phase / L input samples. Audio thread. */
    void setInitialPhase (int startPhase) noexcept { initialPhase = startPhase < 0 ? 0 : startPhase; }

    /** Filters n samples of every channel straight into outputs; returns the number written per channel.
        n must not exceed the prepared maximum input. Audio thread. */
    int processUp (const float* const* inputs, int n, float* const* outputs) noexcept;

    /** Filters n samples of every channel into the queue, then moves exactly count queued samples into
        each output and returns true; when fewer are queued, writes count zeros and returns false,
        keeping what is queued for the next call. Audio thread. */
    bool processDown (const float* const* inputs, int n, float* const* outputs, int count) noexcept;

    /** Modified Bessel function of the first kind, order 0. */
    static double besselI0 (double x) noexcept;

    /** Kaiser window shape parameter for a stop-band attenuation in dB. */
    static double kaiserBeta (double attenuationDb) noexcept;

    int getUpFactor() const noexcept { return upFactor; }
    int getDownFactor() const noexcept { return downFactor; }
    int getTapsPerPhase() const noexcept { return tapsPerPhase; }
    int getNumChannels() const noexcept { return numChannels; }
    int getMaxInputSamples() const noexcept { return maxInputSamples; }
    int getQueueLength() const noexcept { return queueLength; }
    int getQueueFill() const noexcept { return queueFill; }

    /** Tap k of phase p (k = 0..tapsPerPhase). */
    float getCoefficient (int p, int k) const noexcept
    {
        return coefficients[(std::size_t) p * (std::size_t) rowLength() + (std::size_t) k];
    }

private:
    int rowLength() const noexcept { return tapsPerPhase + 1; }

    /** One filter pass over channel c's new block; returns the number of outputs and the final phase. */
    int filterChannel (int c, const float* input, int n, float* output, std::int64_t& endPhase) noexcept;

    int upFactor = 1;
    int downFactor = 1;
    int tapsPerPhase = 0;
    int numChannels = 1;
    int maxInputSamples = 1;
    int initialPhase = 0;
    int queuePrefill = 0;

    std::vector<float> coefficients; // upFactor rows of tapsPerPhase + 1 taps
    // The same rows reversed (oldest input first) and zero-padded in front to kernelLength, a multiple
    // of the vector width, so each output is one contiguous dot product.
    std::vector<float> kernels;
    int kernelLength = 0;
    int kernelPadding = 0;
    std::vector<float> history; // numChannels x (tapsPerPhase + 1)
    std::vector<float> scratch; // kernelPadding zeros, then tapsPerPhase + 1 history and maxInputSamples new
    std::vector<float> queue;   // numChannels x queueLength
    int queueLength = 0;
    std::vector<float> stageOutput; // numChannels x stageOutputLength
    int stageOutputLength = 0;

    std::int64_t phase = 0;    // time of the next output, in 1/upFactor input samples
    std::int64_t consumed = 0; // input samples consumed since reset
    int queueFill = 0, queueRead = 0, queueWrite = 0;
};
} // namespace klv2850
