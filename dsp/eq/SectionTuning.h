#pragma once

#include "dsp/eq/EqTypes.h"

namespace klv2850
{
/** Level and frequency of a cascade's extremum. */
struct CascadeExtremum
{
    double levelDb = 0.0;
    double frequency = 1000.0;
};

/** Index of the section with the largest |gain| (the first on a tie); -1 for an empty list. */
int findDominantSection (const FittedSection* sections, int count) noexcept;

/** Level in dB of the cascade of the sections with |gain| >= 1e-4 dB, each a double-precision matched
    section, at the normalised angular frequency w (floor -180 dB; 0 dB without such sections). */
double cascadeLevelDb (const FittedSection* sections, int count, double fs, double w) noexcept;

/** Maximum (boost) or minimum of the cascade on 481 logarithmic points from 20 Hz to min(0.45 fs, 19 kHz),
    its frequency refined by a parabola through the neighbours. */
CascadeExtremum findCascadeExtremum (const FittedSection* sections, int count, double fs, bool boost) noexcept;

/** First frequency from 10 Hz up to min(0.49 fs, 20 kHz) where the cascade crosses targetDb; without a
    crossing the top frequency for a high shelf and 10 Hz otherwise. */
double findHalfGainFrequency (const FittedSection* sections, int count, double fs, double targetDb,
                              bool highShelf) noexcept;

/** Moves the cascade's extremum (bells) or the dominant shelf (shelves) onto the target frequency and brings
    its level (bells) or plateau (shelves) to the target gain. With halfGain a shelf's half-gain point is
    placed on the target frequency. */
void tuneSectionsToTarget (FittedSection* sections, int count, double fs, double targetFrequency, double targetGainDb,
                           bool tuneFrequency, bool tuneGain, bool halfGain) noexcept;
} // namespace klv2850
