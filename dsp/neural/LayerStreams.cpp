#include "dsp/neural/LayerStreams.h"

#include <algorithm>
#include <cstdint>

namespace klv2850
{
namespace
{
constexpr std::ptrdiff_t kFloatsPerLine = 16; // 64-byte cache lines

/** At least `steps`, and an odd number of cache lines: the eight rows of a layer then start on eight
    different cache sets (an odd stride is coprime to every power-of-two set count), with no more than
    two lines of padding per row. */
std::ptrdiff_t strideFor (std::ptrdiff_t steps)
{
    const auto lines = (steps + kFloatsPerLine - 1) / kFloatsPerLine;
    return (lines | 1) * kFloatsPerLine;
}

/** The power of two at or above the longest run: ring lengths are whole multiples of it. */
int periodFor (int longestRun) noexcept
{
    int period = 1;
    while (period < longestRun)
        period <<= 1;
    return period;
}

/** Rings are never shorter than this many steps. A delay that is not a whole number of runs reaches back past
    the ring's start once per trip around it, and that run is cut in two (a kernel set-up and a part-filled
    vector group more): with short runs and short delays a ring of two runs would cut every other run. The
    floors are powers of two, so every ring stays a whole multiple of every period up to them. */
constexpr int kShortestRing = 256;
/** Runs of up to kShortRun steps (small host blocks at the base rate) cost little each, so a cut weighs more;
    their rings are at least kShortestRingForShortRuns long, which cuts a short delay once in sixteen runs. */
constexpr int kShortRun = 32;
constexpr int kShortestRingForShortRuns = 512;

int ringSteps (int delay, int room, int period) noexcept
{
    const int shortest = period <= kShortRun ? kShortestRingForShortRuns : kShortestRing;
    return std::max ((delay + room + period - 1) / period * period, shortest);
}

/** The steps a ring prepared for runs of up to `period` steps must hold: its own length, or the floor of the
    short runs a reset may bring instead (a shorter run's ring is otherwise never longer). */
int capacitySteps (int delay, int room, int period) noexcept
{
    return std::max (ringSteps (delay, room, period), kShortestRingForShortRuns);
}
} // namespace

std::size_t LayerStreams::floatsFor (const std::array<int, kLayers>& maxDelays, int longestRun) noexcept
{
    std::ptrdiff_t total = 0;
    for (size_t l = 0; l < (size_t) kLayers; ++l)
        total += kChannels
                 * strideFor (capacitySteps (maxDelays[l], roomFor (longestRun), periodFor (longestRun))
                              + kFilmStreamOverrun);
    return (std::size_t) (total + kFloatsPerLine); // and up to a line to align the first row
}

void LayerStreams::prepare (const std::array<int, kLayers>& maxDelays, int longestRun, float* storage)
{
    preparedLongestRun = std::max (longestRun, 1);
    room = roomFor (preparedLongestRun);
    period = periodFor (preparedLongestRun);
    std::array<std::ptrdiff_t, kLayers> offsets {}, strides {};
    std::ptrdiff_t total = 0;
    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        offsets[l] = total;
        // The ring, plus what a run cut at the ring's end may write past it.
        strides[l] = strideFor (capacitySteps (maxDelays[l], room, period) + kFilmStreamOverrun);
        total += kChannels * strides[l];
    }

    const auto floats = floatsFor (maxDelays, longestRun);
    if (storage != nullptr)
    {
        memory = {};
        std::fill (storage, storage + floats, 0.0f);
    }
    else
    {
        memory.assign (floats, 0.0f);
        storage = memory.data();
    }

    const auto address = reinterpret_cast<std::uintptr_t> (storage);
    const auto misalignment = (address / sizeof (float)) % (std::uintptr_t) kFloatsPerLine;
    base = storage + (misalignment == 0 ? 0 : kFloatsPerLine - (std::ptrdiff_t) misalignment);

    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        auto& ring = layerRings[l];
        for (size_t c = 0; c < (size_t) kChannels; ++c)
            ring.rows[c] = base + offsets[l] + (std::ptrdiff_t) c * strides[l];
        ring.size = ringSteps (maxDelays[l], room, period);
        ring.position = 0;
    }
}

void LayerStreams::release()
{
    memory = {};
    base = nullptr;
}

void LayerStreams::reset (const std::array<int, kLayers>& delays,
                          const std::array<std::array<float, kChannels>, kLayers>& history, int longestRun) noexcept
{
    if (base == nullptr)
        return;

    const int runs = std::clamp (longestRun, 1, preparedLongestRun);
    room = roomFor (runs);
    period = periodFor (runs);

    // Runs start on multiples of the period, so that while the host's blocks keep one length no run's present
    // steps, and no delayed steps a whole number of runs back, straddle a ring's end: the history sits at the end
    // of each ring, just before the first step written.
    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        auto& ring = layerRings[l];
        ring.size = ringSteps (delays[l], room, period);
        ring.position = 0;
        for (size_t c = 0; c < (size_t) kChannels; ++c)
            std::fill (ring.rows[c] + ring.size - delays[l], ring.rows[c] + ring.size, history[l][c]);
    }
}

void LayerStreams::advance (int n) noexcept
{
    for (auto& ring : layerRings)
    {
        ring.position += n;
        if (ring.position >= ring.size)
            ring.position -= ring.size;
    }
}
} // namespace klv2850
