#pragma once

#include <vector>

namespace klv2850
{
/** Delays the untouched signal of a bypassed or neutral block by the latency of the processed path, so that
    output timing never depends on whether a block was processed. It always remembers the newest input, so
    switching between processed and passed-through blocks stays continuous, and a new latency takes effect
    at once without losing history. */
class LatencyDelay
{
public:
    /** Sizes the delay for latencies up to maxLatency and sets the latency; allocation happens here only. */
    void prepare (int maxLatency, int latencySamples);
    void clear() noexcept;

    /** Changes the delay (clamped to 0..the prepared maximum). Audio thread. */
    void setLatency (int latencySamples) noexcept;
    int getLatency() const noexcept { return latency; }

    /** Records input without changing it (for blocks that are processed). Audio thread. */
    template <typename Sample>
    void remember (const Sample* const* channels, int numChannels, int numSamples) noexcept;

    /** Replaces the samples with the input delayed by the latency. Audio thread. */
    template <typename Sample>
    void delay (Sample* const* channels, int numChannels, int numSamples) noexcept;

    /** Records the input and writes it, delayed by the latency, to two output channels (a mono input fills
        both). Audio thread. */
    template <typename Sample>
    void delayInto (const Sample* const* input, int numChannels, float* const* output, int numSamples) noexcept;

private:
    static constexpr int maxChannels = 2;

    template <typename Input, typename Write>
    void run (const Input* const* input, int numChannels, int numSamples, Write&& write) noexcept;

    int latency = 0;
    int ringLength = 1;
    int writeIndex = 0;
    std::vector<double> rings[maxChannels];
};
} // namespace klv2850
