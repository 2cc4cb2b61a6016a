/*
 * Tunes a cascade of matched EQ sections so it meets a requested frequency and gain.
 * DesignedCascade turns a FittedSection list into coefficient sets and measures the cascade's
 * level. cascadeLevelDb, findCascadeExtremum and findHalfGainFrequency each build one cascade per
 * call and read it at a point, on a log grid, or at a level crossing. tuneSectionsToTarget picks
 * the section with the largest |gain|. Bells then go to tuneBellToTarget, which iterates on the
 * cascade's extremum. Shelves have all frequencies scaled by one shared ratio and the dominant
 * gain adjusted against the plateau. Every step edits the caller's list in place.
 */
#include "dsp/eq/SectionTuning.h"

#include "dsp/eq/MatchedSections.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace klv2850
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Designs the usable sections of a list once for one sample rate, so the level can be read at many
// frequencies without designing again; at most kMaxFittedSections sets are held, count of them
// filled.
struct DesignedCascade
{
    CorrectionCoefficients sections[kMaxFittedSections];
    int count = 0;

    DesignedCascade (const FittedSection* list, int n, double fs) noexcept
    {
        for (int i = 0; i < std::min (n, kMaxFittedSections); ++i)
        {
            const auto& s = list[i];

            // Sections under 1e-4 dB are left out, so count can be below n, and a list of
            // near-zero gains measures as 0 dB.
            if (std::abs (s.gainDb) < 1.0e-4f)
                continue;

            // Frequency is held to 1 Hz..0.49 fs and Q to at least 0.05 before design; any kind
            // other than the two shelves is designed as a peak.
            const auto f = std::clamp ((double) s.frequency, 1.0, 0.49 * fs);
            const auto q = std::max ((double) s.q, 0.05);

            if (s.kind == kHighShelfSection || s.kind == kLowShelfSection)
                sections[count++] = makeMatchedShelf (fs, f, q, s.gainDb, s.kind == kHighShelfSection);
            else
                sections[count++] = makeMatchedPeak (fs, f, q, s.gainDb);
        }
    }

    double levelDb (double w) const noexcept
    {
        if (count == 0)
            return 0.0;

        // Multiplies the sections' correctionPowerAt values and treats the product as power: its
        // square root is the magnitude, floored at 1e-9 so the result never drops below -180 dB.
        double power = 1.0;
        for (int i = 0; i < count; ++i)
            power *= correctionPowerAt (sections[i], w);

        return 20.0 * std::log10 (std::max (std::sqrt (power), 1.0e-9));
    }

    // Converts Hz to normalised angular frequency: 1 kHz at 48 kHz gives 2π·1000/48000 ≈ 0.131
    // rad.
    double levelAtHz (double hz, double fs) const noexcept { return levelDb (2.0 * kPi * hz / fs); }
};

// One ratio for all sections keeps their frequency spacing, except where a result hits the 1 Hz or
// 0.49 fs clamp.
void scaleFrequencies (FittedSection* sections, int count, double ratio, double fs) noexcept
{
    for (int i = 0; i < count; ++i)
        sections[i].frequency = (float) std::clamp (sections[i].frequency * ratio, 1.0, 0.49 * fs);
}

// The plateau is the cascade's level at Nyquist (w = π) for a high shelf, and at DC (w = 0) for a
// low one.
double plateauDb (const FittedSection* sections, int count, double fs, bool highShelf) noexcept
{
    return cascadeLevelDb (sections, count, fs, highShelf ? kPi : 0.0);
}

/** Moves a bell's extremum onto the target: each round measures the extremum, scales every section's frequency
    by target / found and adds the level error to the dominant section. Wide bells high up swing instead of
    settling within three rounds, so the rounds go on until the extremum sits on the target (at most
    kMaxBellRounds); after the first three, a round that overshoots shortens the steps that follow, and a list
    that never settles gives way to the one that came closest. */
void tuneBellToTarget (FittedSection* sections, int count, int dominant, double fs, double targetFrequency,
                       double targetGainDb, bool tuneFrequency, bool tuneGain) noexcept
{
    constexpr int kMinBellRounds = 3, kMaxBellRounds = 24;
    constexpr double kSettledDb = 0.005, kSettledOctaves = 0.001;

    // Decides whether to chase a maximum or a minimum: the sign of the target gain when gain is
    // tuned, else the sign of the dominant section's present gain.
    const bool boost = (tuneGain ? targetGainDb : (double) sections[dominant].gainDb) >= 0.0;

    // The distance from the target, in units of what counts as settled.
    const auto missOf = [&] (const CascadeExtremum& extremum)
    {
        // Both errors are scaled so that 1 means settled: 0.01 dB off gives 2, 0.002 octave off
        // gives 2; an axis not being tuned contributes 0.
        const auto levelMiss = tuneGain ? std::abs (targetGainDb - extremum.levelDb) / kSettledDb : 0.0;
        const auto frequencyMiss =
            tuneFrequency ? std::abs (std::log2 (extremum.frequency / targetFrequency)) / kSettledOctaves : 0.0;
        return std::max (levelMiss, frequencyMiss);
    };

    FittedSection best[kMaxFittedSections];
    auto bestMiss = std::numeric_limits<double>::infinity();
    auto previousMiss = bestMiss;
    auto stepScale = 1.0;
    const auto n = std::min (count, kMaxFittedSections);

    for (int round = 0;; ++round)
    {
        const auto extremum = findCascadeExtremum (sections, count, fs, boost);
        const auto miss = missOf (extremum);

        if (miss < bestMiss)
        {
            bestMiss = miss;
            std::copy (sections, sections + n, best);
        }

        // The first three rounds always take a step, even when the list is already within
        // tolerance.
        if (round >= kMinBellRounds && miss <= 1.0)
            return;

        if (round == kMaxBellRounds)
            break;

        // A round that did not come closer has overshot: the next steps go shorter in the same direction.
        if (round >= kMinBellRounds && miss >= previousMiss)
            stepScale *= 0.5;

        previousMiss = miss;

        // The frequency ratio is raised to stepScale, so at 0.5 a ratio of 1.1 becomes about
        // 1.049, half the step in octaves; the measured frequency is held to at least 1 Hz before
        // dividing.
        if (tuneFrequency)
            scaleFrequencies (sections, count,
                              std::pow (targetFrequency / std::clamp (extremum.frequency, 1.0, 0.49 * fs), stepScale),
                              fs);

        // Only the dominant section's gain moves, by the scaled level error.
        if (tuneGain)
            sections[dominant].gainDb =
                (float) (sections[dominant].gainDb + stepScale * (targetGainDb - extremum.levelDb));
    }

    // Reached only when kMaxBellRounds pass without settling.
    std::copy (best, best + n, sections);
}
} // namespace

int findDominantSection (const FittedSection* sections, int count) noexcept
{
    int dominant = -1;
    // Starting below zero lets a list whose gains are all 0 still return index 0; the strict >
    // keeps the first of equal gains.
    float largest = -1.0f;

    for (int i = 0; i < count; ++i)
    {
        if (std::abs (sections[i].gainDb) > largest)
        {
            largest = std::abs (sections[i].gainDb);
            dominant = i;
        }
    }

    return dominant;
}

double cascadeLevelDb (const FittedSection* sections, int count, double fs, double w) noexcept
{
    return DesignedCascade (sections, count, fs).levelDb (w);
}

CascadeExtremum findCascadeExtremum (const FittedSection* sections, int count, double fs, bool boost) noexcept
{
    constexpr int kPoints = 481;
    const DesignedCascade cascade (sections, count, fs);
    const auto logLow = std::log (20.0);
    // At 48 kHz the grid runs from 20 Hz to 19 kHz, each point about 1.44% above the last.
    const auto logHigh = std::log (std::min (0.45 * fs, 19000.0));
    const auto step = (logHigh - logLow) / (kPoints - 1);

    double levels[kPoints];
    int best = 0;

    for (int j = 0; j < kPoints; ++j)
    {
        levels[j] = cascade.levelAtHz (std::exp (logLow + j * step), fs);

        if (boost ? levels[j] > levels[best] : levels[j] < levels[best])
            best = j;
    }

    double position = best;

    // Refinement needs a neighbour on both sides, so an extremum at either end keeps its grid
    // frequency.
    if (best >= 1 && best <= kPoints - 2)
    {
        const auto curvature = levels[best - 1] - 2.0 * levels[best] + levels[best + 1];

        if (std::abs (curvature) > 1.0e-12)
        {
            // Gives the vertex of the parabola through the three levels, in grid steps: levels 5,
            // 6 and 5.5 give curvature -1.5 and an offset of 0.5/3 ≈ 0.17 toward the higher
            // neighbour. An offset beyond one step is dropped.
            const auto offset = (levels[best - 1] - levels[best + 1]) / (2.0 * curvature);

            if (std::abs (offset) <= 1.0)
                position += offset;
        }
    }

    // Only the frequency is refined; the level returned is the sampled grid value.
    return { levels[best], std::exp (logLow + position * step) };
}

double findHalfGainFrequency (const FittedSection* sections, int count, double fs, double targetDb,
                              bool highShelf) noexcept
{
    constexpr int kPoints = 512;
    const DesignedCascade cascade (sections, count, fs);
    const auto fmax = std::min (0.49 * fs, 20000.0);
    const auto logLow = std::log (10.0);
    const auto step = (std::log (fmax) - logLow) / kPoints;

    auto previousFrequency = 10.0;
    auto previousLevel = cascade.levelAtHz (previousFrequency, fs);

    for (int j = 1; j <= kPoints; ++j)
    {
        const auto frequency = std::exp (logLow + j * step);
        const auto level = cascade.levelAtHz (frequency, fs);

        // A sign change between neighbouring points, or a point on the target, marks the crossing;
        // the lowest one wins.
        if ((previousLevel - targetDb) * (level - targetDb) <= 0.0)
        {
            // Interpolates linearly in log frequency: 3 dB then 7 dB around a 6 dB target gives
            // fraction 0.75. The 1e-12 keeps the division finite when both levels equal the
            // target.
            const auto fraction = (targetDb - previousLevel) / (level - previousLevel + 1.0e-12);
            return std::exp (std::log (previousFrequency)
                             + (std::log (frequency) - std::log (previousFrequency)) * fraction);
        }

        previousFrequency = frequency;
        previousLevel = level;
    }

    return highShelf ? fmax : 10.0;
}

void tuneSectionsToTarget (FittedSection* sections, int count, double fs, double targetFrequency, double targetGainDb,
                           bool tuneFrequency, bool tuneGain, bool halfGain) noexcept
{
    if (count < 1 || ! (tuneFrequency || tuneGain) || std::abs (targetGainDb) < 0.001)
        return;

    const auto d = findDominantSection (sections, count);

    // The dominant gain is the largest in the list, so below 0.001 dB every section is nearly flat
    // and there is no shape to move.
    if (std::abs (sections[d].gainDb) < 0.001f)
        return;

    auto& dominant = sections[d];
    const bool highShelf = dominant.kind == kHighShelfSection;
    const bool lowShelf = dominant.kind == kLowShelfSection;
    const auto addToDominant = [&] (double delta) { dominant.gainDb = (float) (dominant.gainDb + delta); };
    const auto bringPlateauToTarget = [&]
    { addToDominant (targetGainDb - plateauDb (sections, count, fs, highShelf)); };

    if (! highShelf && ! lowShelf)
    {
        tuneBellToTarget (sections, count, d, fs, targetFrequency, targetGainDb, tuneFrequency, tuneGain);
        return;
    }

    // Places the half-gain point with up to four passes. Each sets the plateau, finds where the
    // cascade crosses half the target (a +12 dB target looks for +6 dB), and scales every
    // frequency to put that point on targetFrequency. Passes stop once the ratio is within 0.05%.
    if (halfGain && tuneFrequency)
    {
        for (int iteration = 0; iteration < 4; ++iteration)
        {
            if (tuneGain)
                bringPlateauToTarget();

            const auto halfGainFrequency = findHalfGainFrequency (sections, count, fs, targetGainDb / 2.0, highShelf);

            if (halfGainFrequency < 1.0)
                break;

            const auto ratio = targetFrequency / halfGainFrequency;

            if (std::abs (ratio - 1.0) < 5.0e-4)
                break;

            scaleFrequencies (sections, count, ratio, fs);
        }

        // The last scaling can shift the plateau, so it is set once more.
        if (tuneGain)
            bringPlateauToTarget();

        return;
    }

    // Without halfGain, the dominant shelf's own frequency is moved onto the target, and the other
    // sections are scaled by the same ratio.
    if (! halfGain && tuneFrequency)
        scaleFrequencies (sections, count, targetFrequency / std::max ((double) dominant.frequency, 1.0), fs);

    // Each pass measures the plateau again and adds the remaining error to the dominant gain, so
    // error left by the previous pass is taken up again.
    if (tuneGain)
        for (int iteration = 0; iteration < 3; ++iteration)
            bringPlateauToTarget();
}
} // namespace klv2850
