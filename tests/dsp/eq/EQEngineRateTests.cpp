// The equaliser at every host rate from 44.1 to 192 kHz: a sine through the running sections measures what
// the response curve shows and what the band design asks for. At high rates the low sections' poles sit
// close to z = 1, where coefficients or states kept in single precision give a plainly different response.

#include "dsp/eq/AnalogExpansion.h"
#include "dsp/eq/BandDesign.h"
#include "dsp/eq/EQEngine.h"
#include "dsp/eq/SectionTuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace klv2850;

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Six host rates, from the 44.1 and 48 kHz bases up to four times each; every case is designed and
// run at each of them.
constexpr double kRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
// One tolerance serves all three comparisons: response curve, channel 0 sine and channel 1 sine,
// each against the design.
constexpr double kToleranceDb = 0.02;

/** Gain in dB of both passes for a sine at hz on channel 0 and 1, by synchronous detection over whole cycles
    after the sections have settled. */
std::array<double, 2> measureSineGainDb (EQEngine& eq, double fs, double hz)
{
    // The reference level; the detected output amplitude is divided by it, so an unchanged sine
    // reads 0 dB.
    constexpr float amplitude = 0.25f;
    // Half a second of samples is discarded before measuring, e.g. 24000 samples at 48 kHz, so the
    // start-up transient is not measured.
    const int settle = (int) (0.5 * fs);
    // The window spans at least 10 cycles, or 0.1·hz cycles when that is more, rounded to whole
    // samples: 20 Hz at 48 kHz gives 10 cycles = 24000 samples, and 1 kHz gives 100 cycles = 4800
    // samples.
    const int measured = (int) std::round (std::max (10.0, std::round (0.1 * hz)) * fs / hz);
    const int total = settle + measured;

    // Both channels get the same sine, its phase taken from the sample index, so the detector
    // below can rebuild the exact reference.
    juce::AudioBuffer<float> buffer (2, total);
    for (int i = 0; i < total; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, amplitude * (float) std::sin (2.0 * kPi * hz * i / fs));

    for (int start = 0; start < total; start += 512)
    {
        // The block is a view over buffer's memory at offset start, so processing is in place and
        // buffer ends up holding the output; the last block is shorter when total is not a
        // multiple of 512.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, std::min (512, total - start));
        eq.processBands (block);
        eq.processFilters (block);
    }

    std::array<double, 2> gains {};
    for (int ch = 0; ch < 2; ++ch)
    {
        // Correlating with sin and cos of the input phase picks out the probe frequency's
        // component whatever phase shift the sections add.
        double inPhase = 0.0, quadrature = 0.0;
        for (int i = settle; i < total; ++i)
        {
            const auto phase = 2.0 * kPi * hz * i / fs;
            inPhase += buffer.getSample (ch, i) * std::sin (phase);
            quadrature += buffer.getSample (ch, i) * std::cos (phase);
        }
        // Over whole cycles the sums come to A·N/2·cos φ and A·N/2·sin φ, so 2·hypot/N recovers
        // the amplitude A; an untouched 0.25 sine gives 0.25.
        const auto measuredAmplitude = 2.0 * std::hypot (inPhase, quadrature) / measured;
        // For example, an output amplitude of 0.5 reads +6.02 dB.
        gains[(size_t) ch] = 20.0 * std::log10 (measuredAmplitude / amplitude);
    }
    return gains;
}

// Every band at 0 dB, the high-pass at 0 and the low-pass at 24000, all given channel -1, which
// the other tests use to set both channels at once.
void setAllFlat (EQEngine& eq)
{
    eq.setHpf (0, -1);
    eq.setLpf (24000, -1);
    eq.setLfBand (100, 0, false, -1);
    eq.setLmfBand (1000, 0, 0.71f, -1);
    eq.setHmfBand (3000, 0, 0.71f, -1);
    eq.setHfBand (8000, 0, false, -1);
}

// One band or filter setting on a flat engine: apply changes the engine, probesHz lists the
// frequencies checked, and name labels the trace.
struct RateCase
{
    const char* name;
    int voicing;
    std::function<void (EQEngine&)> apply;
    std::vector<double> probesHz;
    /** What the design asks for at a frequency, worked out in double precision apart from the engine. */
    std::function<double (double fs, double hz)> designedDb;
};

/** A band's fitted list designed at fs, evaluated as a cascade of double-precision matched sections. */
std::function<double (double, double)> bandDesign (EqBandId band, float frequency, float gainDb, float q, bool bell,
                                                   int voicing)
{
    // Captures by value so the function can outlive this call; it redesigns the band for whatever
    // fs it is given, then evaluates the cascade at 2π·hz/fs radians per sample.
    return [=] (double fs, double hz)
    {
        const BandDesignSettings settings { fs, voicing, 0.0f, false, false, false };
        const auto list = designBandSections (band, frequency, gainDb, q, bell, settings);
        return cascadeLevelDb (list.sections, list.count, fs, 2.0 * kPi * hz / fs);
    };
}

/** Prewarped bilinear filters: the analog prototype at tan (pi f / fs) / tan (pi corner / fs). */
double warped (double fs, double hz, double corner) { return std::tan (kPi * hz / fs) / std::tan (kPi * corner / fs); }
// Level of 1/(1 − w² + j·w/q): at w = 1 this is 20·log10 q, so 0 dB for q = 1 and −3.01 dB for q =
// 0.7071.
double secondOrderLowPassDb (double w, double q)
{
    return -10.0 * std::log10 (std::pow (1.0 - w * w, 2) + w * w / (q * q));
}
// −3.01 dB at w = 1.
double firstOrderLowPassDb (double w) { return -10.0 * std::log10 (1.0 + w * w); }

// The corner comes from mapHpfCorners; withFirstOrder adds a first-order section at the same
// corner, giving a third-order slope.
std::function<double (double, double)> hpfDesign (float nominal, bool withFirstOrder)
{
    return [=] (double fs, double hz)
    {
        double corner = 0.0, unused = 0.0;
        mapHpfCorners (nominal, 0.0f, false, corner, unused);
        // At hz equal to the corner w is 1, so the levels match the low-pass values at its corner.
        const auto w = 1.0 / warped (fs, hz, corner); // a high-pass is the low-pass at 1 / w
        return secondOrderLowPassDb (w, 1.0) + (withFirstOrder ? firstOrderLowPassDb (w) : 0.0);
    };
}

// The corner is held to 0.49·fs; a 22 kHz nominal at 44.1 kHz is designed at 21609 Hz. Pink adds a
// first-order section to a q = 1 pair, and the other voicings use a Butterworth pair.
std::function<double (double, double)> lpfDesign (double nominal, bool pink)
{
    return [=] (double fs, double hz)
    {
        const auto w = warped (fs, hz, std::min (nominal, 0.49 * fs));
        return pink ? secondOrderLowPassDb (w, 1.0) + firstOrderLowPassDb (w) : secondOrderLowPassDb (w, 0.70710677);
    };
}

std::vector<RateCase> rateCases()
{
    using B = EqBandId;
    // Each factory hands the same arguments to the setter and to the design, so the two cannot
    // drift apart; the LF band has no Q, so 0 is passed.
    const auto lf = [] (int v, float f, float g, bool bell, std::vector<double> probes, const char* name)
    {
        return RateCase { name, v, [=] (EQEngine& e) { e.setLfBand (f, g, bell, -1); }, std::move (probes),
                          bandDesign (B::lf, f, g, 0.0f, bell, v) };
    };
    // The band id selects between the LMF and HMF setters; mid bands are always designed as bells.
    const auto mid = [] (B band, int v, float f, float g, float q, std::vector<double> probes, const char* name)
    {
        return RateCase { name, v,
                          [=] (EQEngine& e)
                          { band == B::lmf ? e.setLmfBand (f, g, q, -1) : e.setHmfBand (f, g, q, -1); },
                          std::move (probes), bandDesign (band, f, g, q, false, v) };
    };
    const auto hf = [] (int v, float f, float g, bool bell, std::vector<double> probes, const char* name)
    {
        return RateCase { name, v, [=] (EQEngine& e) { e.setHfBand (f, g, bell, -1); }, std::move (probes),
                          bandDesign (B::hf, f, g, 0.0f, bell, v) };
    };
    // Only Pink and Black get the extra first-order high-pass section in the design.
    const auto hpf = [] (int v, float nominal, std::vector<double> probes, const char* name)
    {
        return RateCase { name, v, [=] (EQEngine& e) { e.setHpf (nominal, -1); }, std::move (probes),
                          hpfDesign (nominal, v == kPink || v == kBlack) };
    };
    // Only Pink is designed as a third-order low-pass.
    const auto lpf = [] (int v, float nominal, std::vector<double> probes, const char* name)
    {
        return RateCase { name, v, [=] (EQEngine& e) { e.setLpf (nominal, -1); }, std::move (probes),
                          lpfDesign (nominal, v == kPink) };
    };

    // The low-corner cases with probes at 20–60 Hz, and the 5 Hz high-passes, are the ones whose
    // poles lie nearest z = 1 at 176.4 and 192 kHz.
    return {
        lf (kBlack, 30, -3, true, { 20, 30, 60 }, "Black LF bell 30 Hz -3 dB"),
        lf (kBlack, 30, 18, true, { 20, 30, 60 }, "Black LF bell 30 Hz +18 dB"),
        lf (kBrown, 30, 15, false, { 20, 30, 60 }, "Brown LF shelf 30 Hz +15 dB"),
        lf (kOrange, 30, -15, false, { 20, 30, 60 }, "Orange LF shelf 30 Hz -15 dB"),
        lf (kPink, 30, -22, false, { 20, 30, 60 }, "Pink LF 30 Hz -22 dB"),
        lf (kOrange, 100, 9, true, { 20, 100, 1000 }, "Orange LF bell 100 Hz +9 dB"),
        lf (kBlack, 200, -6, false, { 20, 200, 1000 }, "Black LF shelf 200 Hz -6 dB"),
        mid (B::lmf, kPink, 50, 12, 0.4f, { 20, 50, 100 }, "Pink LMF 50 Hz +12 dB Q 0.4"),
        mid (B::lmf, kBrown, 200, -12, 0.5f, { 20, 200, 1000 }, "Brown LMF 200 Hz -12 dB Q 0.5"),
        mid (B::lmf, kBlack, 1000, 6, 1.0f, { 20, 1000, 3000 }, "Black LMF 1 kHz +6 dB Q 1"),
        mid (B::hmf, kOrange, 600, 9, 1.0f, { 20, 600, 3000 }, "Orange HMF 600 Hz +9 dB Q 1"),
        mid (B::hmf, kPink, 3000, -6, 2.0f, { 20, 3000, 6000 }, "Pink HMF 3 kHz -6 dB Q 2"),
        hf (kBrown, 1500, -12, false, { 20, 1500, 6000 }, "Brown HF shelf 1.5 kHz -12 dB"),
        hf (kBlack, 8000, 9, true, { 20, 8000, 16000 }, "Black HF bell 8 kHz +9 dB"),
        hf (kPink, 16000, 22, false, { 20, 5000, 16000 }, "Pink HF 16 kHz +22 dB"),
        hpf (kPink, 5, { 15, 20, 40 }, "Pink HPF 5 Hz"),
        hpf (kBrown, 5, { 15, 20, 40 }, "Brown HPF 5 Hz"),
        hpf (kBlack, 105, { 60, 100, 1000 }, "Black HPF 105 Hz"),
        hpf (kOrange, 350, { 200, 400, 1000 }, "Orange HPF 350 Hz"),
        lpf (kPink, 3000, { 20, 3000, 6000 }, "Pink LPF 3 kHz"),
        lpf (kBrown, 3000, { 20, 3000, 6000 }, "Brown LPF 3 kHz"),
        lpf (kBlack, 22000, { 20, 10000, 16000 }, "Black LPF 22 kHz"),
    };
}

// Every case at every rate: the running sections (both channels together), the response curve and the design
// agree at each probe frequency.
TEST (EqEngineRates, SineGainMatchesTheCurveAndTheDesignAtEveryRate)
{
    // A new engine for each case and rate, so no state or glide carries over between them.
    for (const auto& c : rateCases())
        for (double fs : kRates)
        {
            EQEngine eq;
            eq.prepare (fs, 512, 2);
            // Voicing is set before the bands, because the setters clamp values by voicing.
            eq.setEqVersion (c.voicing);
            setAllFlat (eq);
            c.apply (eq);

            // State carries from one probe to the next on the same engine; measureSineGainDb's
            // half-second settle keeps the previous sine out of its measured window.
            for (double hz : c.probesHz)
            {
                SCOPED_TRACE (testing::Message() << c.name << ", fs " << fs << ", " << hz << " Hz");
                const auto designed = c.designedDb (fs, hz);
                // getResponseDb takes arrays; here it is one point on channel 0.
                const auto probe = (float) hz;
                float curve = 0.0f;
                eq.getResponseDb (&curve, &probe, 1, 0);
                const auto sine = measureSineGainDb (eq, fs, hz);

                EXPECT_NEAR (curve, designed, kToleranceDb);
                EXPECT_NEAR (sine[0], designed, kToleranceDb);
                EXPECT_NEAR (sine[1], designed, kToleranceDb);
            }
        }
}
} // namespace
