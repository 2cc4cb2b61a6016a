#pragma once

namespace klv2850
{
/** The equaliser's six sections as the parameter routing designs them, in design order. */
namespace EqSection
{
constexpr int hpf = 0;
constexpr int lpf = 1;
constexpr int lf = 2;
constexpr int lmf = 3;
constexpr int hmf = 4;
constexpr int hf = 5;
constexpr int count = 6;
} // namespace EqSection

/** The bits of `pendingUpdates`: deferred parameter work that the message thread carries out. The first six
    are the equaliser sections (band (EqSection::lf) and so on). */
namespace Pending
{
constexpr int band (int section) noexcept { return 1 << section; }
constexpr int allBands = (1 << EqSection::count) - 1;
constexpr int channelEnables = 1 << 6;
constexpr int digitalF = 1 << 7;
constexpr int digitalQ = 1 << 8;
constexpr int digitalG = 1 << 9;
constexpr int analogExpansion = 1 << 10;
constexpr int eqVersion = 1 << 11;
constexpr int unityToClip = 1 << 12;
constexpr int presetAB = 1 << 13;
constexpr int latency = 1 << 14; ///< report the latency of a new oversampling choice

/** The sections whose design follows the digital frequency option: all but the low-pass filter. */
constexpr int bandsFollowingDigitalF = allBands & ~band (EqSection::lpf);
/** The sections whose design follows the digital Q and gain options: the four bands. */
constexpr int bandsFollowingDigitalQAndG =
    band (EqSection::lf) | band (EqSection::lmf) | band (EqSection::hmf) | band (EqSection::hf);
} // namespace Pending
} // namespace klv2850
