#include "dsp/neural/LayerStreams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace klv2850
{
namespace
{
constexpr std::ptrdiff_t kFloatsPerLine = 16; // 64-byte cache lines
constexpr std::ptrdiff_t kFloatsPerPage = 1024;

/** A layer's steps: its history and room, plus the kernels' overrun. */
std::ptrdiff_t capacityFor (int maxDelay)
{
    return maxDelay + std::max (LayerStreams::kRoom, maxDelay) + kFilmStreamOverrun;
}

/** At least `capacity`, a whole number of cache lines, and one line more than a whole number of pages,
    so consecutive rows start on consecutive cache sets. */
std::ptrdiff_t strideFor (std::ptrdiff_t capacity)
{
    const auto pages = (capacity - kFloatsPerLine + kFloatsPerPage - 1) / kFloatsPerPage;
    return pages * kFloatsPerPage + kFloatsPerLine;
}
} // namespace

void LayerStreams::prepare (const std::array<int, kLayers>& maxDelays)
{
    std::ptrdiff_t total = 0;
    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        offsets[l] = total;
        capacities[l] = (int) capacityFor (maxDelays[l]);
        strides[l] = strideFor (capacities[l]);
        total += kChannels * strides[l];
    }

    memory.assign ((size_t) (total + kFloatsPerLine), 0.0f);
    const auto address = reinterpret_cast<std::uintptr_t> (memory.data());
    const auto misalignment = (address / sizeof (float)) % (std::uintptr_t) kFloatsPerLine;
    base = memory.data() + (misalignment == 0 ? 0 : kFloatsPerLine - (std::ptrdiff_t) misalignment);

    delays = maxDelays;
    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        limits[l] = delays[l] + std::max (kRoom, delays[l]);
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

    delays = newDelays;
    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        limits[l] = delays[l] + std::max (kRoom, delays[l]);
        positions[l] = delays[l];
        for (size_t c = 0; c < (size_t) kChannels; ++c)
        {
            float* row = base + offsets[l] + (std::ptrdiff_t) c * strides[l];
            std::fill (row, row + delays[l], history[l][c]);
        }
    }
}

void LayerStreams::makeRoom (int n) noexcept
{
    for (size_t l = 0; l < (size_t) kLayers; ++l)
    {
        if (positions[l] + n <= limits[l])
            continue;

        for (size_t c = 0; c < (size_t) kChannels; ++c)
        {
            float* row = base + offsets[l] + (std::ptrdiff_t) c * strides[l];
            std::memmove (row, row + positions[l] - delays[l], sizeof (float) * (size_t) delays[l]);
        }
        positions[l] = delays[l];
    }
}

void LayerStreams::advance (int n) noexcept
{
    for (auto& position : positions)
        position += n;
}
} // namespace klv2850
