#pragma once

#include "dsp/eq/EqTypes.h"

namespace klv2850
{
/** The most slots a band owns (LF). */
constexpr int kMaxBandSlots = 8;

/** Slots of a band (besides its correction section): LF 8, LMF 5, HMF 4, HF 7. */
constexpr int getBandSlotCount (EqBandId band) noexcept
{
    return band == EqBandId::lf ? 8 : band == EqBandId::lmf ? 5 : band == EqBandId::hmf ? 4 : 7;
}

/** Everything a band design depends on besides the band's own settings. */
struct BandDesignSettings
{
    double sampleRate = 48000.0;
    int eqVersion = kPink;
    float analogAmount = 0.0f;
    bool digitalF = false, digitalQ = false, digitalG = false;
};

/** One channel's designed band: its slots (getBandSlotCount of them used) and its correction section. */
struct BandCoefficients
{
    SectionCoefficients slots[kMaxBandSlots];
    CorrectionCoefficients correction;
};

/** Writes a fitted list into k slots and a correction section: the first min(k, n - 1) sections into slots
    (frequency limited to 0.49 fs), identity in the rest; the last section becomes the correction when its
    |gain| >= 1e-4 dB, else the correction is the identity. */
void writeSectionsToSlots (double fs, const FittedSection* list, int n, SectionCoefficients* slots, int k,
                           CorrectionCoefficients& correction) noexcept;

/** The fitted list of a band before the analog expansion: interpolated from the voicing's table and tuned
    as the voicing and digital options ask. frequency and gainDb are already clamped; q is used by LMF and
    HMF, bell by LF and HF. */
FittedSectionList designBandSections (EqBandId band, float frequency, float gainDb, float q, bool bell,
                                      const BandDesignSettings& settings) noexcept;

/** Designs a band for each channel whose writeChannel flag is set (channel 0 first), each spread by its own
    analog-expansion scales. Message thread (inside the equaliser's setters). */
void designBand (EqBandId band, float frequency, float gainDb, float q, bool bell, const BandDesignSettings& settings,
                 const bool (&writeChannel)[2], BandCoefficients (&out)[2]) noexcept;
} // namespace klv2850
