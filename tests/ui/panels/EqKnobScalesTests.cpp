/*
 * Checks the equaliser panel's knob scales and texts. It covers a stepped knob that puts each
 * table frequency at an equal step and interpolates logarithmically between neighbours, and the
 * rounding of knob values to a precision set by their decade. It also covers the value text of
 * each kind of control, the gain span and knob colours each voicing picks, and that every
 * frequency table ends at its band's limits. The last part is the reading of typed frequencies
 * with or without a kilohertz letter. Each test walks a table of cases and tags any failure with
 * the input that caused it.
 */
#include "dsp/eq/Voicing.h"
#include "ui/controls/FrequencyText.h"
#include "ui/panels/EqKnobScales.h"

#include <gtest/gtest.h>

#include <cmath>

namespace klv2850
{
TEST (EqKnobScales, SteppedKnobPutsTheTableAtEqualStepsAndInterpolatesInLogFrequency)
{
    // The range is built from the LF table itself, so every entry of that table must come back
    // exactly at its step position.
    const auto range = makeSteppedKnobRange (EqKnobTables::lf);
    const auto& t = EqKnobTables::lf;

    for (size_t i = 0; i < t.size(); ++i)
    {
        // Entry i is expected at position i / 6: each table step takes one sixth of the knob's
        // travel.
        const auto p = (double) i / 6.0;
        // Both directions are checked, position to frequency and frequency back to position, so
        // the mapping must be its own inverse at every step.
        EXPECT_NEAR (range.convertFrom0to1 (p), t[i], 1e-9) << "position " << p;
        EXPECT_NEAR (range.convertTo0to1 (t[i]), p, 1e-12) << t[i] << " Hz";
    }

    // Half-way between the 100 Hz and 200 Hz positions lies their geometric mean, held as a whole number.
    const auto halfway = range.convertFrom0to1 (2.5 / 6.0);
    // Position 2.5 / 6 lies half-way between entries 2 and 3, expected to be 100 and 200 Hz, and
    // log interpolation gives sqrt (100 * 200) ≈ 141.42 Hz rather than the arithmetic 150 Hz.
    EXPECT_NEAR (halfway, std::sqrt (100.0 * 200.0), 1e-9);
    // The legal value is the rounded one, matching the 141.42 to 141 case of snapKnobValue below.
    EXPECT_EQ (range.snapToLegalValue (halfway), 141.0);

    // Outside the table the knob stands at its ends; the position is clamped.
    EXPECT_EQ (range.convertTo0to1 (10.0), 0.0);
    // Frequencies below the first entry or above the last give positions 0 and 1, never values
    // outside 0..1.
    EXPECT_EQ (range.convertTo0to1 (1000.0), 1.0);
    // A position beyond 1 is clamped and reads the top entry, 450 Hz.
    EXPECT_EQ (range.convertFrom0to1 (1.5), 450.0);

    // A two-entry table is a plain logarithmic knob.
    const auto extended = makeSteppedKnobRange (EqKnobTables::lmfExtended);
    // With only the two ends, 50 and 2500 Hz, position 0.5 is sqrt (50 * 2500) ≈ 353.6 Hz.
    EXPECT_NEAR (extended.convertFrom0to1 (0.5), std::sqrt (50.0 * 2500.0), 1e-9);
    // The span ratio is 2500 / 50 = 50, so 120 Hz sits at log (2.4) / log (50) ≈ 0.224 of the
    // travel.
    EXPECT_NEAR (extended.convertTo0to1 (120.0), std::log (120.0 / 50.0) / std::log (50.0), 1e-12);
}

// The rounding step follows the decade: two decimals below 10, one below 100, whole numbers from
// 100 up, with no upper or lower limit applied.
TEST (EqKnobScales, KnobValuesSnapToTheirDecadePrecisionWithoutClamping)
{
    const struct
    {
        // Each case pairs a raw knob value with the value it must snap to.
        double in, out;
    } cases[] = { { 5.005, 5.01 },   { 5.0049, 5.0 },    { 9.996, 10.0 },      { 72.457, 72.5 }, { 99.94, 99.9 },
                  { 141.42, 141.0 }, { 2499.5, 2500.0 }, { 30000.4, 30000.0 }, { 12.25, 12.3 } };

    // 9.996 rounds up into the next decade as 10.0, and 30000.4 shows that values far above any
    // knob's range are still only rounded.
    for (const auto& c : cases)
        EXPECT_NEAR (snapKnobValue (c.in), c.out, 1e-9) << c.in;
}

// Each row names the kind of control, the value, whether a Q text is wanted, and the exact text
// expected.
TEST (EqKnobScales, ValueTexts)
{
    const struct
    {
        ValueTextKind kind;
        double value;
        // Only the qValue rows depend on this flag: with it false the Q text is empty.
        bool showQ;
        const char* text;
    } cases[] = {
        { ValueTextKind::hpfFrequency, 0.0, false, "Off" },
        { ValueTextKind::hpfFrequency, 0.001, false, "5 Hz" },
        { ValueTextKind::hpfFrequency, 5.0, false, "5 Hz" },
        { ValueTextKind::hpfFrequency, 72.5, false, "72 Hz" },
        { ValueTextKind::lpfFrequency, 24000.0, false, "Off" },
        { ValueTextKind::lpfFrequency, 23999.0, false, "22.000 kHz" },
        { ValueTextKind::lpfFrequency, 12000.0, false, "12.000 kHz" },
        { ValueTextKind::lpfFrequency, 3000.0, false, "3.000 kHz" },
        { ValueTextKind::stepFrequency, 141.0, false, "141 Hz" },
        { ValueTextKind::stepFrequency, 999.9, false, "999 Hz" },
        { ValueTextKind::stepFrequency, 1500.0, false, "1.500 kHz" },
        { ValueTextKind::continuousFrequency, 2500.0, false, "2500 Hz" },
        { ValueTextKind::continuousFrequency, 1000.5, false, "1000 Hz" },
        { ValueTextKind::continuousFrequency, 1001.5, false, "1002 Hz" },
        { ValueTextKind::qValue, 0.71, true, "0.71" },
        { ValueTextKind::qValue, 0.71, false, "" },
        { ValueTextKind::gainDb, 3.5, false, "+3.50 dB" },
        { ValueTextKind::gainDb, -2.0, false, "-2.00 dB" },
        { ValueTextKind::gainDb, -0.004, false, "0.00 dB" },
        { ValueTextKind::gainDb, 0.0, false, "0.00 dB" },
        { ValueTextKind::gainDb, 22.0, false, "+22.00 dB" },
    };

    // The kind is cast to int so a failing row can be named in the message.
    for (const auto& c : cases)
        EXPECT_EQ (formatValueText (c.kind, c.value, c.showQ), juce::String (c.text)) << (int) c.kind << " " << c.value;
}

// Voicings 1 and 2 share the 15 dB span and three band colours but differ in the LF colour;
// voicing 7 is expected to give the same span and colours as voicing 0.
TEST (EqKnobScales, VoicingsChooseGainSpansAndColours)
{
    const struct
    {
        int voicing;
        double span;
        KnobColour lf, lmf, hmf, hf;
    } cases[] = {
        { 0, 22.0, KnobColour::black, KnobColour::blue, KnobColour::green, KnobColour::pink },
        { 1, 15.0, KnobColour::brown, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
        { 2, 15.0, KnobColour::orange, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
        { 3, 18.0, KnobColour::black, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
        { 7, 22.0, KnobColour::black, KnobColour::blue, KnobColour::green, KnobColour::pink },
    };

    for (const auto& c : cases)
    {
        // The gain limit is cast to double so it compares exactly with the span column.
        EXPECT_EQ ((double) voicingFacts (c.voicing).gainLimitDb, c.span) << c.voicing;
        const auto colours = voicingColoursFor (c.voicing);
        EXPECT_EQ (colours.lf, c.lf) << c.voicing;
        EXPECT_EQ (colours.lmf, c.lmf) << c.voicing;
        EXPECT_EQ (colours.hmf, c.hmf) << c.voicing;
        EXPECT_EQ (colours.hf, c.hf) << c.voicing;
    }
}

// The first and last entries of each knob table must equal the lowest and highest frequency of the
// matching band range, so a knob turned to either end asks for exactly the band's limit.
TEST (EqKnobScales, FrequencyKnobsEndWhereTheBandRangesEnd)
{
    const struct
    {
        // A reference member binds each row to the shared table instead of copying it.
        const std::vector<double>& table;
        BandFrequencyRange range;
        const char* name;
    } cases[] = {
        { EqKnobTables::lf, BandRanges::lf, "LF" },
        { EqKnobTables::lmfNormal, BandRanges::lmf, "LMF" },
        { EqKnobTables::lmfExtended, BandRanges::lmfExtended, "LMF extended" },
        { EqKnobTables::hmfNormal, BandRanges::hmf, "HMF" },
        { EqKnobTables::hmfExtended, BandRanges::hmfExtended, "HMF extended" },
        { EqKnobTables::hf, BandRanges::hf, "HF" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.table.front(), (double) c.range.lowestHz) << c.name;
        EXPECT_EQ (c.table.back(), (double) c.range.highestHz) << c.name;
    }
}

// A number below the knob's minimum is read as kilohertz only when its thousandfold falls inside
// the range; a trailing "k" multiplies by a thousand in every case, and the result is not clamped
// to the range.
TEST (FrequencyText, KiloAndBareKilohertzNumbers)
{
    const struct
    {
        const char* text;
        double minimum, maximum, hz;
    } cases[] = {
        { "2.5k", 1500, 16000, 2500 },        // HF knob
        { "2.5", 1500, 16000, 2500 },         // below the knob, its thousandfold inside
        { "2.5 KHZ", 1500, 16000, 2500 },     // either case
        { "50", 30, 450, 50 },                // LF knob, taken as it stands
        { "12.000 kHz", 3000, 24000, 12000 }, // the LPF's own text read back
        { "12", 3000, 24000, 12000 },         // LPF: 12 means 12 kHz
        { "  800  ", 200, 2500, 800 },        // trimmed
        { "0.9", 30, 450, 0.9 },              // 900 Hz lies above the knob: left alone
        { "20000", 1500, 16000, 20000 },      // not clamped here
        { "0", 0, 350, 0 },                   // the HPF's off position
        { "abc", 30, 450, 0 },                // no number
        { "1.5k", 30, 450, 1500 },            // a "k" always multiplies
    };

    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so 2.5 k must come out as 2500
    // with no rounding error to speak of.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (parseFrequencyText (c.text, c.minimum, c.maximum), c.hz) << c.text;
}
} // namespace klv2850
