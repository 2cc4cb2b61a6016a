/*
 * Turns a band's knob settings into per-channel scale factors drawn from measurements of the left
 * and right unit of the console pair, so that the two channels of a band differ as the measured
 * pair did. Peak bands interpolate a frequency-by-Q grid of measured pairs, shelf bands
 * interpolate measured corners against their nominal frequency, and the high-pass maps its nominal
 * corner to measured ones. spreadScale then moves each channel away from the pair's mean by half
 * the measured left-right difference times the analog amount, expressed as a ratio to that mean.
 * scaleSections applies the resulting scales to a band's fitted sections.
 */
#include "dsp/eq/AnalogExpansion.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
namespace
{
// Measured left and right unit of the console pair: frequency L, frequency R, Q L, Q R, gain L, gain R.
// Grid rows: frequency axis, then Q axis 0.4, 1, 2.8.
constexpr double kGridQ[3] = { 0.4, 1.0, 2.8 };
// Frequency axes of the peak grids, in ascending order; bracket depends on that order.
constexpr double kLmfGridFrequency[3] = { 50.0, 200.0, 2500.0 };
constexpr double kHmfGridFrequency[3] = { 600.0, 7000.0, 18000.0 };

// Indexed [frequency row][Q column], matching kLmfGridFrequency and kGridQ.
constexpr MeasuredPair kLmfCut[3][3] = {
    { { 48.1, 47.4, 0.428, 0.437, -22.01, -20.52 },
      { 48.1, 47.4, 0.611, 0.624, -22.01, -20.52 },
      { 48.1, 47.4, 0.855, 0.874, -22.01, -20.52 } },
    { { 200.1, 199.3, 0.433, 0.431, -11.84, -11.6 },
      { 200.0, 199.0, 0.721, 0.736, -17.19, -17.38 },
      { 199.9, 198.9, 0.92, 0.96, -18.85, -19.39 } },
    { { 2089.3, 2088.0, 0.208, 0.208, -21.45, -21.51 },
      { 2087.2, 2084.5, 0.514, 0.526, -20.84, -21.42 },
      { 2086.0, 2083.1, 0.721, 0.755, -21.26, -22.18 } },
};

constexpr MeasuredPair kLmfBoost[3][3] = {
    { { 48.4, 47.9, 0.412, 0.379, 20.73, 20.04 },
      { 48.4, 47.9, 0.589, 0.541, 20.73, 20.04 },
      { 48.4, 47.9, 0.825, 0.758, 20.73, 20.04 } },
    { { 199.7, 198.3, 0.445, 0.453, 12.34, 12.54 },
      { 199.6, 198.5, 0.723, 0.752, 17.68, 18.45 },
      { 199.6, 198.5, 0.926, 0.974, 19.45, 20.52 } },
    { { 2075.7, 2071.1, 0.206, 0.207, 21.33, 21.34 },
      { 2080.6, 2077.0, 0.496, 0.507, 20.68, 21.2 },
      { 2080.8, 2077.3, 0.712, 0.748, 21.08, 21.94 } },
};

constexpr MeasuredPair kHmfCut[3][3] = {
    { { 595.7, 567.3, 0.243, 0.253, -18.42, -18.16 },
      { 597.5, 569.3, 0.538, 0.529, -20.4, -19.02 },
      { 597.7, 569.6, 0.767, 0.693, -21.1, -19.08 } },
    { { 6459.6, 6293.0, 0.175, 0.176, -21.51, -21.18 },
      { 6376.5, 6231.0, 0.455, 0.455, -20.97, -20.12 },
      { 6340.2, 6203.2, 0.661, 0.624, -21.53, -20.32 } },
    { { 17971.8, 18133.0, 0.26, 0.258, -20.63, -20.16 },
      { 17971.8, 18133.0, 0.473, 0.47, -20.63, -20.16 },
      { 17971.8, 18133.0, 0.639, 0.634, -20.63, -20.16 } },
};

constexpr MeasuredPair kHmfBoost[3][3] = {
    { { 593.4, 566.3, 0.257, 0.255, 19.42, 18.28 },
      { 596.1, 568.8, 0.568, 0.536, 21.59, 19.23 },
      { 596.5, 569.2, 0.784, 0.694, 22.37, 19.26 } },
    { { 6394.2, 6265.2, 0.174, 0.176, 21.43, 21.11 },
      { 6347.8, 6216.3, 0.454, 0.455, 20.89, 20.06 },
      { 6318.8, 6190.6, 0.66, 0.624, 21.43, 20.25 } },
    { { 17936.8, 18094.6, 0.276, 0.262, 19.73, 19.83 },
      { 17936.8, 18094.6, 0.501, 0.476, 19.73, 19.83 },
      { 17936.8, 18094.6, 0.677, 0.643, 19.73, 19.83 } },
};

// Shelf corners: frequency and gain records of cut L, cut R, boost L, boost R.
struct ShelfCorner
{
    double nominal;
    double frequency[4];
    double gain[4];
};

// Nominal corners ascend, and readShelfCorners walks them in that order.
constexpr ShelfCorner kLfCorners[5] = {
    { 30.0, { 73.7, 73.9, 72.9, 73.7 }, { -17.94, -17.93, 18.15, 18.14 } },
    { 70.0, { 156.12, 156.42, 154.88, 155.72 }, { -18.15, -18.11, 18.31, 18.3 } },
    { 140.0, { 288.49, 288.86, 286.89, 287.17 }, { -18.32, -18.25, 18.44, 18.43 } },
    { 250.0, { 482.17, 482.55, 480.47, 479.15 }, { -18.46, -18.38, 18.55, 18.54 } },
    { 450.0, { 811.6, 811.8, 810.4, 805.1 }, { -18.6, -18.5, 18.66, 18.65 } },
};

constexpr ShelfCorner kHfCorners[5] = {
    { 1500.0, { 893.0, 866.0, 891.0, 873.0 }, { -16.8, -16.5, 17.0, 16.8 } },
    { 3000.0, { 1596.41, 1557.32, 1623.13, 1601.64 }, { -16.89, -16.7, 17.53, 17.47 } },
    { 5000.0, { 2449.5, 2399.94, 2525.32, 2504.9 }, { -16.95, -16.86, 17.92, 17.97 } },
    { 9000.0, { 4008.87, 3947.49, 4199.52, 4190.64 }, { -17.03, -17.03, 18.36, 18.54 } },
    { 16000.0, { 6493.0, 6425.0, 6909.0, 6935.0 }, { -17.1, -17.2, 18.8, 19.1 } },
};

constexpr double kHpfNominal[3] = { 20.0, 120.0, 350.0 };
constexpr double kHpfLeft[3] = { 20.6, 108.5, 394.5 };
constexpr double kHpfRight[3] = { 20.2, 110.1, 393.0 };

// Where v sits between lo and hi on a log axis: 0 at lo and 1 at hi. For example, 1000 between 200
// and 2500 gives about 0.637. All three values must be positive.
double logFraction (double v, double lo, double hi) noexcept { return std::log (v / lo) / std::log (hi / lo); }

void bracket (const double* axis, int size, double v, int& i, double& fraction) noexcept
{
    i = 0;
    // The loop stops at the last segment, so i is at most size - 2 and i + 1 always stays in
    // range. Because callers clamp v to the axis first, the fraction stays within 0..1.
    while (i < size - 2 && v > axis[i + 1])
        ++i;

    fraction = logFraction (v, axis[i], axis[i + 1]);
}

MeasuredPair blend (const MeasuredPair& a, const MeasuredPair& b, double t) noexcept
{
    // Frequencies blend geometrically to match the log axis; Q and gain blend linearly.
    const auto geometric = [t] (double lo, double hi) { return lo * std::pow (hi / lo, t); };
    const auto linear = [t] (double lo, double hi) { return lo + (hi - lo) * t; };
    return { geometric (a.frequencyL, b.frequencyL),
             geometric (a.frequencyR, b.frequencyR),
             linear (a.qL, b.qL),
             linear (a.qR, b.qR),
             linear (a.gainL, b.gainL),
             linear (a.gainR, b.gainR) };
}

MeasuredPair readShelfCorners (const ShelfCorner (&corners)[5], double frequency, bool boost) noexcept
{
    // The field index picks cut L or cut R (0 or 1), or boost L or boost R (2 or 3), within each
    // record.
    const int left = boost ? 2 : 0, right = left + 1;
    const auto at = [&] (int field, bool gain)
    {
        const auto value = [&] (int c) { return gain ? corners[c].gain[field] : corners[c].frequency[field]; };

        if (frequency <= corners[0].nominal)
            return value (0);

        if (frequency >= corners[4].nominal)
            return value (4);

        int c = 0;
        // Here frequency lies below the last nominal, so c stops at 3 at most.
        while (frequency > corners[c + 1].nominal)
            ++c;

        return interpolateCorner (frequency, corners[c].nominal, corners[c + 1].nominal, value (c), value (c + 1));
    };

    // Shelf records hold no Q, so both Q fields are 1, and getExpansionScales computes no Q scale
    // for shelves.
    return { at (left, false), at (right, false), 1.0, 1.0, at (left, true), at (right, true) };
}

double spreadScale (double left, double right, double amount, int channel) noexcept
{
    const auto mid = (left + right) / 2.0;

    // A mean near zero gives no scaling rather than dividing by it.
    if (std::abs (mid) <= 1.0e-9)
        return 1.0;

    const auto own = channel == 0 ? left : right;
    // The result is a ratio to the mean, so only the left-right difference moves the band, not the
    // mean's offset from nominal. For example, 48.1 and 47.4 at amount 1 give 1.0037 for channel
    // 0.
    return (mid + (own - mid) * amount * 0.5) / mid;
}
} // namespace

double interpolateCorner (double x, double lowerCorner, double upperCorner, double lowerValue,
                          double upperValue) noexcept
{
    if (x <= lowerCorner)
        return lowerValue;

    if (x >= upperCorner)
        return upperValue;

    return lowerValue + (upperValue - lowerValue) * logFraction (x, lowerCorner, upperCorner);
}

MeasuredPair interpolateExpansionGrid (EqBandId band, double frequency, double q, bool boost) noexcept
{
    const bool lmf = band == EqBandId::lmf;
    const auto* axis = lmf ? kLmfGridFrequency : kHmfGridFrequency;
    const auto& grid = lmf ? (boost ? kLmfBoost : kLmfCut) : (boost ? kHmfBoost : kHmfCut);

    const auto f = std::clamp (frequency, axis[0], axis[2]);
    const auto qc = std::clamp (q, kGridQ[0], kGridQ[2]);

    int fi = 0, qi = 0;
    double ff = 0.0, qf = 0.0;
    bracket (axis, 3, f, fi, ff);
    bracket (kGridQ, 3, qc, qi, qf);

    // Blends across Q within the two bracketing frequency rows, then between those rows.
    const auto lower = blend (grid[fi][qi], grid[fi][qi + 1], qf);
    const auto upper = blend (grid[fi + 1][qi], grid[fi + 1][qi + 1], qf);
    return blend (lower, upper, ff);
}

ExpansionScales getExpansionScales (EqBandId band, float frequency, float q, float gainDb,
                                    const ExpansionSettings& settings, int channel) noexcept
{
    // Below this amount the default scales are returned untouched.
    if (settings.analogAmount <= 1.0e-4f)
        return {};

    // A gain of exactly 0 dB reads the boost tables.
    const bool boost = gainDb >= 0.0f;
    const bool shelfBand = band == EqBandId::lf || band == EqBandId::hf;
    const auto pair = shelfBand ? readShelfCorners (band == EqBandId::lf ? kLfCorners : kHfCorners, frequency, boost)
                                : interpolateExpansionGrid (band, frequency, q, boost);
    const double amount = settings.analogAmount;

    ExpansionScales scales;

    if (! settings.digitalF)
        scales.frequency = (float) spreadScale (pair.frequencyL, pair.frequencyR, amount, channel);

    // The gain scale uses magnitudes, so the negative cut records still give a positive ratio.
    if (! settings.digitalG)
        scales.gain = (float) spreadScale (std::abs (pair.gainL), std::abs (pair.gainR), amount, channel);

    if (! settings.digitalQ && ! shelfBand)
        scales.q = (float) spreadScale (pair.qL, pair.qR, amount, channel);

    return scales;
}

void scaleSections (FittedSection* sections, int count, double fs, double frequencyScale, double gainScale,
                    double qScale) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        auto& s = sections[i];
        // The scaled frequency is kept between 1 and 0.49 of fs, just below Nyquist.
        s.frequency = (float) std::clamp (s.frequency * frequencyScale, 1.0, 0.49 * fs);
        s.gainDb = (float) (s.gainDb * gainScale);

        // Only peak sections take the Q scale, and it is floored at 0.05.
        if (s.kind == kPeakSection)
            s.q = (float) std::max (s.q * qScale, 0.05);
    }
}

void mapHpfCorners (double nominalCorner, float analogAmount, bool digitalF, double& corner0, double& corner1) noexcept
{
    const auto map = [nominalCorner] (const double* measured)
    {
        if (nominalCorner <= kHpfNominal[0])
            return measured[0];

        if (nominalCorner >= kHpfNominal[2])
            return measured[2];

        // Picks the segment of the three nominal corners that holds nominalCorner, which the
        // checks above keep strictly inside the range.
        const int i = nominalCorner > kHpfNominal[1] ? 1 : 0;
        return interpolateCorner (nominalCorner, kHpfNominal[i], kHpfNominal[i + 1], measured[i], measured[i + 1]);
    };

    const auto left = map (kHpfLeft), right = map (kHpfRight);
    // Unlike spreadScale, this yields absolute corners, so with digitalF both channels get the
    // measured mean. For example, nominal 120 maps to 108.5 and 110.1 with a mean of 109.3; at
    // amount 1 the corners become 108.9 and 109.7.
    const double amount = digitalF ? 0.0 : analogAmount;
    const auto mid = (left + right) / 2.0;
    corner0 = mid + (left - mid) * amount * 0.5;
    corner1 = mid + (right - mid) * amount * 0.5;
}
} // namespace klv2850
