/*
 * Fills and reads the capture ring. The audio thread writes a block of samples, then advances the
 * write index, and a reader copies backwards from that index.
 */
#include "dsp/meters/AnalyserRing.h"

#include <algorithm>

namespace klv2850
{
AnalyserRing::AnalyserRing() noexcept
{
    // Zeroed so that a copy taken before any push reads silence.
    for (auto& s : samples)
        s.store (0.0f, std::memory_order_relaxed);
}

void pushAnalyserSamples (AnalyserRing& ring, const float* channel0, const float* channel1, int n, int mode) noexcept
{
    int index = ring.writeIndex.load (std::memory_order_relaxed);

    for (int i = 0; i < n; ++i)
    {
        const float value = mode == analyserSecondChannel ? channel1[i]
                            : mode == analyserChannelMean ? (channel0[i] + channel1[i]) * 0.5f
                                                          : channel0[i];
        ring.samples[(size_t) index].store (value, std::memory_order_relaxed);
        // size is a power of two, so the mask wraps the index.
        index = (index + 1) & AnalyserRing::mask;
    }

    ring.writeIndex.store (index, std::memory_order_relaxed);
}

void copyAnalyserSamples (const AnalyserRing& ring, float* destination, int n) noexcept
{
    n = std::clamp (n, 0, AnalyserRing::size);
    // Masking wraps a negative start: a writeIndex of 100 with n 256 starts at 16228.
    const int start = (ring.writeIndex.load (std::memory_order_relaxed) - n) & AnalyserRing::mask;

    for (int i = 0; i < n; ++i)
        destination[i] = ring.samples[(size_t) ((start + i) & AnalyserRing::mask)].load (std::memory_order_relaxed);
}
} // namespace klv2850
