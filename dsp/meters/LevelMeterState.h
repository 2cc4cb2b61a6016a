#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace klv2850
{
/** Ballistics shared by the input and output meters. The defaults hold until the first prepare. */
struct MeterBallistics
{
    double meterRmsCoeff = 0.1;       ///< one-pole coefficient of the mean square, per sample
    float meterRelease = 0.99995203f; ///< held-peak fall per sample (linear factor): 20 dB per second
    int meterHoldSamples = 0;         ///< samples a new peak is held before it may fall

    /** 100 ms RMS time constant and a 20 dB/s peak fall at the given host rate, no hold. */
    static MeterBallistics forSampleRate (double sampleRate) noexcept;
};

/** Floor of both meter readings, in dB; a linear peak at or below peakFloorLinear reads it. */
constexpr float meterFloorDb = -80.0f;
constexpr float peakFloorLinear = 1.0e-7f;

/** One level meter: per channel an RMS level and a held peak, read in dB.

    The audio thread writes it through updateLevelMeter, publishing the mean square and the held peak as they
    stand after each block (atomics, relaxed); the editor reads them in dB through getRmsDb and getPeakDb, which
    turn them into decibels on the reading side, at the editor's rate instead of every block. meanSquare, peak
    and holdSamples belong to the audio thread. */
struct LevelMeterState
{
    std::array<std::atomic<double>, 2> shownMeanSquare { 0.0, 0.0 };
    std::array<std::atomic<float>, 2> shownPeak { 0.0f, 0.0f };

    std::array<double, 2> meanSquare { 1.0e-10, 1.0e-10 };
    std::array<float, 2> peak { 0.0f, 0.0f };
    std::array<int, 2> holdSamples { 0, 0 };

    /** The held peaks' fall over releaseSamples samples at a fall of releaseBase per sample, kept between
        blocks of one length. Audio thread. */
    float releaseBase = 1.0f, releaseFactor = 1.0f;
    int releaseSamples = 0;

    /** releaseBase^n, worked out again only when the length or the fall changes. Audio thread. */
    float releaseOver (float base, int n) noexcept;

    /** Restarts the RMS averages (the held peaks and readings stay). Not concurrent with updates. */
    void resetMeanSquares() noexcept;

    /** Editor-side reads in dB (the floor until the first block). Any thread. */
    float getRmsDb (int channel) const noexcept;
    float getPeakDb (int channel) const noexcept;
};

/** Feeds n samples of two channels into a meter (pass channel 0 twice for mono). Audio thread. */
void updateLevelMeter (LevelMeterState& state, const MeterBallistics& ballistics, const float* channel0,
                       const float* channel1, int n) noexcept;

/** RMS reading in dB for a mean square: 10 log10 (2 ms), so a full-scale sine reads 0 dB; never below the floor. */
float meanSquareToDb (double meanSquare) noexcept;

/** Peak reading in dB for a linear held peak; the floor at or below peakFloorLinear. */
float peakToDb (float peak) noexcept;
} // namespace klv2850
