/*
 * Tests the analog-expansion helpers, which give each channel its own frequency, Q and gain
 * scales. It also tests the geometric grid those scales read measured values from, the HPF corner
 * mapping, and the section designs and coefficient conversion in FilterSections. Each test calls
 * the functions directly with fixed inputs and compares against worked numbers, so the tests share
 * no state.
 */
#include "dsp/eq/AnalogExpansion.h"
#include "dsp/eq/FilterSections.h"
#include "dsp/eq/MatchedSections.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace klv2850;

namespace
{
// Settings with only analogAmount raised to 1, while every other field keeps its default; the
// tests below start from this and change single fields.
ExpansionSettings fullExpansion()
{
    ExpansionSettings s;
    s.analogAmount = 1.0f;
    return s;
}

TEST (EqAnalogExpansion, SpreadsTheChannelsByHalfTheMeasuredDifference)
{
    // LF boost at 30 Hz: measured 72.9 (left) and 73.7 Hz (right) around a mid of 73.3 Hz.
    const auto left = getExpansionScales (EqBandId::lf, 30, 0, 6, fullExpansion(), 0);
    const auto right = getExpansionScales (EqBandId::lf, 30, 0, 6, fullExpansion(), 1);
    // Half the 0.8 Hz measured difference is 0.4 Hz, split 0.2 Hz either side of the mid. That
    // gives a left scale of (73.3 − 0.2) / 73.3 ≈ 0.99727 and a right scale of (73.3 + 0.2) / 73.3
    // ≈ 1.00273.
    EXPECT_NEAR (left.frequency, 0.99727, 1e-5);
    EXPECT_NEAR (right.frequency, 1.00273, 1e-5);
    EXPECT_EQ (left.q, 1.0f);

    // A cut reads the cut record (73.7 / 73.9 Hz), so its spread differs from the boost's.
    const auto cut = getExpansionScales (EqBandId::lf, 30, 0, -6, fullExpansion(), 0);
    // The cut record's mid is 73.8 Hz with a 0.2 Hz difference, so each side moves 0.05 Hz.
    EXPECT_NEAR (cut.frequency, (73.8 - 0.05) / 73.8, 1e-5);

    // Half the amount spreads half as far.
    auto half = fullExpansion();
    half.analogAmount = 0.5f;
    EXPECT_NEAR (getExpansionScales (EqBandId::lf, 30, 0, 6, half, 0).frequency, (73.3 - 0.1) / 73.3, 1e-5);
}

TEST (EqAnalogExpansion, DigitalOptionsAndTinyAmountsKeepScalesAtOne)
{
    auto tiny = fullExpansion();
    tiny.analogAmount = 0.00005f;
    EXPECT_TRUE (getExpansionScales (EqBandId::hmf, 3000, 1, 6, tiny, 1).isUnity());

    auto digital = fullExpansion();
    digital.digitalF = digital.digitalQ = digital.digitalG = true;
    EXPECT_TRUE (getExpansionScales (EqBandId::hmf, 3000, 1, 6, digital, 1).isUnity());

    // The same band, frequency and gain, with full amount and no digital flags, moves all three
    // scales. So the unity results above come from the amount and the flags alone.
    const auto spread = getExpansionScales (EqBandId::hmf, 3000, 1, 6, fullExpansion(), 1);
    EXPECT_NE (spread.frequency, 1.0f);
    EXPECT_NE (spread.q, 1.0f);
    EXPECT_NE (spread.gain, 1.0f);
}

TEST (EqAnalogExpansion, GridInterpolatesGeometricallyAndClampsToItsRange)
{
    // At a grid point the measured values come back; 80 Hz lies between the 50 and 200 Hz rows.
    const auto atPoint = interpolateExpansionGrid (EqBandId::lmf, 200, 1, true);
    EXPECT_NEAR (atPoint.frequencyL, 199.6, 1e-9);
    EXPECT_NEAR (atPoint.qR, 0.752, 1e-9);

    const auto between = interpolateExpansionGrid (EqBandId::lmf, 80, 1, true);
    // 200 / 50 = 4, so 80 Hz sits log(1.6) / log(4) ≈ 0.339 of the way between the rows. Frequency
    // is interpolated as a power of the row ratio, and gain linearly.
    const auto t = std::log (80.0 / 50.0) / std::log (4.0);
    EXPECT_NEAR (between.frequencyL, 48.4 * std::pow (199.6 / 48.4, t), 1e-9);
    EXPECT_NEAR (between.gainR, 20.04 + (18.45 - 20.04) * t, 1e-9);

    const auto below = interpolateExpansionGrid (EqBandId::hmf, 100, 0.1, false);
    EXPECT_NEAR (below.frequencyR, 567.3, 1e-9);
    EXPECT_NEAR (below.qL, 0.243, 1e-9);
}

TEST (EqHpfCorners, MapThroughTheMeasuredUnits)
{
    struct Case
    {
        double nominal;
        float amount;
        bool digitalF;
        double corner0, corner1;
    };
    // With digitalF both corners take 393.75, the mean of the analog corners 394.125 and 393.375.
    // With zero amount both corners are equal, and nominals of 5 and 20 both map to 20.4.
    const Case cases[] = { { 350, 1.0f, false, 394.125, 393.375 },
                           { 350, 1.0f, true, 393.75, 393.75 },
                           { 5, 0.0f, false, 20.4, 20.4 },
                           { 20, 0.0f, false, 20.4, 20.4 },
                           { 120, 0.0f, false, 109.3, 109.3 } };

    for (const auto& c : cases)
    {
        double corner0 = 0, corner1 = 0;
        mapHpfCorners (c.nominal, c.amount, c.digitalF, corner0, corner1);
        EXPECT_NEAR (corner0, c.corner0, 1e-9) << c.nominal;
        EXPECT_NEAR (corner1, c.corner1, 1e-9) << c.nominal;
    }
}

double sectionDb (const SectionCoefficients& s, double hz, double fs)
{
    // Section power at the angle 2π·hz/fs radians per sample, converted to dB; for example, 1 kHz
    // at 48 kHz is about 0.131 rad.
    return 10.0 * std::log10 (sectionPowerAt (s, 2.0 * 3.14159265358979323846 * hz / fs));
}
} // namespace

namespace
{
TEST (EqFilterSections, VariantsChooseTheirSectionA)
{
    const double fs = 48000;
    SectionCoefficients a, b;

    designHpfSections (a, b, fs, 100, true);
    // A count of 5 is the second-order form; the first-order variants below have 3, as
    // sectionFromCoefficients gives for four coefficients.
    EXPECT_EQ (a.count, 5);
    EXPECT_NEAR (sectionDb (a, 50, fs), 0.0, 1e-4);  // the all-pass
    EXPECT_NEAR (sectionDb (b, 100, fs), 0.0, 1e-3); // Q 1 high-pass: 0 dB at its corner
    EXPECT_LT (sectionDb (b, 25, fs), -23.0);        // 12 dB per octave

    designHpfSections (a, b, fs, 100, false);
    EXPECT_EQ (a.count, 3);
    EXPECT_NEAR (sectionDb (a, 100, fs), -3.0103, 1e-3); // first order

    designLpfSections (a, b, fs, 5000, true);
    EXPECT_NEAR (sectionDb (b, 5000, fs), -3.0103, 1e-3); // Butterworth
    designLpfSections (a, b, fs, 5000, false);
    EXPECT_EQ (a.count, 3);
    EXPECT_NEAR (sectionDb (a, 5000, fs) + sectionDb (b, 5000, fs), -3.0103, 1e-3);
}

TEST (EqFilterSections, ZeroLeadingCoefficientGivesSilenceNotInfinity)
{
    // The fourth of the six coefficients is zero, and the section comes back with b0 and a2 at 0
    // instead of dividing by it.
    const auto s = sectionFromCoefficients (std::array<double, 6> { 1.0, 2.0, 3.0, 0.0, 1.0, 1.0 });
    EXPECT_EQ (s.b0, 0.0);
    EXPECT_EQ (s.a2, 0.0);
    // Four coefficients are divided by the third: 2/4 gives b1 = 0.5 and a first-order a1 of 0.5.
    // That a1 is read through firstOrderA1(), while the a1 field stays 0.
    const auto first = sectionFromCoefficients (std::array<double, 4> { 1.0, 2.0, 4.0, 2.0 });
    EXPECT_EQ (first.count, 3);
    EXPECT_DOUBLE_EQ (first.b1, 0.5);
    EXPECT_DOUBLE_EQ (first.firstOrderA1(), 0.5);
    EXPECT_EQ (first.a1, 0.0);
}
} // namespace
