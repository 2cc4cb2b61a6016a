#pragma once

namespace klv2850
{
/** The bits of `pendingUpdates`: deferred parameter work that the message thread carries out. Bits 0-5
    are the equaliser sections (0x1 << band). */
namespace Pending
{
constexpr int channelEnables = 0x40;
constexpr int digitalF = 0x80;
constexpr int digitalQ = 0x100;
constexpr int digitalG = 0x200;
constexpr int analogExpansion = 0x400;
constexpr int eqVersion = 0x800;
constexpr int unityToClip = 0x1000;
constexpr int presetAB = 0x2000;
constexpr int latency = 0x4000; ///< report the latency of a new oversampling choice
constexpr int allBands = 0x3F;
} // namespace Pending
} // namespace klv2850
