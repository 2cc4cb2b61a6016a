/*
 * Stages filter and band coefficients, designed per channel under a lock by the setters, and
 * applies them on the audio thread at the start of processBands or processFilters when
 * coefficientsPending is raised. Each of those passes then either reuses what was worked out
 * before (the band plan, or the two-channel filter cascade) or works out again which sections run
 * from the active and gliding flags. Groups that resume are cleared before they run, and glides
 * that land are reported to landUnheardGlides. The response queries read a locked snapshot of one
 * channel's staged set and multiply the powers of its sections and corrections at each frequency.
 */
#include "dsp/eq/EQEngine.h"
#include "dsp/common/CompilerHints.h"

#include "dsp/eq/AnalogExpansion.h"
#include "dsp/eq/EqSectionLayout.h"
#include "dsp/eq/FilterSections.h"
#include "dsp/eq/MatchedSections.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
namespace
{
// These sections start as the resting all-pass beside the high- and low-pass pairs, and the rest
// keep the default coefficient set.
constexpr int kAllPassSections[] = { kHpfA, kHpfB, kLpfA, kLpfB, 2, 3, 10, 15, 19, 20 };

// NaN and infinities are replaced by the fallback, so no setter carries a non-finite value into a
// design.
float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }

/** The channels a setter addresses: -1 (or any negative) both, 0 the first, 1 (or above) the second. */
struct AddressedChannels
{
    // Traced through the initializer: -1 gives {true, true}, 0 gives {true, false}, and 1 or 5
    // give {false, true}.
    bool channel[2];

    explicit AddressedChannels (int c) noexcept
        : channel { c <= 0, c != 0 }
    {
    }
};

float clampBandFrequency (EqBandId band, float frequency, const VoicingFacts& voicing) noexcept
{
    // The LF and HF frequencies are always clamped. The mid bands are left unclamped under a
    // voicing with wide band ranges.
    switch (band)
    {
        case EqBandId::lf:
            return BandRanges::lf.clamp (frequency);
        case EqBandId::hf:
            return BandRanges::hf.clamp (frequency);
        case EqBandId::lmf:
            return voicing.wideBandRanges ? frequency : BandRanges::lmf.clamp (frequency);
        case EqBandId::hmf:
            return voicing.wideBandRanges ? frequency : BandRanges::hmf.clamp (frequency);
    }

    // Reached only for a band value outside the four cases, which is passed back unchanged.
    return frequency;
}

// Multiplies the powers of the enabled filters' two sections each. With neither filter enabled the
// result is 1.0, which is 0 dB.
double magnitudeOfFilters (const EQCoefficientSet& set, bool hpf, bool lpf, double w) noexcept
{
    double power = 1.0;

    if (hpf)
        power *= sectionPowerAt (set.sections[kHpfA], w) * sectionPowerAt (set.sections[kHpfB], w);

    if (lpf)
        power *= sectionPowerAt (set.sections[kLpfA], w) * sectionPowerAt (set.sections[kLpfB], w);

    return power;
}

// The square root turns power into magnitude, floored at 1e-6. Power 0 gives -120 dB, and power 4
// gives magnitude 2, about 6.02 dB.
float toDb (double power) noexcept { return (float) (20.0 * std::log10 (std::max (std::sqrt (power), 1.0e-6))); }
} // namespace

// A copy of one channel's staged state taken under the lock, so the response loops run without
// holding it.
struct EQEngine::Snapshot
{
    EQCoefficientSet set;
    bool hpf, lpf, eqIn;
    double sampleRate;
};

EQEngine::EQEngine()
{
    // A voicing of -1 marks a slot that no design has yet recorded a voicing for.
    for (auto& set : staged)
        writeStartingCoefficients (set);

    for (auto* voicings : { &liveVoicing, &stagedVoicing })
        for (auto& channel : *voicings)
            channel.fill (-1);
}

void EQEngine::writeStartingCoefficients (EQCoefficientSet& set) const noexcept
{
    // The whole set is reset first, so sections outside the all-pass list and the corrections hold
    // defaults. The all-pass uses the current sampleRate, so prepare sets the rate before calling
    // this.
    set = EQCoefficientSet {};
    const auto allPass = makeRestingAllPass (sampleRate);

    for (auto index : kAllPassSections)
        set.sections[(size_t) index] = allPass;
}

void EQEngine::prepare (double newSampleRate, int, int channels)
{
    // The cascade states are handed back before the filters are cleared and recoefficiented below.
    handBackCascadeStates();
    EQCoefficientSet starting;

    {
        const juce::ScopedLock sl (lock);
        sampleRate = (float) newSampleRate;
        // The channel count is clamped to 1..2, so 0 becomes 1 and 6 becomes 2.
        numChannels = juce::jlimit (1, 2, channels);
        glideCourse.prepare (newSampleRate);
        writeStartingCoefficients (starting);

        for (auto& set : staged)
            set = starting;

        for (auto& channel : stagedVoicing)
            channel.fill (-1);
    }

    for (auto& channel : liveVoicing)
        channel.fill (-1);

    // The live filters are reset outside the lock to the same starting coefficients just staged,
    // with identity corrections, so live and staged agree after prepare.
    for (auto& filters : channelFilters)
    {
        filters.clear();

        for (size_t i = 0; i < filters.sections.size(); ++i)
            filters.sections[i].setCoefficients (starting.sections[i]);

        for (auto& correction : filters.corrections)
            correction.setCoefficients (CorrectionCoefficients::identity());
    }

    refreshGlideFlags();
    // After prepare, no block has been heard yet.
    heardSincePrepare = false;
}

void EQEngine::reset()
{
    // Reset ends the glides and drops both cached paths. Live states and corrections are cleared,
    // while section coefficients are kept.
    endGlides();
    bandPlan.invalidate();
    filtersAtRest = false;
    filterCascadeValid = false;

    for (auto& filters : channelFilters)
    {
        filters.clear();

        for (auto& correction : filters.corrections)
            correction.setCoefficients (CorrectionCoefficients::identity());
    }

    // The staged set still holds the corrections just cleared: let the next pass take it over again, at once.
    heardSincePrepare = false;
    coefficientsPending = true;
}

void EQEngine::clearState() noexcept
{
    // Only the states and the cached paths go. Coefficients, staged sets and flags stay as they
    // are.
    handBackCascadeStates();
    bandPlan.invalidate();
    filtersAtRest = false;
    filterCascadeValid = false;

    for (auto& filters : channelFilters)
        filters.clear();
}

void EQEngine::processBands (juce::AudioBuffer<float>& buffer) noexcept
{
    // Pending coefficients are applied before the plan is consulted, because they can change the
    // flags the plan was built from.
    if (coefficientsPending.load (std::memory_order_acquire))
        applyPendingCoefficients (buffer.getNumSamples());

    // Only a hand-over reads this, and the pass's own is done.
    heardSincePrepare = heardSincePrepare || buffer.getNumSamples() > 0;
    // Channels beyond kNumChannels are never touched.
    const int channelsInBlock = std::min (buffer.getNumChannels(), kNumChannels);

    // A plan built for a different channel count is rebuilt below, and an idle plan means the
    // bands have nothing to do this block.
    if (bandPlan.isFor (channelsInBlock))
    {
        if (! bandPlan.idle)
            runBandPlan (buffer);
        return;
    }

    processBandsWithoutPlan (buffer, channelsInBlock);
}

// Works out from the flags which band sections and corrections run in each channel, clearing
// groups that resume. Without band glides it builds and runs a plan. Otherwise it runs the
// sections directly with the glide course and reports landings.
VANTREL_OUT_OF_LINE
void EQEngine::processBandsWithoutPlan (juce::AudioBuffer<float>& buffer, int channelsInBlock) noexcept
{
    const int numSamples = buffer.getNumSamples();

    // From here on the sections' own states count.
    bandPlan.cascade.handBack();

    const bool anyChannelIn = eqIn[0] || eqIn[1];
    // A band still gliding counts as active, so its sections keep running until the glide is over.
    const bool anyBand =
        bandSectionsGliding || std::any_of (bandActive.begin(), bandActive.end(), [] (bool a) { return a; });

    // Idle bands, or the equaliser out on both channels with no band glide left, when nothing ran in the last pass
    // either: nothing runs, restarts or lands (and nothing glides, so this holds until the flags change).
    if ((! anyBand || (! anyChannelIn && ! bandSectionsGliding)) && ! anyBandSectionRan())
    {
        // The idle plan is cached, so later blocks return at once in processBands until it is
        // dropped.
        bandPlan = {};
        bandPlan.valid = bandPlan.idle = true;
        bandPlan.channelsInBlock = channelsInBlock;
        return;
    }

    bool channelRuns[kNumChannels] {};
    bool bandRuns[kNumBands] {};

    for (size_t b = 0; b < kNumBands; ++b)
        bandRuns[b] = bandActive[b] || bandGliding[b];

    for (int c = 0; c < kNumChannels; ++c)
    {
        // A channel runs only if it is present in this block, has the equaliser in, and some band
        // is active or gliding.
        channelRuns[c] = anyChannelIn && anyBand && c < channelsInBlock && eqIn[(size_t) c];
        auto& filters = channelFilters[(size_t) c];

        // A group of sections that starts running again starts from rest.
        for (size_t b = 0; b < kNumBands; ++b)
        {
            const auto& layout = kBandLayouts[b];
            const bool runGated = channelRuns[c] && bandRuns[b];
            const auto& correction = filters.corrections[b];
            // A correction runs only with its band's gated part, and then only while gliding or
            // not a pass-through.
            const bool runCorrection =
                runGated && (correction.isGliding() || ! correction.coefficients.isPassThrough());

            // Clears sections first..last-1 when they run now but did not last pass, then records
            // this pass. Example: a band switched back on has its gated sections cleared once, on
            // its first running pass.
            const auto restartIfResuming = [&] (bool runs, bool& ran, int first, int last)
            {
                if (runs && ! ran)
                    for (int i = first; i < last; ++i)
                        filters.sections[(size_t) i].clear();

                ran = runs;
            };

            restartIfResuming (channelRuns[c], filters.alwaysRan[b], layout.firstSection, layout.gatedStart());
            restartIfResuming (runGated, filters.gatedRan[b], layout.gatedStart(), layout.end());

            // A correction that resumes also starts from rest.
            if (runCorrection && ! filters.correctionRan[b])
                filters.corrections[b].clear();

            filters.correctionRan[b] = runCorrection;
        }
    }

    // With no band section gliding, nothing lands and the sections that run stay the same until the flags change.
    if (! bandSectionsGliding)
    {
        planBandRun (channelRuns, bandRuns, channelsInBlock);
        runBandPlan (buffer);
        return;
    }

    const bool bothRun = channelRuns[0] && channelRuns[1];
    const auto& course = glideCourse;
    GlideLandings landed {};

    for (int c = 0; c < kNumChannels; ++c)
    {
        if (! channelRuns[c] || (bothRun && c == 1))
            continue;

        auto& filters = channelFilters[(size_t) c];
        float* data = buffer.getWritePointer (c);
        // When both run, channel 0's loop carries channel 1, which is skipped at the continue
        // above.
        float* pairedData = bothRun ? buffer.getWritePointer (1) : nullptr;

        // Sections that pass through are skipped; a run of them is one pass of adding zero, which is all they do.
        bool passedThrough = false;

        for (size_t b = 0; b < kNumBands; ++b)
        {
            const auto& layout = kBandLayouts[b];
            const int end = bandRuns[b] ? layout.end() : layout.gatedStart();

            for (int i = layout.firstSection; i < end; ++i)
            {
                auto& section = filters.sections[(size_t) i];
                auto* paired = bothRun ? &channelFilters[1].sections[(size_t) i] : nullptr;

                if (section.passesThrough() && (paired == nullptr || paired->passesThrough()))
                {
                    if (! passedThrough)
                    {
                        LiveSection::passThrough (data, numSamples);
                        if (bothRun)
                            LiveSection::passThrough (pairedData, numSamples);
                    }

                    passedThrough = true;
                    continue;
                }

                passedThrough = false;
                // Each band has two glide groups: b*2 for the always-running part and b*2+1 for
                // the gated part and the correction. For example, a gated section of band 2 lands
                // in group 5.
                const auto group = b * 2 + (i >= layout.gatedStart() ? 1 : 0);

                if (bothRun)
                {
                    // A true return marks the group landed in both channels, because both sections
                    // glide in step.
                    if (LiveSection::processPair (section, *paired, data, pairedData, numSamples, course))
                        landed[0][group] = landed[1][group] = true;
                }
                else if (section.process (data, numSamples, course))
                {
                    landed[(size_t) c][group] = true;
                }
            }

            if (filters.correctionRan[b] && filters.corrections[b].process (data, numSamples, course))
                landed[(size_t) c][b * 2 + 1] = true;

            if (bothRun && channelFilters[1].correctionRan[b]
                && channelFilters[1].corrections[b].process (pairedData, numSamples, course))
                landed[1][b * 2 + 1] = true;

            // A correction that ran sits between sections, so the next run of pass-through
            // sections must add its own pass.
            passedThrough =
                passedThrough && ! filters.correctionRan[b] && ! (bothRun && channelFilters[1].correctionRan[b]);
        }
    }

    // The landings are passed on with true here for band groups, and false from the filter path.
    landUnheardGlides (true, landed);
}

bool EQEngine::anyFilterRunsOrRan() const noexcept
{
    for (size_t c = 0; c < kNumChannels; ++c)
    {
        const auto& filters = channelFilters[c];
        // A filter that ran last pass counts even when off now, so one more pass runs and resets
        // its ran flag before the filters are left at rest.
        if (hpfActive[c] || lpfActive[c] || filterGliding[c][0] || filterGliding[c][1] || filters.hpfRan
            || filters.lpfRan)
            return true;
    }

    return false;
}

bool EQEngine::anyBandSectionRan() const noexcept
{
    for (const auto& filters : channelFilters)
        for (size_t b = 0; b < kNumBands; ++b)
            if (filters.alwaysRan[b] || filters.gatedRan[b] || filters.correctionRan[b])
                return true;

    return false;
}

void EQEngine::processFilters (juce::AudioBuffer<float>& buffer) noexcept
{
    if (coefficientsPending.load (std::memory_order_acquire))
        applyPendingCoefficients (buffer.getNumSamples());

    // Only a hand-over reads this, and the pass's own is done.
    heardSincePrepare = heardSincePrepare || buffer.getNumSamples() > 0;
    const int channelsInBlock = std::min (buffer.getNumChannels(), kNumChannels);

    // The cached cascade handles only blocks with both channels. A mono block falls through to the
    // checks below.
    if (filterCascadeValid && channelsInBlock == kNumChannels)
    {
        filterCascade.run (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
        return;
    }

    // Filters that are off, were off in the last pass and glide nowhere: nothing runs, restarts or lands, and that
    // holds until the flags change.
    if (filtersAtRest || ! anyFilterRunsOrRan())
    {
        // Latched so that later blocks skip even the flag scan; reset and clearState are where
        // this clears it again.
        filtersAtRest = true;
        return;
    }

    processFiltersWithoutCascade (buffer, channelsInBlock);
}

VANTREL_OUT_OF_LINE
void EQEngine::processFiltersWithoutCascade (juce::AudioBuffer<float>& buffer, int channelsInBlock) noexcept
{
    const int numSamples = buffer.getNumSamples();

    // From here on the sections' own states count.
    filterCascade.handBack();
    // The cascade must be planned anew, since the run flags or glides may have changed.
    filterCascadeValid = false;

    // Each filter's two sections, per channel; both channels run together where both run the filter.
    bool runs[2][kNumChannels] {};

    for (int c = 0; c < kNumChannels; ++c)
    {
        auto& filters = channelFilters[(size_t) c];
        const auto ch = (size_t) c;
        const bool channelRuns = c < channelsInBlock && eqIn[ch];
        // runs[0] is the high-pass and runs[1] the low-pass, each on while active or still gliding
        // in that channel.
        runs[0][c] = channelRuns && (hpfActive[ch] || filterGliding[ch][0]);
        runs[1][c] = channelRuns && (lpfActive[ch] || filterGliding[ch][1]);

        for (int f = 0; f < 2; ++f)
        {
            bool& ran = f == 0 ? filters.hpfRan : filters.lpfRan;

            // A filter that starts running again has both of its sections cleared, so it starts
            // from rest.
            if (runs[f][c] && ! ran)
                for (int section : kFilterSections[f])
                    filters.sections[(size_t) section].clear();

            ran = runs[f][c];
        }
    }

    // With no filter gliding, nothing lands and the same sections run until the flags change.
    const bool filterGlides = filterGliding[0][0] || filterGliding[0][1] || filterGliding[1][0] || filterGliding[1][1];

    // The cascade is cached only without filter glides, with both channels present and a plan that
    // succeeds. It then runs this block and later ones directly.
    if (! filterGlides && channelsInBlock == kNumChannels && planFilterCascade (runs))
    {
        filterCascadeValid = true;
        filterCascade.run (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
        return;
    }

    GlideLandings landed {};

    for (int f = 0; f < 2; ++f)
    {
        // The filters take the last two glide groups, after the band groups: high-pass at
        // kNumGlideGroups-2 and low-pass at kNumGlideGroups-1.
        const auto group = (size_t) (kNumGlideGroups - 2 + f);

        for (int section : kFilterSections[f])
        {
            const auto s = (size_t) section;

            // When both channels run a filter, its sections run as a pair and land together.
            if (runs[f][0] && runs[f][1])
            {
                if (LiveSection::processPair (channelFilters[0].sections[s], channelFilters[1].sections[s],
                                              buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples,
                                              glideCourse))
                    landed[0][group] = landed[1][group] = true;
                continue;
            }

            for (int c = 0; c < kNumChannels; ++c)
                if (runs[f][c]
                    && channelFilters[(size_t) c].sections[s].process (buffer.getWritePointer (c), numSamples,
                                                                       glideCourse))
                    landed[(size_t) c][group] = true;
        }
    }

    landUnheardGlides (false, landed);
}

bool EQEngine::planFilterCascade (const bool (&runs)[2][kNumChannels]) noexcept
{
    // Nothing is cached on a false return, so entries left from a failed plan are never run.
    filterCascade.count = 0;

    for (int f = 0; f < 2; ++f)
    {
        // A filter running in one channel only cannot share the two-channel cascade.
        if (runs[f][0] != runs[f][1])
            return false;

        if (! runs[f][0])
            continue;

        for (int section : kFilterSections[f])
        {
            auto& own = channelFilters[0].sections[(size_t) section];
            auto& partner = channelFilters[1].sections[(size_t) section];

            if (own.coefficients.isFirstOrder() != partner.coefficients.isFirstOrder())
                return false;

            filterCascade.addSection (own, partner);
        }
    }

    // False with no filter running, so an empty cascade is never cached.
    return filterCascade.count > 0;
}

void EQEngine::setChannelEnabled (bool enabled, int channel)
{
    const juce::ScopedLock sl (lock);

    // A negative channel addresses both, and any channel above 1 maps to the second, as in
    // AddressedChannels.
    if (channel < 0)
        stagedEqIn = { enabled, enabled };
    else
        stagedEqIn[(size_t) std::min (channel, 1)] = enabled;

    coefficientsPending = true;
}

void EQEngine::setAnalogExpansion (float amount)
{
    const juce::ScopedLock sl (lock);
    // NaN becomes 0 and the value is clamped to 0..1. No pending flag is raised, so only designs
    // made later read the new amount.
    analogAmount = juce::jlimit (0.0f, 1.0f, finiteOr (amount, 0.0f));
}

BandDesignSettings EQEngine::designSettings() const noexcept
{
    return { (double) sampleRate, eqVersion, analogAmount, digitalF, digitalQ, digitalG };
}

void EQEngine::setHpf (float frequency, int channel)
{
    const juce::ScopedLock sl (lock);
    const AddressedChannels addressed (channel);
    // A NaN, zero or negative frequency turns the high-pass off.
    const bool active = finiteOr (frequency, 0.0f) > 0.0f;
    const double fs = sampleRate;

    double corners[2] {};
    if (active)
        mapHpfCorners (juce::jlimit (5.0f, 350.0f, frequency), analogAmount, digitalF, corners[0], corners[1]);

    for (size_t c = 0; c < kNumChannels; ++c)
    {
        if (! addressed.channel[c])
            continue;

        auto& sections = staged[c].sections;
        stagedHpfActive[c] = active;
        // Voicing slot 0 belongs to the high-pass, slot 1 to the low-pass, and b+2 to band b.
        stagedVoicing[c][0] = eqVersion;

        if (active)
            designHpfSections (sections[kHpfA], sections[kHpfB], fs, corners[c],
                               voicingFacts (eqVersion).hpfWithAllPass);
        else
            sections[kHpfA] = sections[kHpfB] = makeRestingAllPass (fs);
    }

    coefficientsPending = true;
}

void EQEngine::setLpf (float frequency, int channel)
{
    const juce::ScopedLock sl (lock);
    const AddressedChannels addressed (channel);
    // NaN maps to 24000, which lies outside the active range, so the low-pass turns off.
    const auto f = finiteOr (frequency, 24000.0f);
    const bool active = f > 100.0f && f < 24000.0f;
    const double fs = sampleRate;
    // The corner is clamped to 1000..22000 Hz and to 0.49 fs. At 44100 Hz, 22000 becomes
    // min(22000, 21609) = 21609, and an active 500 Hz becomes 1000.
    const double corner = std::min ((double) juce::jlimit (1000.0f, 22000.0f, f), 0.49 * fs);

    for (size_t c = 0; c < kNumChannels; ++c)
    {
        if (! addressed.channel[c])
            continue;

        auto& sections = staged[c].sections;
        stagedLpfActive[c] = active;
        stagedVoicing[c][1] = eqVersion;

        if (active)
            designLpfSections (sections[kLpfA], sections[kLpfB], fs, corner, voicingFacts (eqVersion).lpfWithAllPass);
        else
            sections[kLpfA] = sections[kLpfB] = makeRestingAllPass (fs);
    }

    coefficientsPending = true;
}

void EQEngine::setLfBand (float frequency, float gainDb, bool bell, int channel)
{
    setBand (EqBandId::lf, frequency, gainDb, 0.0f, bell, channel);
}

void EQEngine::setHfBand (float frequency, float gainDb, bool bell, int channel)
{
    setBand (EqBandId::hf, frequency, gainDb, 0.0f, bell, channel);
}

void EQEngine::setLmfBand (float frequency, float gainDb, float q, int channel)
{
    setBand (EqBandId::lmf, frequency, gainDb, q, false, channel);
}

void EQEngine::setHmfBand (float frequency, float gainDb, float q, int channel)
{
    setBand (EqBandId::hmf, frequency, gainDb, q, false, channel);
}

void EQEngine::setBand (EqBandId band, float frequency, float gainDb, float q, bool bell, int channel)
{
    const juce::ScopedLock sl (lock);
    const AddressedChannels addressed (channel);
    const auto b = (size_t) band;
    const auto& voicing = voicingFacts (eqVersion);
    const auto limit = voicing.gainLimitDb;
    // The gain is clamped to the voicing's limit, with NaN as 0 dB. A band counts active only
    // above 1e-4 dB either way.
    const auto gain = juce::jlimit (-limit, limit, finiteOr (gainDb, 0.0f));
    const auto f = clampBandFrequency (band, finiteOr (frequency, 1000.0f), voicing);
    const bool active = std::abs (gain) > 1.0e-4f;

    BandCoefficients designed[2];
    // A NaN q falls back to 0.7071. designBand fills designed[c] for each addressed channel, and
    // only those are copied below.
    designBand (band, f, gain, finiteOr (q, 0.7071f), bell, designSettings(), addressed.channel, designed);

    const auto& layout = kBandLayouts[b];

    for (size_t c = 0; c < kNumChannels; ++c)
    {
        if (! addressed.channel[c])
            continue;

        stagedBandActivity[c][b] = active;
        stagedVoicing[c][b + 2] = eqVersion;
        // Copies the band's slotCount designed sections into the staged set starting at its first
        // section, then the band's correction.
        std::copy (designed[c].slots, designed[c].slots + layout.slotCount,
                   staged[c].sections.begin() + layout.firstSection);
        staged[c].corrections[b] = designed[c].correction;
    }

    coefficientsPending = true;
}

EQEngine::Snapshot EQEngine::takeSnapshot (int channel) const
{
    // The channel is clamped to 0..1, so -1 (both) reads the first channel's staged state.
    const auto c = (size_t) juce::jlimit (0, 1, channel);
    const juce::ScopedLock sl (lock);
    return { staged[c], stagedHpfActive[c], stagedLpfActive[c], stagedEqIn[c], (double) sampleRate };
}

void EQEngine::getResponseDb (float* outputDb, const float* frequencies, int count, int channel) const
{
    const auto snapshot = takeSnapshot (channel);

    for (int i = 0; i < count; ++i)
    {
        if (! snapshot.eqIn)
        {
            outputDb[i] = 0.0f;
            continue;
        }

        // The frequency becomes radians per sample: 1000 Hz at 48000 Hz gives about 0.1309.
        const auto w = juce::MathConstants<double>::twoPi * frequencies[i] / snapshot.sampleRate;
        auto power = magnitudeOfFilters (snapshot.set, snapshot.hpf, snapshot.lpf, w);

        // The band sections lie between the high-pass pair and the low-pass pair. They are
        // multiplied in whether or not their band is active.
        for (int s = kHpfB + 1; s < kLpfA; ++s)
            power *= sectionPowerAt (snapshot.set.sections[(size_t) s], w);

        for (const auto& correction : snapshot.set.corrections)
            power *= correctionPowerAt (correction, w);

        outputDb[i] = toDb (power);
    }
}

void EQEngine::getFilterResponseDb (float* outputDb, const float* frequencies, int count, int channel) const
{
    const auto snapshot = takeSnapshot (channel);
    // The curve is flat at 0 dB when the equaliser is out or neither filter is on.
    const bool flat = ! snapshot.eqIn || ! (snapshot.hpf || snapshot.lpf);

    for (int i = 0; i < count; ++i)
    {
        const auto w = juce::MathConstants<double>::twoPi * frequencies[i] / snapshot.sampleRate;
        outputDb[i] = flat ? 0.0f : toDb (magnitudeOfFilters (snapshot.set, snapshot.hpf, snapshot.lpf, w));
    }
}
} // namespace klv2850
