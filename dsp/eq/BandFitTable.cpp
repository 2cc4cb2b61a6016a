/*
 * Reads a band's sections from a measured grid over frequency, Q and gain. Each axis is bracketed
 * into two neighbouring indices and a fraction, and the eight surrounding grid points are blended,
 * frequencies geometrically and Q and gain linearly. Gain beyond the grid is carried on section 0.
 */
#include "dsp/eq/BandFitTable.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
namespace
{
struct Bracket
{
    int lower = 0, upper = 0;
    double fraction = 0.0;
};

Bracket findBracket (const float* axis, int size, double value, bool logarithmic) noexcept
{
    // A value at or below the first entry, or an axis of one entry such as the LF and HF Q axis,
    // gives index 0 with fraction 0.
    if (size < 2 || value <= axis[0])
        return {};

    if (value >= axis[size - 1])
        return { size - 1, size - 1, 0.0 };

    int i = 0;
    while (i < size - 2 && value > axis[i + 1])
        ++i;

    const double lo = axis[i], hi = axis[i + 1];
    // Between 100 and 1000 Hz, 316 Hz gives a logarithmic fraction of about 0.5.
    const auto fraction = logarithmic ? std::log (value / lo) / std::log (hi / lo) : (value - lo) / (hi - lo);
    return { i, i + 1, fraction };
}
} // namespace

int evaluateBandFit (const BandFitTable& table, float frequency, float q, float gainDb, FittedSection* out) noexcept
{
    const double f =
        std::clamp ((double) frequency, (double) table.frequencyAxis[0], (double) table.frequencyAxis[table.nFreq - 1]);
    const double g = std::clamp ((double) gainDb, (double) table.gainAxis[0], (double) table.gainAxis[table.nGain - 1]);
    const double qv = table.nQ > 1
                          ? std::clamp ((double) q, (double) table.qAxis[0], (double) table.qAxis[table.nQ - 1])
                          : (double) table.qAxis[0];
    // With a gain axis ending at 15 dB, 18 dB is read at 15 and the 3 dB excess goes onto section
    // 0.
    const auto excess = (double) gainDb - g;

    const Bracket fb = findBracket (table.frequencyAxis, table.nFreq, f, true);
    const Bracket qb = findBracket (table.qAxis, table.nQ, qv, false);
    const Bracket gb = findBracket (table.gainAxis, table.nGain, g, false);

    const int count = std::min (table.nSections, kMaxFittedSections);

    for (int s = 0; s < count; ++s)
    {
        double logFrequency = 0.0, sectionQ = 0.0, gain = 0.0;

        for (int corner = 0; corner < 8; ++corner)
        {
            // Bit 0 picks the upper frequency, bit 1 the upper Q and bit 2 the upper gain; each
            // corner's weight is the product of its three fractions.
            const bool fHi = (corner & 1) != 0, qHi = (corner & 2) != 0, gHi = (corner & 4) != 0;
            const auto weight = (fHi ? fb.fraction : 1.0 - fb.fraction) * (qHi ? qb.fraction : 1.0 - qb.fraction)
                                * (gHi ? gb.fraction : 1.0 - gb.fraction);

            if (weight == 0.0)
                continue;

            const auto i =
                table.index (fHi ? fb.upper : fb.lower, qHi ? qb.upper : qb.lower, gHi ? gb.upper : gb.lower, s);
            logFrequency += weight * std::log (std::max ((double) table.sectionFrequency[i], 0.001));
            sectionQ += weight * table.sectionQ[i];
            gain += weight * table.sectionGain[i];
        }

        out[s] = { table.kinds[s], (float) std::exp (logFrequency), (float) sectionQ, (float) gain };
    }

    if (count > 0)
        out[0].gainDb = (float) (out[0].gainDb + excess);

    return count;
}
} // namespace klv2850
