#include "dsp/meters/LevelMeterState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace klv2850;

namespace
{
constexpr double sampleRate = 48000.0;

/** Feeds a signal into a meter in blocks, the same samples on both channels. */
void feed (LevelMeterState& meter, const MeterBallistics& b, const std::vector<float>& signal, int block)
{
    for (size_t start = 0; start < signal.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, signal.size() - start);
        updateLevelMeter (meter, b, signal.data() + start, signal.data() + start, n);
    }
}

std::vector<float> sine (double seconds, double hz, float amplitude)
{
    std::vector<float> v ((size_t) (seconds * sampleRate));

    for (size_t i = 0; i < v.size(); ++i)
        v[i] = amplitude * (float) std::sin (2.0 * 3.14159265358979323846 * hz * (double) i / sampleRate);

    return v;
}
} // namespace

TEST (LevelMeter, StartsAtTheFloor)
{
    LevelMeterState meter;

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (meter.getRmsDb (c), -80.0f);
        EXPECT_EQ (meter.getPeakDb (c), -80.0f);
    }
}

TEST (LevelMeter, FullScaleSineReadsZeroDbRmsAndPeak)
{
    LevelMeterState meter;
    const auto b = MeterBallistics::forSampleRate (sampleRate);
    feed (meter, b, sine (2.0, 1000.0, 1.0f), 480);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_NEAR (meter.getRmsDb (c), 0.0f, 0.05f);
        EXPECT_NEAR (meter.getPeakDb (c), 0.0f, 0.01f);
    }
}

TEST (LevelMeter, ChannelsAreMeteredSeparately)
{
    LevelMeterState meter;
    const auto b = MeterBallistics::forSampleRate (sampleRate);
    const auto loud = sine (1.0, 1000.0, 1.0f);
    const auto quiet = sine (1.0, 1000.0, 0.1f);
    updateLevelMeter (meter, b, loud.data(), quiet.data(), (int) loud.size());

    EXPECT_NEAR (meter.getPeakDb (0), 0.0f, 0.01f);
    EXPECT_NEAR (meter.getPeakDb (1), -20.0f, 0.01f);
    EXPECT_NEAR (meter.getRmsDb (1), -20.0f, 0.05f);
}

TEST (LevelMeter, SilenceDecaysAtTheBallisticRatesDownToTheFloor)
{
    LevelMeterState meter;
    const auto b = MeterBallistics::forSampleRate (sampleRate);
    feed (meter, b, std::vector<float> (48000, 1.0f), 480); // full-scale DC: mean square 1, reads +3 dB
    const float rmsStart = meter.getRmsDb (0);
    EXPECT_NEAR (meter.getPeakDb (0), 0.0f, 1e-6f);

    // Peak: 20 dB per second, exactly 10^(-n / sr) per block of n; RMS: 100 ms time constant, so
    // 10 log10 (e) = 4.34 dB per 100 ms.
    const std::vector<float> silence (480, 0.0f);
    for (int block = 1; block <= 100; ++block)
    {
        feed (meter, b, silence, 480);
        const double seconds = block * 480 / sampleRate;
        // The release factor is a float, which is good to about 0.01 dB per second.
        ASSERT_NEAR (meter.getPeakDb (0), -20.0 * seconds, 0.02) << "after " << seconds << " s";
        ASSERT_NEAR (meter.getRmsDb (0), rmsStart - 10.0 * std::log10 (std::exp (1.0)) * seconds / 0.1, 0.01);
    }

    // Both readings rest at the floor once the signal has died away.
    feed (meter, b, std::vector<float> ((size_t) (3.0 * sampleRate), 0.0f), 480);
    EXPECT_EQ (meter.getPeakDb (0), -80.0f);
    EXPECT_EQ (meter.getRmsDb (0), -80.0f);
}

TEST (LevelMeter, HeldPeakWaitsForTheHoldTimeBeforeFalling)
{
    LevelMeterState meter;
    auto b = MeterBallistics::forSampleRate (sampleRate);
    b.meterHoldSamples = 960;
    const std::vector<float> click { 0.5f }, silence (480, 0.0f);

    updateLevelMeter (meter, b, click.data(), click.data(), 1);
    feed (meter, b, silence, 480); // hold 960 -> 480
    feed (meter, b, silence, 480); // 480 -> 0
    EXPECT_FLOAT_EQ (meter.peak[0], 0.5f);

    feed (meter, b, silence, 480); // hold used up: falls by one block's release
    EXPECT_NEAR (meter.peak[0], 0.5f * std::pow (10.0f, -480.0f / 48000.0f), 1e-5f);

    // A louder or equal block peak takes over at once and restarts the hold.
    const std::vector<float> louder { 0.8f };
    updateLevelMeter (meter, b, louder.data(), louder.data(), 1);
    EXPECT_FLOAT_EQ (meter.peak[0], 0.8f);
    EXPECT_EQ (meter.holdSamples[0], 960);
}

TEST (LevelMeter, RecoversFromANonFiniteBlock)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        LevelMeterState meter;
        const auto b = MeterBallistics::forSampleRate (sampleRate);
        feed (meter, b, std::vector<float> (64, bad), 64);
        feed (meter, b, sine (1.0, 1000.0, 1.0f), 480);
        feed (meter, b, std::vector<float> (48000, 0.0f), 480);

        // One second after a full-scale sine, whatever came before it.
        EXPECT_NEAR (meter.getRmsDb (0), -10.0f * std::log10 (std::exp (1.0f)) * 10.0f, 0.1f) << bad;
        EXPECT_NEAR (meter.getPeakDb (0), -20.0f, 0.05f) << bad;
    }
}
