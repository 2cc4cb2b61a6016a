#pragma once

#include <array>
#include <atomic>

namespace klv2850
{
/** Capture ring for the spectrum view: the audio thread pushes samples, the editor copies the newest
    ones out without a lock. Samples and the write index are relaxed atomics, so a copy taken while
    the ring is written mixes at most neighbouring blocks. Never cleared after construction. */
struct AnalyserRing
{
    static constexpr int size = 16384;
    static constexpr int mask = size - 1;

    AnalyserRing() noexcept;

    std::array<std::atomic<float>, size> samples;
    std::atomic<int> writeIndex { 0 };
};

/** Which channel a ring receives. */
enum AnalyserChannelMode
{
    analyserFirstChannel = 0,
    analyserSecondChannel = 1,
    analyserChannelMean = 2
};

/** Appends n samples: channel0 (mode 0), channel1 (mode 1) or their mean (mode 2). Audio thread. */
void pushAnalyserSamples (AnalyserRing& ring, const float* channel0, const float* channel1, int n, int mode) noexcept;

/** Copies the newest n samples (n clamped to 0..size), oldest first. Any thread. */
void copyAnalyserSamples (const AnalyserRing& ring, float* destination, int n) noexcept;
} // namespace klv2850
