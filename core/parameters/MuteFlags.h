#pragma once

#include <array>
#include <atomic>

namespace klv2850
{
/** Switches that silence one control's effect without moving the control. Toggled by atomic
    exchange from the editor, read by routing and by the audio thread. */
struct MuteFlags
{
    /** Index of a band in bandGainMuted: band (0 LF, 1 LMF, 2 HMF, 3 HF) x 2 + set (0 A, 1 B). */
    static constexpr int bandIndex (int band, int set) noexcept { return band * 2 + set; }

    std::atomic<bool> driveMuted { false };
    std::atomic<bool> analogExpansionMuted { false };
    std::atomic<bool> clipperDriveMuted { false };
    std::atomic<bool> lecfMuted { false };
    std::array<std::atomic<bool>, 8> bandGainMuted {};
    std::array<std::atomic<bool>, 2> hpfMuted {};
    std::array<std::atomic<bool>, 2> lpfMuted {};
};
} // namespace klv2850
