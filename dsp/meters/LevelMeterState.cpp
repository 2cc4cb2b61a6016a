#include "dsp/meters/LevelMeterState.h"
#include "dsp/common/CompilerHints.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
MeterBallistics MeterBallistics::forSampleRate (double sampleRate) noexcept
{
    MeterBallistics b;

    if (sampleRate > 0.0)
    {
        b.meterRmsCoeff = 1.0 - std::exp (-1.0 / (0.1 * sampleRate));
        b.meterRelease = (float) std::pow (10.0, -1.0 / sampleRate);
    }

    b.meterHoldSamples = 0;
    return b;
}

float LevelMeterState::getRmsDb (int channel) const noexcept
{
    return meanSquareToDb (shownMeanSquare[(std::size_t) (channel & 1)].load (std::memory_order_relaxed));
}

float LevelMeterState::getPeakDb (int channel) const noexcept
{
    return peakToDb (shownPeak[(std::size_t) (channel & 1)].load (std::memory_order_relaxed));
}

void LevelMeterState::resetMeanSquares() noexcept { meanSquare = { 1.0e-10, 1.0e-10 }; }

namespace
{
// The rare paths of a block's update stay out of line, so the common one needs no registers saved for them.
VANTREL_RARELY_CALLED float powerOf (float base, int n) noexcept { return std::pow (base, (float) n); }

/** The largest finite magnitude among n samples (0 when none is). */
VANTREL_RARELY_CALLED float finitePeak (const float* x, int n) noexcept
{
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
        if (std::isfinite (x[i]))
            peak = std::max (peak, std::abs (x[i]));

    return peak;
}
} // namespace

float LevelMeterState::releaseOver (float base, int n) noexcept
{
    if (n != releaseSamples || base != releaseBase)
    {
        releaseBase = base;
        releaseSamples = n;
        releaseFactor = powerOf (base, n);
    }

    return releaseFactor;
}

float meanSquareToDb (double meanSquare) noexcept
{
    const double db = 10.0 * std::log10 (2.0 * meanSquare + 1.0e-100);
    return (float) std::max (db, (double) meterFloorDb);
}

float peakToDb (float peak) noexcept
{
    return peak > peakFloorLinear ? std::max (20.0f * std::log10 (peak), meterFloorDb) : meterFloorDb;
}

namespace
{
/** Folds one channel's block into its held peak and publishes the channel's readings. */
inline void finishChannel (LevelMeterState& state, const MeterBallistics& ballistics, size_t c, const float* x,
                           double ms, float blockPeak, int n) noexcept
{
    // A non-finite sample would otherwise hold the average at NaN for good, and an infinite peak
    // would never fall: such samples are left out of the block peak.
    state.meanSquare[c] = std::isfinite (ms) ? ms : 1.0e-10;

    if (! std::isfinite (blockPeak))
        blockPeak = finitePeak (x, n);

    if (blockPeak >= state.peak[c])
    {
        state.peak[c] = blockPeak;
        state.holdSamples[c] = ballistics.meterHoldSamples;
    }
    else if (state.holdSamples[c] < 1)
    {
        state.peak[c] = std::max (state.peak[c] * state.releaseOver (ballistics.meterRelease, n), blockPeak);
    }
    else
    {
        state.holdSamples[c] -= n;
    }

    state.shownMeanSquare[c].store (state.meanSquare[c], std::memory_order_relaxed);
    state.shownPeak[c].store (state.peak[c], std::memory_order_relaxed);
}
} // namespace

void updateLevelMeter (LevelMeterState& state, const MeterBallistics& ballistics, const float* channel0,
                       const float* channel1, int n) noexcept
{
    if (n <= 0)
        return;

    // Both channels in one pass: each keeps its own running sums, so the pass costs its set-up once per block.
    const double coeff = ballistics.meterRmsCoeff;
    double ms0 = state.meanSquare[0], ms1 = state.meanSquare[1];
    float peak0 = 0.0f, peak1 = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const double v0 = (double) channel0[i];
        const double v1 = (double) channel1[i];
        ms0 += (v0 * v0 - ms0) * coeff;
        ms1 += (v1 * v1 - ms1) * coeff;
        peak0 = std::max (peak0, std::abs (channel0[i]));
        peak1 = std::max (peak1, std::abs (channel1[i]));
    }

    finishChannel (state, ballistics, 0, channel0, ms0, peak0, n);
    finishChannel (state, ballistics, 1, channel1, ms1, peak1, n);
}
} // namespace klv2850
