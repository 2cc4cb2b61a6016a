/*
 * Tests how EQ bands become filter sections, starting with matched peak and shelf designs checked
 * against their analog prototypes. It also covers the fit tables' shapes and stored rows,
 * interpolation and gain carry-over in evaluateBandFit, and the tuning in designBandSections. That
 * tuning moves a band's dominant section onto the requested frequency, Q or level. Measurements
 * use small helpers that turn section or cascade power at an angle in radians per sample into dB.
 * Each test builds its own settings, so no state passes between tests.
 */
#include "dsp/eq/BandDesign.h"
#include "dsp/eq/BandFitTable.h"
#include "dsp/eq/MatchedSections.h"
#include "dsp/eq/SectionTuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace klv2850;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Correction power at 2π·hz/fs radians per sample, in dB. hz = 0 reads DC, and hz = fs/2 reads
// Nyquist at the angle π.
double correctionDbAt (const CorrectionCoefficients& c, double hz, double fs)
{
    return 10.0 * std::log10 (correctionPowerAt (c, 2.0 * kPi * hz / fs));
}

// One design point: sample rate, centre frequency in Hz, Q and gain in dB.
struct MatchedCase
{
    double fs, frequency, q, gainDb;
};

// Peak: exact gain at its frequency, unity at DC and the analog prototype's value at Nyquist; shelves: the
// analog prototype at DC, at the midpoint (half the gain) and at Nyquist.
TEST (EqMatchedDesign, MeetsTheAnalogPrototypeAtDcCentreAndNyquist)
{
    const MatchedCase cases[] = { { 48000, 1000, 1.0, 12.0 },  { 44100, 40, 0.3, -15.0 },  { 48000, 15000, 2.0, 9.0 },
                                  { 96000, 3000, 0.05, -6.0 }, { 44100, 8000, 0.7, 18.0 }, { 48000, 120, 4.0, -22.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "fs " << c.fs << " f " << c.frequency << " Q " << c.q << " gain "
                                         << c.gainDb);
        // Nyquist expressed in units of the design frequency, the form the analog power helpers
        // take; at 48 kHz and 1 kHz it is 24.
        const auto nyquistW = c.fs / (2.0 * c.frequency);
        // Gain as an amplitude root, 10^(dB/40): +12 dB gives a ≈ 1.995, whose square is the 12 dB
        // ratio of about 3.98.
        const auto a = std::pow (10.0, c.gainDb / 40.0);

        const auto peak = makeMatchedPeak (c.fs, c.frequency, c.q, c.gainDb);
        EXPECT_NEAR (correctionDbAt (peak, c.frequency, c.fs), c.gainDb, 1e-4);
        EXPECT_NEAR (correctionDbAt (peak, 0.0, c.fs), 0.0, 1e-6);
        EXPECT_NEAR (correctionDbAt (peak, c.fs / 2, c.fs), 10.0 * std::log10 (analogPeakPower (nyquistW, a, c.q)),
                     1e-6);

        for (bool high : { false, true })
        {
            const auto shelf = makeMatchedShelf (c.fs, c.frequency, c.q, c.gainDb, high);
            const auto analog = [&] (double w)
            { return 10.0 * std::log10 (high ? analogHighShelfPower (w, a, c.q) : analogLowShelfPower (w, a, c.q)); };

            EXPECT_NEAR (correctionDbAt (shelf, 0.0, c.fs), analog (0.0), 1e-6) << (high ? "high" : "low");
            // Both the low and the high shelf reach half their gain at the design frequency; for
            // example, +12 dB gives +6 dB there.
            EXPECT_NEAR (correctionDbAt (shelf, c.frequency, c.fs), c.gainDb / 2.0, 1e-4) << (high ? "high" : "low");
            EXPECT_NEAR (correctionDbAt (shelf, c.fs / 2, c.fs), analog (nyquistW), 1e-6) << (high ? "high" : "low");
        }
    }
}

TEST (EqMatchedDesign, FlatSectionsAreTheIdentity)
{
    // A gain of 5e-5 dB is expected to give the exact identity: b0 of 1 with no feed-forward b1
    // and no feedback a1.
    const auto peak = makePeakSection (48000, 1000, 1, 5e-5);
    EXPECT_EQ (peak.b0, 1.0);
    EXPECT_EQ (peak.b1, 0.0);
    EXPECT_EQ (peak.a1, 0.0);

    const auto shelf = makeMatchedShelf (48000, 1000, 0.7, 0.0, true);
    for (double hz : { 0.0, 100.0, 1000.0, 23000.0 })
        EXPECT_NEAR (correctionDbAt (shelf, hz, 48000), 0.0, 1e-9);
}

// A section above 0.49 fs is designed at 0.49 fs: identical coefficients to one placed there.
TEST (EqMatchedDesign, SectionsAboveTheTopFrequencyAreDesignedAtIt)
{
    const double fs = 44100;
    // Each section kind is checked the same way: the first slot's and the correction's
    // coefficients must be equal, not merely near.
    for (int kind : { kPeakSection, kHighShelfSection, kLowShelfSection })
    {
        // At 44.1 kHz the top frequency is 0.49 · 44100 = 21609 Hz, and both 30 kHz and 25 kHz lie
        // above it.
        const FittedSection high[] = { { kind, 30000.0f, 0.7f, 6.0f }, { kind, 25000.0f, 0.7f, 3.0f } };
        const FittedSection atTop[] = { { kind, (float) (0.49 * fs), 0.7f, 6.0f },
                                        { kind, (float) (0.49 * fs), 0.7f, 3.0f } };
        SectionCoefficients slotsHigh[2], slotsTop[2];
        CorrectionCoefficients correctionHigh, correctionTop;
        writeSectionsToSlots (fs, high, 2, slotsHigh, 2, correctionHigh);
        writeSectionsToSlots (fs, atTop, 2, slotsTop, 2, correctionTop);

        EXPECT_EQ (slotsHigh[0].b0, slotsTop[0].b0) << kind;
        EXPECT_EQ (slotsHigh[0].a1, slotsTop[0].a1) << kind;
        EXPECT_EQ (slotsHigh[0].b2, slotsTop[0].b2) << kind;
        EXPECT_EQ (correctionHigh.b0, correctionTop.b0) << kind;
        EXPECT_EQ (correctionHigh.a2, correctionTop.a2) << kind;
    }
}

TEST (EqMatchedDesign, AOneSectionListBecomesTheCorrectionAlone)
{
    const FittedSection one[] = { { kPeakSection, 1000.0f, 1.0f, 6.0f } };
    SectionCoefficients slots[4];
    // A non-identity value left in slot 0 shows that the write resets every slot to b0 = 1,
    // including ones that held something before.
    slots[0].b0 = 3.0f;
    CorrectionCoefficients correction;
    writeSectionsToSlots (48000, one, 1, slots, 4, correction);

    for (const auto& s : slots)
        EXPECT_EQ (s.b0, 1.0);

    // The single peak section lands whole in the correction, giving +6 dB at its 1 kHz centre.
    EXPECT_NEAR (correctionDbAt (correction, 1000, 48000), 6.0, 1e-9);
}

// Expected shape of one fit table: voicing, band and bell flag, the section kinds in order, and
// the lengths of its frequency, Q and gain axes.
struct TableShape
{
    int voicing;
    EqBandId band;
    bool bell;
    std::vector<int> kinds;
    int nFreq, nQ, nGain;
};

TEST (EqFitTables, HaveTheirKindsAxesAndAFlatZeroDbRow)
{
    using B = EqBandId;
    const TableShape shapes[] = {
        { kBrown, B::hf, false, { 1, 2, 1, 2, 2, 0, 2 }, 10, 1, 13 },
        { kBrown, B::hf, true, { 0, 2, 1, 2, 2, 0, 2 }, 10, 1, 13 },
        { kBrown, B::lf, false, { 2, 1, 1, 1, 0, 0 }, 7, 1, 11 },
        { kBrown, B::lf, true, { 0, 2, 1, 0, 0, 1, 1, 0, 2 }, 7, 1, 11 },
        { kBrown, B::lmf, false, { 0, 2, 1, 2 }, 11, 5, 9 },
        { kBrown, B::hmf, false, { 0, 2, 1, 2 }, 11, 5, 9 },
        { kOrange, B::hf, false, { 1, 2, 1, 0, 2, 2, 0, 2 }, 10, 1, 13 },
        { kOrange, B::hf, true, { 0, 2, 1, 2, 2, 0, 2 }, 10, 1, 13 },
        { kOrange, B::lf, false, { 2, 1, 1, 1, 0 }, 7, 1, 11 },
        { kOrange, B::lf, true, { 0, 2, 1, 1, 1, 0, 2 }, 7, 1, 11 },
        { kOrange, B::lmf, false, { 0, 2, 1, 0, 2 }, 11, 5, 9 },
        { kOrange, B::hmf, false, { 0, 2, 1, 2 }, 11, 5, 9 },
        { kBlack, B::hf, false, { 1, 2, 1, 0, 2, 2, 0, 2 }, 10, 1, 13 },
        { kBlack, B::hf, true, { 0, 2, 1, 2, 2, 0, 2 }, 10, 1, 13 },
        { kBlack, B::lf, false, { 2, 1, 0, 1, 1, 0, 0 }, 7, 1, 11 },
        { kBlack, B::lf, true, { 0, 2, 1, 0, 0, 1, 1, 0, 2 }, 7, 1, 11 },
        { kBlack, B::lmf, false, { 0, 2, 1, 0, 0, 2 }, 11, 5, 9 },
        { kBlack, B::hmf, false, { 0, 2, 1, 2 }, 11, 5, 9 },
        { kPink, B::lmf, false, { 0, 0, 1, 2 }, 3, 3, 3 },
        { kPink, B::hmf, false, { 0, 1, 0 }, 3, 3, 3 },
        { kPink, B::hf, false, { 1, 2, 1, 0, 0, 2 }, 2, 1, 3 },
        { kPink, B::lf, false, { 0, 2, 0, 2 }, 2, 1, 3 },
    };

    for (const auto& shape : shapes)
    {
        const auto& t = getBandFitTable (shape.voicing, shape.band, shape.bell);
        SCOPED_TRACE (testing::Message() << "voicing " << shape.voicing << " band " << (int) shape.band << " bell "
                                         << shape.bell);

        // This is an ASSERT rather than an EXPECT, so a wrong section count ends the test before
        // the loops below index sections by nSections.
        ASSERT_EQ (t.nSections, (int) shape.kinds.size());
        EXPECT_EQ (std::vector<int> (t.kinds, t.kinds + t.nSections), shape.kinds);
        EXPECT_EQ (t.nFreq, shape.nFreq);
        EXPECT_EQ (t.nQ, shape.nQ);
        EXPECT_EQ (t.nGain, shape.nGain);

        // Every grid point, reached through index(f, q, g, s), must hold a positive frequency and
        // Q. On the gain row whose axis value is exactly 0 dB, every section's gain must also be
        // 0, so that row is flat.
        for (int f = 0; f < t.nFreq; ++f)
            for (int q = 0; q < t.nQ; ++q)
                for (int g = 0; g < t.nGain; ++g)
                    for (int s = 0; s < t.nSections; ++s)
                    {
                        const auto i = t.index (f, q, g, s);
                        ASSERT_GT (t.sectionFrequency[i], 0.0f);
                        ASSERT_GT (t.sectionQ[i], 0.0f);
                        if (t.gainAxis[g] == 0.0f)
                        {
                            ASSERT_EQ (t.sectionGain[i], 0.0f) << "f " << f << " q " << q << " s " << s;
                        }
                    }
    }

    // Pink has one table per band: the bell flag chooses nothing.
    EXPECT_EQ (&getBandFitTable (kPink, EqBandId::lf, true), &getBandFitTable (kPink, EqBandId::lf, false));
    EXPECT_EQ (&getBandFitTable (kPink, EqBandId::hf, true), &getBandFitTable (kPink, EqBandId::hf, false));
}

struct ReferenceRow
{
    int voicing;
    EqBandId band;
    bool bell;
    float frequency, q, gain;
    std::vector<FittedSection> sections;
};

TEST (EqFitTables, ReferenceRowsRoundTripThroughEvaluation)
{
    using B = EqBandId;
    // Each row lists the kind, frequency, Q and gain in dB of every section the table yields at
    // the given frequency, Q and gain. They are compared as floats within four ulps.
    const ReferenceRow rows[] = {
        { kBrown,
          B::hf,
          false,
          8000,
          0,
          -15,
          { { 1, 2147.9f, 0.450f, -16.36f },
            { 2, 300.8f, 0.600f, 0.01f },
            { 1, 14313.5f, 0.700f, 0.00f },
            { 2, 1052.1f, 0.942f, 2.37f },
            { 2, 437.9f, 0.507f, -2.37f },
            { 0, 633.1f, 1.000f, 0.18f },
            { 2, 10.0f, 0.750f, 0.00f } } },
        { kBrown,
          B::hf,
          false,
          8000,
          0,
          15,
          { { 1, 2135.1f, 0.447f, 16.25f },
            { 2, 381.4f, 0.600f, 0.00f },
            { 1, 21998.0f, 0.700f, 0.13f },
            { 2, 1017.5f, 0.960f, -1.68f },
            { 2, 369.6f, 0.594f, 1.67f },
            { 0, 684.2f, 0.987f, -0.09f },
            { 2, 10.0f, 0.750f, 0.00f } } },
        { kBrown,
          B::lmf,
          false,
          1000,
          1,
          15,
          { { 0, 810.8f, 0.271f, 16.22f },
            { 2, 246.5f, 0.600f, 0.04f },
            { 1, 10716.5f, 0.700f, 0.09f },
            { 2, 10.0f, 0.750f, 0.00f } } },
        { kBlack,
          B::hf,
          true,
          10000,
          0,
          15,
          { { 0, 8191.1f, 0.295f, 18.40f },
            { 2, 232.7f, 0.600f, 0.00f },
            { 1, 18904.6f, 0.700f, 0.61f },
            { 2, 1262.9f, 0.938f, -2.00f },
            { 2, 488.1f, 0.592f, 1.99f },
            { 0, 831.6f, 0.991f, -0.07f },
            { 2, 10.0f, 0.750f, 0.00f } } },
        { kPink,
          B::lmf,
          false,
          200,
          1,
          22,
          { { 0, 199.0f, 0.522f, 21.56f },
            { 0, 60.0f, 1.000f, 0.00f },
            { 1, 10100.4f, 0.505f, 0.03f },
            { 2, 47.5f, 0.599f, 0.13f } } },
        { kPink,
          B::hf,
          false,
          16000,
          0,
          22,
          { { 1, 5688.3f, 0.491f, 22.22f },
            { 2, 3103.7f, 0.892f, 0.19f },
            { 1, 11441.2f, 0.708f, 0.33f },
            { 0, 1654.9f, 0.632f, -3.16f },
            { 0, 12838.2f, 0.393f, -3.47f },
            { 2, 71.9f, 0.384f, -0.04f } } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "voicing " << row.voicing << " at " << row.frequency << " Hz, " << row.gain
                                         << " dB");
        // n is how many sections evaluateBandFit filled; it is asserted against the row's list
        // before any section is compared.
        FittedSection out[kMaxFittedSections];
        const auto n =
            evaluateBandFit (getBandFitTable (row.voicing, row.band, row.bell), row.frequency, row.q, row.gain, out);
        ASSERT_EQ (n, (int) row.sections.size());

        for (int s = 0; s < n; ++s)
        {
            EXPECT_EQ (out[s].kind, row.sections[(size_t) s].kind) << s;
            EXPECT_FLOAT_EQ (out[s].frequency, row.sections[(size_t) s].frequency) << s;
            EXPECT_FLOAT_EQ (out[s].q, row.sections[(size_t) s].q) << s;
            EXPECT_FLOAT_EQ (out[s].gainDb, row.sections[(size_t) s].gainDb) << s;
        }
    }
}

TEST (EqFitTables, EvaluationInterpolatesAndCarriesTheExcessGainOnSectionZero)
{
    const auto& t = getBandFitTable (kBlack, EqBandId::lmf, false);
    FittedSection atTop[kMaxFittedSections], beyond[kMaxFittedSections];
    // +15 dB is the top row here. Asking for +18 dB puts the extra 3 dB on section 0 and leaves
    // every other section's gain as it is at the top row.
    evaluateBandFit (t, 1000, 1, 15, atTop);
    const auto n = evaluateBandFit (t, 1000, 1, 18, beyond);

    EXPECT_FLOAT_EQ (beyond[0].gainDb, atTop[0].gainDb + 3.0f);
    for (int s = 1; s < n; ++s)
        EXPECT_EQ (beyond[s].gainDb, atTop[s].gainDb);

    // Between grid points: geometric in frequency, linear in gain.
    FittedSection lo[kMaxFittedSections], hi[kMaxFittedSections], mid[kMaxFittedSections];
    evaluateBandFit (t, 1000, 1, 6, lo);
    evaluateBandFit (t, 1250, 1, 6, hi);
    // √(1000 · 1250) ≈ 1118 Hz is the geometric middle of the two points. Section 0 there is
    // expected at the geometric mean of their frequencies and the arithmetic mean of their gains.
    evaluateBandFit (t, std::sqrt (1000.0f * 1250.0f), 1, 6, mid);
    EXPECT_NEAR (mid[0].frequency, std::sqrt (lo[0].frequency * hi[0].frequency), 0.01);
    EXPECT_NEAR (mid[0].gainDb, 0.5f * (lo[0].gainDb + hi[0].gainDb), 1e-3);
}

// The Brown LF shelf at 30 Hz, +15 dB: the table's dominant low shelf sits at 71.1 Hz, and the tuning moves it
// onto 30 Hz by scaling every section by the same ratio.
TEST (EqFitTables, BrownLfShelfTunesFromItsMeasuredDominantShelf)
{
    FittedSection raw[kMaxFittedSections];
    const auto n = evaluateBandFit (getBandFitTable (kBrown, EqBandId::lf, false), 30, 0, 15, raw);
    ASSERT_EQ (raw[0].kind, kLowShelfSection);
    // For a 30 Hz knob, the raw table puts its dominant low shelf at 71.1 Hz.
    EXPECT_NEAR (raw[0].frequency, 71.1f, 0.05f);

    BandDesignSettings settings;
    settings.eqVersion = kBrown;
    // The same point through designBandSections with the Brown voicing gives the tuned list, which
    // must keep the raw section count.
    const auto tuned = designBandSections (EqBandId::lf, 30, 15, 0, false, settings);
    ASSERT_EQ (tuned.count, n);
    // Every section is scaled by 30 / 71.1 ≈ 0.422, so each tuned frequency over its raw one gives
    // that same ratio.
    for (int s = 0; s < n; ++s)
        EXPECT_NEAR (tuned.sections[s].frequency / raw[s].frequency, 30.0 / raw[0].frequency, 1e-5) << s;
}

// The Pink tables are the Pink sound as it is used, untuned: the level at the knob's frequency stays near the
// knob's gain.
TEST (EqFitTables, PinkBandsReachTheirGainAtTheNominalFrequency)
{
    struct Case
    {
        EqBandId band;
        float frequency, q, gain;
    };
    const Case cases[] = { { EqBandId::lmf, 1000, 0.71f, 12 }, { EqBandId::lmf, 80, 2, -18 },
                           { EqBandId::lmf, 2500, 3.5f, 22 },  { EqBandId::hmf, 3000, 0.7f, -9 },
                           { EqBandId::hmf, 12000, 1, 15 },    { EqBandId::hmf, 600, 0.4f, 22 },
                           { EqBandId::lf, 60, 0, 12 },        { EqBandId::lf, 450, 0, -22 },
                           { EqBandId::hf, 2000, 0, 10 },      { EqBandId::hf, 16000, 0, -22 } };

    BandDesignSettings settings;
    for (const auto& c : cases)
    {
        const auto list = designBandSections (c.band, c.frequency, c.gain, c.q, false, settings);
        // The cascade's level at the knob frequency, taken as the angle 2π·f/fs at the default
        // settings' rate, must lie within 1 dB of the knob's gain.
        const auto level = cascadeLevelDb (list.sections, list.count, settings.sampleRate,
                                           2.0 * kPi * c.frequency / settings.sampleRate);
        EXPECT_NEAR (level, c.gain, 1.0) << "band " << (int) c.band << " at " << c.frequency << " Hz, " << c.gain
                                         << " dB";
    }
}

TEST (EqTuning, DigitalQSetsTheDominantSectionBeyondTheTableRange)
{
    BandDesignSettings settings;
    settings.eqVersion = kBrown;
    settings.digitalQ = true;
    const auto list = designBandSections (EqBandId::lmf, 1000, 9, 3.5f, false, settings);
    // With digitalQ, the section findDominantSection picks takes the requested Q of 3.5 exactly.
    EXPECT_FLOAT_EQ (list.sections[findDominantSection (list.sections, list.count)].q, 3.5f);
}

TEST (EqTuning, PinkShelvesMoveOntoTheRequestedPlateauAndHalfGainPoint)
{
    BandDesignSettings settings;
    const auto untuned = designBandSections (EqBandId::hf, 16000, 22, 0, false, settings);
    // A high shelf's plateau is read at the angle π, which is Nyquist.
    const auto plateau = [&] (const FittedSectionList& l)
    { return cascadeLevelDb (l.sections, l.count, settings.sampleRate, kPi); };
    // Untuned, the 22 dB shelf misses its plateau by more than 0.05 dB; turning on digitalG brings
    // it within 0.01 dB.
    EXPECT_GT (std::abs (plateau (untuned) - 22.0), 0.05);

    settings.digitalG = true;
    EXPECT_NEAR (plateau (designBandSections (EqBandId::hf, 16000, 22, 0, false, settings)), 22.0, 0.01);

    settings.digitalF = true;
    // With digitalF as well, a −12 dB low shelf at 100 Hz reads −12 dB at DC (angle 0). It also
    // reaches its half gain, −6 dB, within 1 Hz of 100 Hz.
    const auto both = designBandSections (EqBandId::lf, 100, -12, 0, false, settings);
    EXPECT_NEAR (cascadeLevelDb (both.sections, both.count, settings.sampleRate, 0.0), -12.0, 0.01);
    EXPECT_NEAR (findHalfGainFrequency (both.sections, both.count, settings.sampleRate, -6.0, false), 100.0, 1.0);
}
// A tuned bell's peak (or dip) lands on the requested frequency and level at every rate, across each band's
// frequency and gain range: wide high bells swing for some rounds before they settle. The peak is looked for
// where the tuning looks for it, 20 Hz to min(0.45 fs, 19 kHz). A wide bell at 16 kHz at 44.1 and 48 kHz
// has no peak of its own below 19 kHz to move (its top is flat up to the end of that range), so it is left out.
TEST (EqTuning, BellsSettleOnTheRequestedPeakAtEveryRate)
{
    struct BandRange
    {
        EqBandId band;
        std::vector<float> frequencies, qs;
    };
    const BandRange bands[] = {
        { EqBandId::lf, { 30, 80, 200, 450 }, { 0 } },
        { EqBandId::lmf, { 200, 700, 1500, 2500 }, { 0.5f, 3 } },
        { EqBandId::hmf, { 600, 2000, 5000, 7000 }, { 0.5f, 3 } },
        { EqBandId::hf, { 1500, 5000, 8000, 10000, 12000, 16000 }, { 0 } },
    };

    for (int voicing : { kBrown, kOrange, kBlack })
    {
        // Black bands are checked out to ±18 dB, and the other voicings out to ±15 dB.
        const float limit = voicing == kBlack ? 18.0f : 15.0f;

        for (double fs : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            // At every listed rate, 0.45 · fs is at least 0.45 · 44100 = 19845 Hz, so the search
            // top is 19 kHz for all of them.
            const auto top = std::min (0.45 * fs, 19000.0);
            BandDesignSettings settings;
            settings.sampleRate = fs;
            settings.eqVersion = voicing;

            for (const auto& range : bands)
                for (float hz : range.frequencies)
                    for (float q : range.qs)
                        for (float gain : { -limit, -6.0f, 3.0f, 9.0f, limit })
                        {
                            if (range.band == EqBandId::hf && hz == 16000 && fs < 88200)
                                continue;

                            const auto list = designBandSections (range.band, hz, gain, q, true, settings);
                            const auto levelAt = [&] (double f)
                            { return cascadeLevelDb (list.sections, list.count, fs, 2.0 * kPi * f / fs); };

                            // A scan 1/50 octave apart, then 1/2000 octave apart around its extremum.
                            double peakHz = 20.0, peakDb = levelAt (20.0);
                            // A boost keeps the highest level found and a cut the lowest. peakHz
                            // and peakDb carry over from the coarse pass into the fine one.
                            const auto scan = [&] (double from, double to, double ratio)
                            {
                                for (double f = from; f <= to; f *= ratio)
                                    if (const auto db = levelAt (f); gain > 0 ? db > peakDb : db < peakDb)
                                        peakHz = f, peakDb = db;
                            };
                            // Steps of 2^(1/50) ≈ 1.014 cover 20 Hz to 19 kHz, about 9.9 octaves,
                            // in roughly 495 steps. The fine pass then spans one coarse step
                            // either side of the coarse extremum at 2^(1/2000), about 80 steps. It
                            // is clamped to 20 Hz and the top.
                            scan (20.0, top, std::exp2 (1.0 / 50));
                            scan (std::max (peakHz / std::exp2 (1.0 / 50), 20.0),
                                  std::min (peakHz * std::exp2 (1.0 / 50), top), std::exp2 (1.0 / 2000));

                            // The found extremum must lie within 0.25 dB of the requested gain and
                            // within 0.1 octave of the requested frequency.
                            EXPECT_NEAR (peakDb, gain, 0.25)
                                << "voicing " << voicing << ", band " << (int) range.band << ", " << hz << " Hz, Q "
                                << q << ", " << gain << " dB at " << fs;
                            EXPECT_LT (std::abs (std::log2 (peakHz / hz)), 0.1)
                                << "voicing " << voicing << ", band " << (int) range.band << ", " << hz << " Hz, Q "
                                << q << ", " << gain << " dB at " << fs << ": peak at " << peakHz << " Hz";
                        }
        }
    }
}
} // namespace
