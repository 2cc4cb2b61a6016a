#pragma once

#include "dsp/eq/EqTypes.h"

namespace klv2850
{
/** Pole pair (a1, a2) of an analog second-order section at f Hz with quality q, mapped by the matched
    z-transform at sample rate fs. Any thread. */
void matchedPolePair (double f, double fs, double q, double& a1, double& a2) noexcept;

/** Numerator fitted to the denominator (1, a1, a2) so that the digital power equals the targets at DC
    (p0), at f (pf) and at Nyquist (pn). Returns b0, b1, b2 in the out-parameters. Any thread. */
void fitMatchedNumerator (double fs, double f, double a1, double a2, double p0, double pf, double pn, double& b0,
                          double& b1, double& b2) noexcept;

/** Power of the analog high and low shelves at the normalised frequency w (1 = the shelf's midpoint), for
    a = 10^(gain / 40) and slope quality q. */
double analogHighShelfPower (double w, double a, double q) noexcept;
double analogLowShelfPower (double w, double a, double q) noexcept;

/** Power of the analog peak at the normalised frequency w. */
double analogPeakPower (double w, double a, double q) noexcept;

/** Matched-magnitude peak in double precision (frequency clamped to 1..0.49 fs, Q floored at 0.05). */
CorrectionCoefficients makeMatchedPeak (double fs, double frequency, double q, double gainDb) noexcept;

/** Matched-magnitude shelf in double precision; 0 dB gives the identity. */
CorrectionCoefficients makeMatchedShelf (double fs, double frequency, double q, double gainDb, bool high) noexcept;

/** Peak section for a band slot; the identity when |gain| < 1e-4 dB. */
SectionCoefficients makePeakSection (double fs, double frequency, double q, double gainDb) noexcept;

/** Shelf section for a band slot; 0 dB gives the identity. */
SectionCoefficients makeShelfSection (double fs, double frequency, double q, double gainDb, bool high) noexcept;

/** Squared magnitude of a biquad (a0 = 1) at the normalised angular frequency w, its denominator floored at
    denominatorFloor. */
double biquadPowerAt (double b0, double b1, double b2, double a1, double a2, double w,
                      double denominatorFloor) noexcept;

/** Squared magnitude of a section (first or second order) at w, denominator floor 1e-24: the double-precision
    sections resolve denominators far below 1e-12 (low sections at high sample rates reach them). */
double sectionPowerAt (const SectionCoefficients& c, double w) noexcept;

/** Squared magnitude of a correction section at w, denominator floor 1e-24. */
double correctionPowerAt (const CorrectionCoefficients& c, double w) noexcept;
} // namespace klv2850
