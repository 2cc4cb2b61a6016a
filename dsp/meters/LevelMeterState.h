#pragma once

#include <array>
#include <atomic>

namespace klv2850
{
/** Levels of one meter point, written by the audio thread and polled by the editor. */
struct LevelMeterState
{
    std::array<std::atomic<float>, 2> rmsDb { -80.0f, -80.0f };
    std::array<std::atomic<float>, 2> peakDb { -80.0f, -80.0f };
};
} // namespace klv2850
