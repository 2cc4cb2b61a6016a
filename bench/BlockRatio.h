#pragma once

// The host block sizes the bench compares, and the block-size ratio lines' measurement (ChainBlockRatio,
// WaveNetBlockRatio): one instance per block size, taking turns on segments of two seconds of audio; the fastest
// segment of each size counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>

namespace blockratio
{
/** Tracking buffers and a mixing one; the ratios are per sample at the first two over the last. */
constexpr int kBlockSizes[] = { 32, 64, 512 };
constexpr std::size_t kSizes = std::size (kBlockSizes);

/** Samples per segment: two seconds at 48 kHz, a whole number of the largest blocks. */
constexpr int kSegmentSamples = 188 * 512;
/** Segments of each size timed: the ratio lines' iterations. */
constexpr int kSegments = 7;

/** timeSegment (i) processes the next segment at block size kBlockSizes[i] and returns the seconds it took. Each size
    runs once to warm up, then all take turns once per iteration. Counters: x_rt_N, the segment's seconds of audio
    per second at the fastest segment of block size N; per_sample_32 and per_sample_64, the fastest at 32 and at 64
    over that at 512 (1.0: small blocks cost no more per sample than large ones). */
template <typename TimeSegment>
void measure (benchmark::State& state, double segmentSeconds, TimeSegment&& timeSegment)
{
    std::array<double, kSizes> fastest;
    fastest.fill (std::numeric_limits<double>::max());

    for (std::size_t i = 0; i < kSizes; ++i)
        timeSegment (i);

    for (auto _ : state)
        for (std::size_t i = 0; i < kSizes; ++i)
            fastest[i] = std::min (fastest[i], timeSegment (i));

    for (std::size_t i = 0; i < kSizes; ++i)
        state.counters["x_rt_" + std::to_string (kBlockSizes[i])] = segmentSeconds / fastest[i];
    state.counters["per_sample_32"] = fastest[0] / fastest[kSizes - 1];
    state.counters["per_sample_64"] = fastest[1] / fastest[kSizes - 1];
}
} // namespace blockratio
