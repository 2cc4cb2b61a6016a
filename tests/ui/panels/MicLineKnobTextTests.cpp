/*
 * Checks the texts the preamplifier panel's knobs show and the reading of a typed impedance. It
 * covers the amount, clip gain and impedance texts, the high- and low-pass frequency texts, and
 * typed words or numbers for the impedance as a two-position switch or a percentage.
 */
#include "ui/panels/MicLineKnobText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace klv2850;

TEST (MicLineKnobText, ValueTexts)
{
    EXPECT_EQ (MicLineKnobText::formatAmount (0.0), "OFF");
    // Amounts under 0.005 read as OFF, so 0.004 is OFF while 0.005 already shows as 0.
    EXPECT_EQ (MicLineKnobText::formatAmount (0.004), "OFF");
    EXPECT_EQ (MicLineKnobText::formatAmount (0.005), "0");
    // 49.5 shows as 50, so halves round away from zero.
    EXPECT_EQ (MicLineKnobText::formatAmount (49.5), "50") << "halves away from zero";
    EXPECT_EQ (MicLineKnobText::formatAmount (100.0), "100");

    // A clip gain that rounds to 0.0 shows no sign either way; positive values get a plus.
    EXPECT_EQ (MicLineKnobText::formatClipGain (0.04), "0.0 dB");
    EXPECT_EQ (MicLineKnobText::formatClipGain (-0.04), "0.0 dB");
    EXPECT_EQ (MicLineKnobText::formatClipGain (0.3), "+0.3 dB");
    EXPECT_EQ (MicLineKnobText::formatClipGain (-6.0), "-6.0 dB");
    EXPECT_EQ (MicLineKnobText::formatClipGain (36.0), "+36.0 dB");

    // With false the impedance is a switch, 0 reading Lo and 1 reading Hi.
    EXPECT_EQ (MicLineKnobText::formatImpedance (0.0, false), "Lo");
    EXPECT_EQ (MicLineKnobText::formatImpedance (1.0, false), "Hi");
    // As a percentage the end words appear only within 0.005 of the ends: 99.99 still shows 100%
    // while 99.996 shows Hi.
    EXPECT_EQ (MicLineKnobText::formatImpedance (0.004, true), "Lo");
    EXPECT_EQ (MicLineKnobText::formatImpedance (42.5, true), "43%");
    EXPECT_EQ (MicLineKnobText::formatImpedance (99.99, true), "100%");
    EXPECT_EQ (MicLineKnobText::formatImpedance (99.996, true), "Hi");
}

TEST (MicLineKnobText, FilterTextsShowOffAndTheReachOfEachFilter)
{
    struct Case
    {
        double hz;
        const char* highPass;
        const char* lowPass;
    };
    // The high-pass shows nonzero values below 5 Hz as 5 Hz and 24 kHz in full; the low-pass shows
    // low values as they are, caps 23 kHz at 22.000 kHz and reads 24 kHz as Off.
    const Case cases[] = {
        { 0.0, "Off", "0 Hz" },
        { 3.0, "5 Hz", "3 Hz" },
        { 72.5, "72 Hz", "72 Hz" },
        { 999.9, "999 Hz", "999 Hz" },
        { 1500.0, "1.500 kHz", "1.500 kHz" },
        { 12000.0, "12.000 kHz", "12.000 kHz" },
        { 23000.0, "23.000 kHz", "22.000 kHz" },
        { 24000.0, "24.000 kHz", "Off" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (MicLineKnobText::formatHighPass (c.hz), c.highPass) << c.hz;
        EXPECT_EQ (MicLineKnobText::formatLowPass (c.hz), c.lowPass) << c.hz;
    }

    // A NaN frequency on the high-pass reads Off like zero.
    EXPECT_EQ (MicLineKnobText::formatHighPass (std::nan ("")), "Off");
}

TEST (MicLineKnobText, TypedImpedance)
{
    // The third argument is the value returned when the text holds no finite number, as the 1e999
    // row shows.
    EXPECT_EQ (MicLineKnobText::parseImpedance (" hi ", false, 0.0), 1.0);
    // In switch mode a number is not read as a position: "1" gives 0 even though the current value
    // is 1.
    EXPECT_EQ (MicLineKnobText::parseImpedance ("1", false, 1.0), 0.0) << "the switch reads words only";
    EXPECT_EQ (MicLineKnobText::parseImpedance ("LO", true, 50.0), 0.0);
    EXPECT_EQ (MicLineKnobText::parseImpedance ("Hi", true, 50.0), 100.0);
    EXPECT_EQ (MicLineKnobText::parseImpedance ("37.5", true, 50.0), 37.5);
    // In percentage mode numbers are clamped to 0..100, so 250 gives 100 and -3 gives 0.
    EXPECT_EQ (MicLineKnobText::parseImpedance ("250", true, 50.0), 100.0);
    EXPECT_EQ (MicLineKnobText::parseImpedance ("-3", true, 50.0), 0.0);
    // 1e999 overflows to infinity, so the current value 50 is kept.
    EXPECT_EQ (MicLineKnobText::parseImpedance ("1e999", true, 50.0), 50.0);
}
