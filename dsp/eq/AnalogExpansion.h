#pragma once

#include "dsp/eq/EqTypes.h"

namespace klv2850
{
/** Scale factors that spread one band's fitted sections between the left (channel 0) and right (channel 1)
    unit of the measured stereo pair. */
struct ExpansionScales
{
    float frequency = 1.0f;
    float gain = 1.0f;
    float q = 1.0f;

    bool isUnity() const noexcept { return frequency == 1.0f && gain == 1.0f && q == 1.0f; }
};

/** What the measured pair produced at one setting: frequency, Q and gain of the left and right unit. */
struct MeasuredPair
{
    double frequencyL, frequencyR, qL, qR, gainL, gainR;
};

/** Settings the expansion depends on. */
struct ExpansionSettings
{
    float analogAmount = 0.0f; ///< 0..1
    bool digitalF = false, digitalQ = false, digitalG = false;
};

/** Per-channel scales of a band at its clamped frequency, Q (LMF, HMF) and clamped gain; all 1 unless the
    amount exceeds 1e-4. Message thread (inside the equaliser's setters). */
ExpansionScales getExpansionScales (EqBandId band, float frequency, float q, float gainDb,
                                    const ExpansionSettings& settings, int channel) noexcept;

/** Value between two corners, logarithmic in x; the corner values outside them. */
double interpolateCorner (double x, double lowerCorner, double upperCorner, double lowerValue,
                          double upperValue) noexcept;

/** The measured pair of an LMF or HMF setting, read from its 3 x 3 grid (cut or boost). */
MeasuredPair interpolateExpansionGrid (EqBandId band, double frequency, double q, bool boost) noexcept;

/** Scales every section's frequency (clamped to 1..0.49 fs) and gain, and the Q of every peak section
    (floored at 0.05). */
void scaleSections (FittedSection* sections, int count, double fs, double frequencyScale, double gainScale,
                    double qScale) noexcept;

/** High-pass corners of channel 0 and channel 1 for a nominal corner (5..350 Hz): mapped through the measured
    corners of the two units and drawn apart by the expansion (not with digitalF). */
void mapHpfCorners (double nominalCorner, float analogAmount, bool digitalF, double& corner0, double& corner1) noexcept;
} // namespace klv2850
