#pragma once

#include <vector>

namespace klv2850
{
/** Delays the untouched signal of a bypassed or neutral block by the latency the plug-in reports,
    so that output timing never depends on whether a block was processed. It always remembers the
    newest input, so switching between processed and bypassed blocks stays continuous. */
class LatencyDelay
{
public:
    /** Sizes the delay; allocation happens here only. */
    void prepare (int latencySamples);
    void clear() noexcept;
    int getLatency() const noexcept { return latency; }

    /** Records input without changing it (for blocks that are processed). */
    template <typename Sample>
    void remember (const Sample* const* channels, int numChannels, int numSamples) noexcept;

    /** Replaces the samples with the input delayed by the latency. */
    template <typename Sample>
    void delay (Sample* const* channels, int numChannels, int numSamples) noexcept;

private:
    static constexpr int maxChannels = 2;
    int latency = 0;
    int writeIndex = 0;
    std::vector<double> rings[maxChannels];
};
} // namespace klv2850
