#pragma once

#include "dsp/eq/EqTypes.h"

#include <array>

namespace klv2850
{
/** Normalises a maker's second-order (b0, b1, b2, a0, a1, a2) coefficients by a0; all zero when a0 is zero
    within single-precision tolerance. */
SectionCoefficients sectionFromCoefficients (const std::array<double, 6>& c) noexcept;

/** Normalises a maker's first-order (b0, b1, a0, a1) coefficients by a0 (count 3). */
SectionCoefficients sectionFromCoefficients (const std::array<double, 4>& c) noexcept;

/** The second-order all-pass at 1000 Hz, Q 1: the resting coefficients of sections that are not running. */
SectionCoefficients makeRestingAllPass (double fs) noexcept;

/** The HPF's two sections at a corner in Hz: B a Q 1 high-pass; A a first-order high-pass, or with
    allPassVariant the resting all-pass. */
void designHpfSections (SectionCoefficients& a, SectionCoefficients& b, double fs, double corner,
                        bool allPassVariant) noexcept;

/** The LPF's two sections: with allPassVariant A the resting all-pass and B a Butterworth low-pass, otherwise
    A a first-order low-pass and B a Q 1 low-pass. */
void designLpfSections (SectionCoefficients& a, SectionCoefficients& b, double fs, double corner,
                        bool allPassVariant) noexcept;
} // namespace klv2850
