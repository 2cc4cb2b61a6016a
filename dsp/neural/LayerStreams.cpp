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
} // namespace

std::size_t LayerStreams::floatsFor (const std::array<int, kLayers>& maxDelays, int longestRun) noexcept
{
    std::ptrdiff_t total = 0;
    for (size_t l = 0; l < (size_t) kLayers; ++l)
        total += kChannels * strideFor (maxDelays[l] + roomFor (longestRun) + kFilmStreamOverrun);
    return (std::size_t) (total + kFloatsPerLine); // and up to a line to align the first row
}

void LayerStreams::prepare (const std::array<int, kLayers>& maxDelays, int longestRun, float* storage)
{
    room = roomFor (longestRun);
    std::ptrdiff_t total = 0;
    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        offsets[l] = total;
        // The ring, plus what a run cut at the ring's end may write past it.
        strides[l] = strideFor (maxDelays[l] + room + kFilmStreamOverrun);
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
        delays[l] = maxDelays[l];
        sizes[l] = delays[l] + room;
        positions[l] = delays[l];
    }
}

void LayerStreams::release()
{
    memory = {};
    base = nullptr;
}

void LayerStreams::reset (const std::array<int, kLayers>& newDelays,
                          const std::array<std::array<float, kChannels>, kLayers>& history) noexcept
{
    if (base == nullptr)
        return;

    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        delays[l] = newDelays[l];
        sizes[l] = delays[l] + room;
        positions[l] = delays[l];
        for (size_t c = 0; c < (size_t) kChannels; ++c)
        {
            float* row = base + offsets[l] + (std::ptrdiff_t) c * strides[l];
            std::fill (row, row + delays[l], history[l][c]);
        }
    }
}

FilmStreamRing LayerStreams::ring (int layer) noexcept
{
    const auto l = (size_t) layer;
    return { base + offsets[l], strides[l], sizes[l], positions[l] };
}

void LayerStreams::rings (FilmStreamRing* rings) noexcept
{
    for (size_t l = 0; l < (size_t) kLayers; ++l)
        rings[l] = { base + offsets[l], strides[l], sizes[l], positions[l] };
}

void LayerStreams::advance (int n) noexcept
{
    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        positions[l] += n;
        if (positions[l] >= sizes[l])
            positions[l] -= sizes[l];
    }
}
} // namespace klv2850
