#pragma once

#include "dsp/neural/FilmStreams.h"

#include <array>
#include <cstddef>
#include <vector>

namespace klv2850
{
/** One engine channel's layer inputs in the stream layout: per layer, one row of floats over time for
    each of the 8 channels, used as a ring of at least `delay + room` steps: the layer's history (its last
    `delay` inputs) and room for the steps being written. A delayed input is a fixed offset back along
    the row; runs are cut where a ring wraps (FilmStreamRing), so nothing is ever moved, and a ring
    only as long as the current dilation needs keeps the working set small at low dilation scales.

    The room is the longest run the next calls bring (set at each reset), so a run writes over the steps the
    previous run read as its delayed inputs: those are still in the cache when small host blocks make the
    runs short, where a wider room would have the writes fetch lines last touched several blocks before.
    Ring lengths are whole multiples of the power of two at or above the longest run, and runs start at the
    rings' starts, so that runs of one length are cut only where a delay shorter than a run reaches back
    past a ring's start (a cut piece costs a kernel set-up and a part-filled vector group). No ring is shorter
    than 256 steps (512 for runs of up to 32 steps), so with short runs such a cut comes once in several runs
    rather than every other one.

    Row strides are padded so the eight rows of a layer, and their delayed reads, fall on different
    cache sets: rows a whole number of pages apart would all compete for the same few sets. */
class LayerStreams
{
public:
    static constexpr int kLayers = kFilmLayers;
    static constexpr int kChannels = kFilmChannels;
    /** Steps a ring holds beyond its history for runs of up to longestRun steps: the run (the kernels write
        nothing past it). */
    static int roomFor (int longestRun) noexcept { return longestRun; }

    /** The floats prepare needs for histories of up to maxDelays[l] steps and runs of up to longestRun steps
        (with room to align the rows). */
    static std::size_t floatsFor (const std::array<int, kLayers>& maxDelays, int longestRun) noexcept;

    /** Sizes the rows for histories of up to maxDelays[l] steps and runs of up to longestRun steps, and zeroes
        them: in `storage`, when given, which must hold floatsFor (maxDelays, longestRun) values and outlive the
        rows' use, otherwise in memory of its own (allocated). Message thread. */
    void prepare (const std::array<int, kLayers>& maxDelays, int longestRun, float* storage = nullptr);
    /** Frees the rows (or lets go of the storage they were given). */
    void release();
    bool isPrepared() const noexcept { return base != nullptr; }

    /** Restarts with histories of delays[l] steps (at most the prepared ones), each channel's history
        filled with its value in `history`, and rings with room for runs of up to longestRun steps (at most the
        prepared longest run): the shorter the runs that follow, the less memory they cycle through. Audio
        thread; no allocation. */
    void reset (const std::array<int, kLayers>& delays,
                const std::array<std::array<float, kChannels>, kLayers>& history, int longestRun) noexcept;

    /** The longest run the rings take since the last reset (or prepare). */
    int getLongestRun() const noexcept { return room; }

    /** Every layer's ring at the next step to write (kLayers of them); advance moves them on. */
    const FilmStreamRing* rings() const noexcept { return layerRings.data(); }
    /** Ends a run of n steps, at most the longest run prepared for. */
    void advance (int n) noexcept;

private:
    std::vector<float> memory; // empty while the rows live in storage given to prepare
    float* base = nullptr;     // the rows' memory, aligned to a cache line
    std::array<FilmStreamRing, kLayers> layerRings {};
    int preparedLongestRun = 0, room = roomFor (0), period = 1;
};
} // namespace klv2850
