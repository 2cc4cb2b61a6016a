/*
 * Turns a band's settings into each channel's section coefficients. designBandSections
 * interpolates the voicing's fit table and tunes the result as the voicing and digital options
 * ask. designBand copies that list for each channel, scales the copy by the analog expansion and
 * hands it to writeSectionsToSlots. That function fills the band's fixed slots and its matched
 * correction section.
 */
#include "dsp/eq/BandDesign.h"

#include "dsp/eq/AnalogExpansion.h"
#include "dsp/eq/BandFitTable.h"
#include "dsp/eq/MatchedSections.h"
#include "dsp/eq/SectionTuning.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
void writeSectionsToSlots (double fs, const FittedSection* list, int n, SectionCoefficients* slots, int k,
                           CorrectionCoefficients& correction) noexcept
{
    // The last section is kept for the correction. For LMF (k = 5) with n = 6, sections 0..4 fill
    // the slots and section 5 becomes the correction; a one-section list fills no slot at all.
    const int fitted = n < 2 ? 0 : std::min (k, n - 1);
    const auto top = 0.49 * fs;

    for (int i = 0; i < k; ++i)
    {
        if (i >= fitted)
        {
            slots[i] = SectionCoefficients::identity();
            continue;
        }

        const auto& s = list[i];
        const auto f = std::min ((double) s.frequency, top);

        if (s.kind == kHighShelfSection || s.kind == kLowShelfSection)
            slots[i] = makeShelfSection (fs, f, s.q, s.gainDb, s.kind == kHighShelfSection);
        else
            slots[i] = makePeakSection (fs, f, s.q, s.gainDb);
    }

    correction = CorrectionCoefficients::identity();

    // n is checked before list[n - 1] is read; an empty list or a last gain below 1e-4 dB leaves
    // the correction at the identity.
    if (n < 1 || std::abs (list[n - 1].gainDb) < 1.0e-4f)
        return;

    const auto& last = list[n - 1];
    const auto f = std::max (std::min ((double) last.frequency, top), 1.0);
    const auto q = std::max ((double) last.q, 0.05);

    if (last.kind == kHighShelfSection || last.kind == kLowShelfSection)
        correction = makeMatchedShelf (fs, f, q, last.gainDb, last.kind == kHighShelfSection);
    else
        correction = makeMatchedPeak (fs, f, q, last.gainDb);
}

FittedSectionList designBandSections (EqBandId band, float frequency, float gainDb, float q, bool bell,
                                      const BandDesignSettings& settings) noexcept
{
    const bool shelfBand = band == EqBandId::lf || band == EqBandId::hf;
    const auto& table = getBandFitTable (settings.eqVersion, band, bell);

    FittedSectionList list;
    FittedSection fitted[kMaxFittedSections];
    const auto count = evaluateBandFit (table, frequency, shelfBand ? 0.0f : q, gainDb, fitted);
    // Capping at the slot count plus one means writeSectionsToSlots has a slot for every section
    // but the last, which becomes the correction.
    list.count = std::min (count, getBandSlotCount (band) + 1);
    std::copy (fitted, fitted + list.count, list.sections);

    // Replaces only the dominant section's Q, and only on LMF and HMF; it runs before tuning so
    // that the tuning sees the new Q.
    const auto applyDigitalQ = [&]
    {
        if (shelfBand || ! settings.digitalQ)
            return;

        const auto d = findDominantSection (list.sections, list.count);

        if (d >= 0)
            list.sections[d].q = std::max (q, 0.05f);
    };

    const auto tune = [&] (bool tuneFrequency, bool tuneGain, bool halfGain)
    {
        tuneSectionsToTarget (list.sections, list.count, settings.sampleRate, frequency, gainDb, tuneFrequency,
                              tuneGain, halfGain);
    };

    // Always-tuned voicings tune frequency and gain whatever the digital flags say. Otherwise LMF
    // and HMF are tuned only when a digital option is on, and shelves only with digital F or G,
    // with halfGain set.
    if (voicingFacts (settings.eqVersion).alwaysTunedToTarget)
    {
        applyDigitalQ();
        tune (true, true, false);
    }
    else if (! shelfBand)
    {
        if (settings.digitalF || settings.digitalQ || settings.digitalG)
        {
            applyDigitalQ();
            tune (settings.digitalF, settings.digitalG, false);
        }
    }
    else if (settings.digitalF || settings.digitalG)
    {
        tune (settings.digitalF, settings.digitalG, true);
    }

    return list;
}

void designBand (EqBandId band, float frequency, float gainDb, float q, bool bell, const BandDesignSettings& settings,
                 const bool (&writeChannel)[2], BandCoefficients (&out)[2]) noexcept
{
    const auto list = designBandSections (band, frequency, gainDb, q, bell, settings);
    const ExpansionSettings expansion { settings.analogAmount, settings.digitalF, settings.digitalQ,
                                        settings.digitalG };

    for (int channel = 0; channel < 2; ++channel)
    {
        if (! writeChannel[channel])
            continue;

        // Each channel scales its own copy, so channel 1 never starts from channel 0's scaled
        // sections.
        auto spread = list;
        const auto scales = getExpansionScales (band, frequency, q, gainDb, expansion, channel);

        if (! scales.isUnity())
            scaleSections (spread.sections, spread.count, settings.sampleRate, scales.frequency, scales.gain, scales.q);

        writeSectionsToSlots (settings.sampleRate, spread.sections, spread.count, out[channel].slots,
                              getBandSlotCount (band), out[channel].correction);
    }
}
} // namespace klv2850
