#pragma once

#include "dsp/neural/FilmStreams.h"

#include <array>
#include <cstddef>
#include <vector>

namespace klv2850
{
/** One engine channel's layer inputs in the stream layout: per layer, one row of floats over time for
    each of the 8 channels, holding the layer's history (its last `delay` inputs) followed by the steps
    being written. A delayed input is a fixed offset back along the row, and each layer writes straight
    into the next layer's rows. When a run would pass a layer's room, its history is moved back to the
    start of the rows ("every few runs": the room is at least the history and at least kRoom steps).

    Row strides are padded so the eight rows of a layer, and their delayed reads, fall on different
    cache sets: rows a whole number of pages apart would all compete for the same few sets. */
class LayerStreams
{
public:
    static constexpr int kLayers = kFilmLayers;
    static constexpr int kChannels = kFilmChannels;
    /** The least room, in steps, a layer's rows keep beyond its history; also the longest run. */
    static constexpr int kRoom = 2048;

    /** Sizes the rows for histories of up to maxDelays[l] steps and zeroes them. Message thread; allocates. */
    void prepare (const std::array<int, kLayers>& maxDelays);
    /** Frees the rows. */
    void release();
    bool isPrepared() const noexcept { return ! memory.empty(); }

    /** Restarts with histories of delays[l] steps (at most the prepared ones), each channel's history
        filled with its value in `history`. Audio thread; no allocation. */
    void reset (const std::array<int, kLayers>& delays,
                const std::array<std::array<float, kChannels>, kLayers>& history) noexcept;

    /** Makes room for a run of n <= kRoom steps in every layer. */
    void makeRoom (int n) noexcept;
    /** Channel 0 of a layer's rows at the next step to write; channel c is getStride (layer) further on. */
    float* at (int layer) noexcept { return base + offsets[(size_t) layer] + positions[(size_t) layer]; }
    std::ptrdiff_t getStride (int layer) const noexcept { return strides[(size_t) layer]; }
    /** Ends a run of n steps. */
    void advance (int n) noexcept;

private:
    std::vector<float> memory;
    float* base = nullptr; // memory, aligned to a cache line
    std::array<std::ptrdiff_t, kLayers> offsets {}, strides {};
    std::array<int, kLayers> capacities {}, delays {}, limits {}, positions {};
};
} // namespace klv2850
