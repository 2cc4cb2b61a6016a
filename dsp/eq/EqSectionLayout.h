#pragma once

namespace klv2850
{
/** Indices of the filters' sections among a channel's 28 (the bands' sections lie between them). */
constexpr int kHpfA = 0, kHpfB = 1, kLpfA = 26, kLpfB = 27;

/** Each filter's two sections: the high-pass's, then the low-pass's. */
constexpr int kFilterSections[2][2] = { { kHpfA, kHpfB }, { kLpfA, kLpfB } };

/** Where a band's slots sit among the 28 sections, and how many of them run even while the band is idle. */
struct BandLayout
{
    int firstSection, slotCount, alwaysCount;

    int gatedStart() const noexcept { return firstSection + alwaysCount; }
    int end() const noexcept { return firstSection + slotCount; }
};

/** LF, LMF, HMF, HF. */
constexpr BandLayout kBandLayouts[4] = { { 2, 8, 2 }, { 10, 5, 1 }, { 15, 4, 1 }, { 19, 7, 2 } };
} // namespace klv2850
