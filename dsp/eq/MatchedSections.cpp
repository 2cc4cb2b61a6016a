/*
 * Builds double-precision second-order EQ sections whose digital magnitude is matched to an analog
 * prototype. Poles come from the matched z-transform of the analog denominator (matchedPolePair).
 * The numerator is then solved so that the digital power equals the analog power at three points:
 * DC, the band frequency and Nyquist (fitMatchedNumerator). The peak and shelf makers join these
 * two steps and return correction or section coefficients. The power helpers evaluate any
 * resulting section on the unit circle.
 */
#include "dsp/eq/MatchedSections.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Keeps f above 0 and below Nyquist, so that 1 - cos(2 wf) in the numerator fit stays nonzero.
double clampFrequency (double f, double fs) noexcept { return std::clamp (f, 1.0, 0.49 * fs); }

// |1 + a1 e^-jw + a2 e^-2jw|^2. At w = 0 this is (1 + a1 + a2)^2, and at w = pi it is (1 - a1 +
// a2)^2.
double denominatorPower (double a1, double a2, double w) noexcept
{
    const auto re = 1.0 + a1 * std::cos (w) + a2 * std::cos (2.0 * w);
    const auto im = a1 * std::sin (w) + a2 * std::sin (2.0 * w);
    return re * re + im * im;
}

CorrectionCoefficients fromPolesAndTargets (double fs, double f, double a1, double a2, double p0, double pf,
                                            double pn) noexcept
{
    CorrectionCoefficients c;
    fitMatchedNumerator (fs, f, a1, a2, p0, pf, pn, c.b0, c.b1, c.b2);
    c.a1 = a1;
    c.a2 = a2;
    return c;
}

// Count 5 is the second-order form; a first-order section carries 3.
SectionCoefficients toSection (const CorrectionCoefficients& c) noexcept { return { c.b0, c.b1, c.b2, c.a1, c.a2, 5 }; }
} // namespace

// With zeta <= 1, the poles e^{-zeta w +/- j w sqrt(1 - zeta^2)} give the cosine form. Above 1,
// the poles are real and the cosine turns into cosh. Example: q = 0.5 gives zeta = 1, a1 = -2e^-w
// and a2 = e^-2w, a double pole at e^-w.
void matchedPolePair (double f, double fs, double q, double& a1, double& a2) noexcept
{
    const auto zeta = 1.0 / (2.0 * q);
    const auto w = 2.0 * kPi * f / fs;
    const auto decay = std::exp (-zeta * w);

    if (zeta <= 1.0)
        a1 = -2.0 * decay * std::cos (w * std::sqrt (1.0 - zeta * zeta));
    else
        a1 = -2.0 * decay * std::cosh (w * std::sqrt (zeta * zeta - 1.0));

    a2 = std::exp (-2.0 * zeta * w);
}

void fitMatchedNumerator (double fs, double f, double a1, double a2, double p0, double pf, double pn, double& b0,
                          double& b1, double& b2) noexcept
{
    const auto wf = 2.0 * kPi * f / fs;
    // m and r are the numerator's magnitudes b0 + b1 + b2 at DC and b0 - b1 + b2 at Nyquist. Hence
    // s = b0 + b2 and b1 = (m - r) / 2.
    const auto m = std::sqrt (std::max (denominatorPower (a1, a2, 0.0) * p0, 0.0));
    const auto r = std::sqrt (std::max (denominatorPower (a1, a2, kPi) * pn, 0.0));
    const auto s = (m + r) / 2.0;
    b1 = (m - r) / 2.0;
    const auto t = denominatorPower (a1, a2, wf) * pf;
    // Expanding |B(wf)|^2 = t with b0 = (s + d)/2 and b2 = (s - d)/2 leaves d^2 alone. A negative
    // d2 is clamped to 0.
    const auto d2 = s * s + 2.0 * (t - s * s - b1 * b1 - 2.0 * b1 * s * std::cos (wf)) / (1.0 - std::cos (2.0 * wf));
    const auto d = std::sqrt (std::max (d2, 0.0));
    b0 = (s + d) / 2.0;
    b2 = (s - d) / 2.0;
}

// Normalised so that w = 1 is the midpoint. Power runs from 1 at DC to a^4 far above, and is a^2
// (half the gain in dB) at w = 1. The low shelf mirrors this.
double analogHighShelfPower (double w, double a, double q) noexcept
{
    const auto w2 = w * w;
    const auto slope = std::sqrt (a) * w / q;
    return a * a * ((a * w2 - 1.0) * (a * w2 - 1.0) + slope * slope) / ((w2 - a) * (w2 - a) + slope * slope);
}

double analogLowShelfPower (double w, double a, double q) noexcept
{
    const auto w2 = w * w;
    const auto slope = std::sqrt (a) * w / q;
    return a * a * ((a - w2) * (a - w2) + slope * slope) / ((1.0 - a * w2) * (1.0 - a * w2) + slope * slope);
}

// At w = 0 the power is 1. At w = 1, d vanishes and the power is a^4, the full gain; for example,
// 6 dB gives a = 10^0.15.
double analogPeakPower (double w, double a, double q) noexcept
{
    const auto d = (1.0 - w * w) * (1.0 - w * w);
    const auto num = w * a / q;
    const auto den = w / (a * q);
    return (d + num * num) / (d + den * den);
}

CorrectionCoefficients makeMatchedPeak (double fs, double frequency, double q, double gainDb) noexcept
{
    const auto f = clampFrequency (frequency, fs);
    const auto qf = std::max (q, 0.05);
    const auto a = std::pow (10.0, gainDb / 40.0);

    double a1 = 0.0, a2 = 0.0;
    // The prototype's denominator Q is a times q, so a cut (a < 1) widens the poles' bandwidth.
    matchedPolePair (f, fs, std::max (a * qf, 0.05), a1, a2);

    return fromPolesAndTargets (fs, f, a1, a2, analogPeakPower (0.0, a, qf), analogPeakPower (1.0, a, qf),
                                analogPeakPower (fs / (2.0 * f), a, qf));
}

CorrectionCoefficients makeMatchedShelf (double fs, double frequency, double q, double gainDb, bool high) noexcept
{
    const auto f = clampFrequency (frequency, fs);
    const auto qf = std::max (q, 0.05);
    const auto a = std::pow (10.0, gainDb / 40.0);
    // The shelf's denominator resonates at sqrt(a) (high) or 1/sqrt(a) (low) in normalised units.
    // The pole frequency is therefore moved off f and clamped again.
    const auto poleFrequency = clampFrequency (high ? f * std::sqrt (a) : f / std::sqrt (a), fs);

    double a1 = 0.0, a2 = 0.0;
    matchedPolePair (poleFrequency, fs, qf, a1, a2);

    const auto power = [&] (double w)
    { return high ? analogHighShelfPower (w, a, qf) : analogLowShelfPower (w, a, qf); };

    return fromPolesAndTargets (fs, f, a1, a2, power (0.0), power (1.0), power (fs / (2.0 * f)));
}

SectionCoefficients makePeakSection (double fs, double frequency, double q, double gainDb) noexcept
{
    // Below 1e-4 dB the fit is skipped and the section becomes an exact pass.
    if (std::abs (gainDb) < 1.0e-4)
        return SectionCoefficients::identity();

    return toSection (makeMatchedPeak (fs, frequency, q, gainDb));
}

SectionCoefficients makeShelfSection (double fs, double frequency, double q, double gainDb, bool high) noexcept
{
    return toSection (makeMatchedShelf (fs, frequency, q, gainDb, high));
}

double biquadPowerAt (double b0, double b1, double b2, double a1, double a2, double w, double floor) noexcept
{
    const auto c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
    const auto bre = b0 + b1 * c1 + b2 * c2;
    const auto bim = b1 * s1 + b2 * s2;
    const auto are = 1.0 + a1 * c1 + a2 * c2;
    const auto aim = a1 * s1 + a2 * s2;
    // The floor keeps a denominator that nearly vanishes at a pole from dividing by zero.
    return (bre * bre + bim * bim) / std::max (are * are + aim * aim, floor);
}

double sectionPowerAt (const SectionCoefficients& c, double w) noexcept
{
    // A first-order section is evaluated as a biquad with b2 = a2 = 0, using its own feedback
    // coefficient.
    if (c.isFirstOrder())
        return biquadPowerAt (c.b0, c.b1, 0.0, c.firstOrderA1(), 0.0, w, 1.0e-24);

    return biquadPowerAt (c.b0, c.b1, c.b2, c.a1, c.a2, w, 1.0e-24);
}

double correctionPowerAt (const CorrectionCoefficients& c, double w) noexcept
{
    return biquadPowerAt (c.b0, c.b1, c.b2, c.a1, c.a2, w, 1.0e-24);
}
} // namespace klv2850
