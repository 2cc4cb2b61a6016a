/*
 * Measures a stretch of audio to suggest a trim. In one mode it brings the input's louder channel
 * to a target level; in the other it matches weighted output power to weighted input power. start
 * arms a measurement. The audio thread then calls measureInput and measureOutput for each chunk
 * with the state read at that chunk's start, and measureOutput switches measuring to measured once
 * the target sample count is reached. finish turns the sums into a clamped trim, if any, and
 * always returns the state to idle.
 */
#include "dsp/meters/AutoTrim.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
AutoTrim::AutoTrim() { prepare (sampleRate); }

void AutoTrim::prepare (double hostSampleRate)
{
    // A non-positive rate keeps the previous sampleRate.
    if (hostSampleRate > 0.0)
        sampleRate = hostSampleRate;

    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    // The weighting filters are a 1.5 kHz high shelf with gain factor 10^0.2 (about +4 dB) and a
    // 60 Hz high-pass. They are shared by all four chains (input and output, left and right), and
    // the chains' state is cleared.
    const auto shelf = Coefficients::makeHighShelf (sampleRate, 1500.0, 0.707107, std::pow (10.0, 0.2));
    const auto highPass = Coefficients::makeHighPass (sampleRate, 60.0, 0.5);

    for (auto& w : weighting)
    {
        w.shelf.coefficients = shelf;
        w.highPass.coefficients = highPass;
        w.reset();
    }
}

bool AutoTrim::start (Mode mode) noexcept
{
    // Only one measurement runs at a time: start is refused while measuring, or while a measured
    // result awaits finish.
    if (autoTrimState.load (std::memory_order_acquire) != idle)
        return false;

    // Sets the length in samples: 48000 per second of measurementSeconds at 48 kHz. The release
    // store of the state below publishes these relaxed stores.
    autoTrimTarget.store ((int) std::round (measurementSeconds * sampleRate), std::memory_order_relaxed);
    autoTrimMode.store (mode, std::memory_order_relaxed);
    autoTrimStartPending.store (true, std::memory_order_relaxed);
    autoTrimState.store (measuring, std::memory_order_release);
    return true;
}

void AutoTrim::cancel() noexcept
{
    // The start flag is cleared before the state: a start that lands in between is then cancelled
    // whole, instead of leaving a measurement running on the previous run's count and sums.
    autoTrimStartPending.store (false, std::memory_order_relaxed);
    autoTrimState.store (idle, std::memory_order_release);
}

void AutoTrim::restartSums() noexcept
{
    inputPowerLeft = inputPowerRight = 0.0;
    inputWeightedLeft = inputWeightedRight = 0.0;
    outputWeightedLeft = outputWeightedRight = 0.0;
    autoTrimCount.store (0, std::memory_order_relaxed);

    for (auto& w : weighting)
        w.reset();
}

void AutoTrim::measureInput (const float* left, const float* right, int n, int stateAtChunkStart) noexcept
{
    if (stateAtChunkStart != measuring)
        return;

    // The first measuring chunk after start clears the sums, filter states and count; the exchange
    // makes this happen once per start.
    if (autoTrimStartPending.exchange (false, std::memory_order_acq_rel))
        restartSums();

    double powerLeft = 0.0, powerRight = 0.0;

    for (int i = 0; i < n; ++i)
    {
        powerLeft += (double) left[i] * (double) left[i];
        powerRight += (double) right[i] * (double) right[i];
    }

    inputPowerLeft += powerLeft;
    inputPowerRight += powerRight;

    // Raw power is summed in both modes; weighted input power is summed only for output matching.
    if (autoTrimMode.load (std::memory_order_relaxed) != outputMatch)
        return;

    for (int i = 0; i < n; ++i)
    {
        const double l = weighting[0].process ((double) left[i]);
        const double r = weighting[1].process ((double) right[i]);
        inputWeightedLeft += l * l;
        inputWeightedRight += r * r;
    }
}

void AutoTrim::measureOutput (const float* left, const float* right, int n, int stateAtChunkStart) noexcept
{
    if (stateAtChunkStart != measuring)
        return;

    // Cancelled and started again within this chunk: the sums are restarted by the next chunk, so this
    // one must not count towards the new measurement.
    if (autoTrimStartPending.load (std::memory_order_acquire))
        return;

    if (autoTrimMode.load (std::memory_order_relaxed) == outputMatch)
    {
        for (int i = 0; i < n; ++i)
        {
            const double l = weighting[2].process ((double) left[i]);
            const double r = weighting[3].process ((double) right[i]);
            outputWeightedLeft += l * l;
            outputWeightedRight += r * r;
        }
    }

    // Only output chunks advance the count. The compare-exchange leaves measuring only, so an idle
    // set by a cancel in the meantime is not overwritten.
    const int count = autoTrimCount.fetch_add (n, std::memory_order_relaxed) + n;

    if (count >= autoTrimTarget.load (std::memory_order_relaxed))
    {
        int expected = measuring;
        autoTrimState.compare_exchange_strong (expected, measured, std::memory_order_acq_rel);
    }
}

std::optional<float> AutoTrim::inputTrimForMeanSquare (double meanSquare) noexcept
{
    // Doubling the mean square makes a full-scale sine read 0 dB: a sine of peak 0.5 has mean
    // square 0.125, giving -6.02 dB. The 1e-100 keeps log10 finite on silence.
    const double level = 10.0 * std::log10 (2.0 * meanSquare + 1.0e-100);

    if (! (level >= quietestInputDb)) // also rejects NaN
        return std::nullopt;

    return (float) juce::jlimit (-(double) maxTrimDb, (double) maxTrimDb, inputTargetDb - level);
}

std::optional<float> AutoTrim::outputTrimForPowers (double inputPower, double outputPower) noexcept
{
    if (! (inputPower > 1.0e-20) || ! (outputPower > 1.0e-20))
        return std::nullopt;

    // Positive when the output is quieter: an input power twice the output power gives +3.01 dB.
    const double trim = 10.0 * std::log10 (inputPower / outputPower);

    if (! std::isfinite (trim))
        return std::nullopt;

    return (float) juce::jlimit (-(double) maxTrimDb, (double) maxTrimDb, trim);
}

AutoTrim::Result AutoTrim::finish() noexcept
{
    Result result;

    if (autoTrimState.load (std::memory_order_acquire) == measured)
    {
        const int n = autoTrimCount.load (std::memory_order_relaxed);
        const auto mode = autoTrimMode.load (std::memory_order_relaxed);

        if (n > 0 && mode == inputLevel)
        {
            // Input mode trims by the louder channel's mean square per counted sample.
            if (auto trim = inputTrimForMeanSquare (std::max (inputPowerLeft, inputPowerRight) / n))
                result = { inputLevel, *trim };
        }
        else if (n > 0 && mode == outputMatch)
        {
            const double pin = (inputWeightedLeft + inputWeightedRight) / n;
            const double pout = (outputWeightedLeft + outputWeightedRight) / n;

            if (auto trim = outputTrimForPowers (pin, pout))
                result = { outputMatch, *trim };
        }
    }

    // Returns to idle whether or not a trim was produced, so start can run again.
    cancel();
    return result;
}
} // namespace klv2850
