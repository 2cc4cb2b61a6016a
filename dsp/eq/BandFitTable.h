#pragma once

#include "dsp/eq/EqTypes.h"

namespace klv2850
{
/** A measured fit table of one voicing and band: for each grid point (frequency, Q, gain) the frequencies,
    Qs and gains of the band's sections. Section s of grid point (f, q, g) sits at index
    ((f * nQ + q) * nGain + g) * nSections + s. LF and HF tables have a Q axis of one entry, 0. */
struct BandFitTable
{
    int nFreq, nQ, nGain, nSections;
    const float* frequencyAxis; ///< Hz, ascending
    const float* qAxis;         ///< ascending
    const float* gainAxis;      ///< dB, ascending
    const float* sectionFrequency;
    const float* sectionQ;
    const float* sectionGain;
    const int* kinds; ///< SectionKind of each section, the same at every grid point

    int index (int f, int q, int g, int s) const noexcept { return ((f * nQ + q) * nGain + g) * nSections + s; }
};

/** The table of a voicing (EqVoicing) and band; LF and HF choose their bell or shelf table, except in Pink,
    which has one table per band. */
const BandFitTable& getBandFitTable (int voicing, EqBandId band, bool bell) noexcept;

/** Interpolates the table at (frequency, q, gainDb) into out (at most kMaxFittedSections sections): frequency
    and gain clamped to their axes, Q too when its axis has more than one entry; frequencies interpolate
    geometrically, Qs and gains linearly; the gain beyond the table's range is added to section 0.
    Returns the section count. */
int evaluateBandFit (const BandFitTable& table, float frequency, float q, float gainDb, FittedSection* out) noexcept;
} // namespace klv2850
