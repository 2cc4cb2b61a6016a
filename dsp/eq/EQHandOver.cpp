// How the equaliser's live sections take over what the setters staged: at once at a silent point, and along
// glides while audio plays. All of it runs on the audio thread (or in prepare), inside the engine's try-lock.
#include "dsp/eq/EQEngine.h"
#include "dsp/eq/EqSectionLayout.h"

#include <algorithm>

namespace klv2850
{
namespace
{
/** The band a section belongs to (0 LF .. 3 HF), or -1 for the filters. */
int bandOfSection (int section) noexcept
{
    for (int b = 0; b < EQEngine::kNumBands; ++b)
        if (section >= kBandLayouts[b].firstSection && section < kBandLayouts[b].end())
            return b;

    return -1;
}

bool isGatedSection (int section) noexcept
{
    const int b = bandOfSection (section);
    return b >= 0 && section >= kBandLayouts[b].gatedStart();
}

/** The glide groups: 2 b the sections of band b that always run, 2 b + 1 its gated sections and its correction
    section, then the HPF and the LPF. */
constexpr int kHpfGroup = 2 * EQEngine::kNumBands, kLpfGroup = kHpfGroup + 1;

/** Calls section (LiveSection&) for every single-precision section of a group and correction
    (CorrectionSection&) for its correction section. */
template <typename SectionVisit, typename CorrectionVisit>
void forEachInGroup (EQChannelFilters& live, int group, SectionVisit&& section, CorrectionVisit&& correction) noexcept
{
    if (group == kHpfGroup || group == kLpfGroup)
    {
        for (int i : kFilterSections[group == kHpfGroup ? 0 : 1])
            section (live.sections[(size_t) i]);
        return;
    }

    const auto b = (size_t) (group / 2);
    const auto& layout = kBandLayouts[b];
    const bool gated = group % 2 == 1;

    for (int i = gated ? layout.gatedStart() : layout.firstSection; i < (gated ? layout.end() : layout.gatedStart());
         ++i)
        section (live.sections[(size_t) i]);

    if (gated)
        correction (live.corrections[b]);
}

bool isGroupGliding (EQChannelFilters& live, int group) noexcept
{
    bool gliding = false;
    forEachInGroup (
        live, group, [&] (const LiveSection& s) { gliding = gliding || s.isGliding(); },
        [&] (const CorrectionSection& c) { gliding = gliding || c.isGliding(); });
    return gliding;
}

/** Takes one section over along a glide: a running section heads for its target from where it stands; one that
    starts running starts as the identity from rest and glides in; one that is not heard takes its target at once. */
template <typename Section, typename Coefficients>
void glideSection (Section& section, const Coefficients& target, bool ran, bool willRun, int blockSamples,
                   const GlideCourse& course) noexcept
{
    if (ran)
    {
        if (target != section.coefficients)
            section.glideTo (target, blockSamples, course);
    }
    else if (willRun)
    {
        section.restAsIdentity();
        if (target != Coefficients::identity())
            section.glideTo (target, blockSamples, course);
    }
    else
    {
        section.setCoefficients (target);
    }
}
} // namespace

bool EQEngine::stagedChangeIsStructural() const noexcept
{
    for (size_t c = 0; c < kNumChannels; ++c)
        if (stagedEqIn[c] != eqIn[c] || (eqIn[c] && stagedVoicing[c] != liveVoicing[c]))
            return true;

    return false;
}

void EQEngine::applyPendingCoefficients (int blockSamples) noexcept
{
    if (! coefficientsPending.load (std::memory_order_acquire))
        return;

    const juce::ScopedTryLock sl (lock);

    if (! sl.isLocked())
        return;

    if (holdStructuralChanges && stagedChangeIsStructural())
    {
        structuralChangeHeld = true;
        return;
    }

    takeOverStaged (heardSincePrepare, blockSamples);
}

bool EQEngine::takeOverAtSilence() noexcept
{
    if (! coefficientsPending.load (std::memory_order_acquire))
    {
        endGlides();
        structuralChangeHeld = false;
        return true;
    }

    const juce::ScopedTryLock sl (lock);

    if (! sl.isLocked())
        return false;

    takeOverStaged (false, 0);
    return true;
}

SectionCoefficients EQEngine::liveTarget (size_t channel, int section) const noexcept
{
    // A section that does not run once its glide is over rests as the identity, so that it can start again
    // from rest without a step; the staged set keeps the design (the response curves read it).
    bool runsWhenSettled = true;

    if (section == kHpfA || section == kHpfB)
        runsWhenSettled = hpfActive[channel];
    else if (section == kLpfA || section == kLpfB)
        runsWhenSettled = lpfActive[channel];
    else if (isGatedSection (section))
        runsWhenSettled = bandActive[(size_t) bandOfSection (section)];

    return runsWhenSettled ? staged[channel].sections[(size_t) section] : SectionCoefficients::identity();
}

CorrectionCoefficients EQEngine::liveCorrectionTarget (size_t channel, size_t band) const noexcept
{
    return bandActive[band] ? staged[channel].corrections[band] : CorrectionCoefficients::identity();
}

void EQEngine::takeOverStaged (bool glide, int blockSamples) noexcept
{
    handBackCascadeStates();

    for (size_t c = 0; c < kNumChannels; ++c)
    {
        hpfActive[c] = stagedHpfActive[c];
        lpfActive[c] = stagedLpfActive[c];
        eqIn[c] = stagedEqIn[c];
        liveVoicing[c] = stagedVoicing[c];
    }

    for (size_t b = 0; b < kNumBands; ++b)
        bandActive[b] = stagedBandActivity[0][b] || stagedBandActivity[1][b];

    if (glide)
    {
        glideBandSections (blockSamples);
        glideFilterSections (blockSamples);
    }
    else
    {
        for (size_t c = 0; c < kNumChannels; ++c)
        {
            auto& live = channelFilters[c];

            for (int i = 0; i < kNumSections; ++i)
                live.sections[(size_t) i].setCoefficients (liveTarget (c, i));

            for (size_t b = 0; b < kNumBands; ++b)
                live.corrections[b].setCoefficients (liveCorrectionTarget (c, b));
        }
    }

    refreshGlideFlags();
    structuralChangeHeld = false;
    coefficientsPending.store (false, std::memory_order_release);
}

void EQEngine::glideBandSections (int blockSamples) noexcept
{
    const bool anyBand = std::any_of (bandActive.begin(), bandActive.end(), [] (bool a) { return a; });

    for (size_t c = 0; c < kNumChannels; ++c)
    {
        auto& live = channelFilters[c];
        const bool channelWillRun = eqIn[c] && anyBand;

        for (size_t b = 0; b < kNumBands; ++b)
        {
            const auto& layout = kBandLayouts[b];

            // Whether a section ran in the last pass, and whether it runs once the glides are over.
            for (int i = layout.firstSection; i < layout.end(); ++i)
            {
                const bool gated = i >= layout.gatedStart();
                const bool ran = gated ? live.gatedRan[b] : live.alwaysRan[b];
                const bool willRun = channelWillRun && (! gated || bandActive[b]);
                glideSection (live.sections[(size_t) i], liveTarget (c, i), ran, willRun, blockSamples, glideCourse);
            }

            const auto target = liveCorrectionTarget (c, b);
            const bool willRun = channelWillRun && bandActive[b] && ! target.isPassThrough();
            glideSection (live.corrections[b], target, live.correctionRan[b], willRun, blockSamples, glideCourse);
        }
    }
}

void EQEngine::glideFilterSections (int blockSamples) noexcept
{
    for (size_t c = 0; c < kNumChannels; ++c)
    {
        auto& live = channelFilters[c];

        for (int i : { kHpfA, kHpfB, kLpfA, kLpfB })
        {
            const bool hpf = i == kHpfA || i == kHpfB;
            const bool ran = hpf ? live.hpfRan : live.lpfRan;
            const bool willRun = eqIn[c] && (hpf ? hpfActive[c] : lpfActive[c]);
            glideSection (live.sections[(size_t) i], liveTarget (c, i), ran, willRun, blockSamples, glideCourse);
        }
    }
}

void EQEngine::landUnheardGlides (bool bands, GlideLandings& landed) noexcept
{
    // The glide flags may still say a glide runs that has just arrived, never the other way round: with none
    // raised, nothing is gliding and nothing is left to land.
    if (! isAnythingGliding())
        return;

    // Sections that ran followed their glides themselves; one that did not run is not heard and lands at once.
    for (size_t c = 0; c < kNumChannels; ++c)
    {
        auto& live = channelFilters[c];
        const auto land = [&] (int group, bool ran, bool correctionRan)
        {
            if (! groupGliding[c][(size_t) group] || (ran && correctionRan))
                return;

            // Only a gated group's correction did not run: there is something to land only if it glides.
            if (ran)
            {
                auto& correction = live.corrections[(size_t) group / 2];
                if (correction.isGliding())
                {
                    correction.endGlide();
                    landed[c][(size_t) group] = true;
                }
                return;
            }

            forEachInGroup (
                live, group,
                [ran] (LiveSection& s)
                {
                    if (! ran)
                        s.endGlide();
                },
                [correctionRan] (CorrectionSection& s)
                {
                    if (! correctionRan)
                        s.endGlide();
                });
            landed[c][(size_t) group] = true;
        };

        for (size_t b = 0; b < kNumBands && bands; ++b)
        {
            land ((int) (2 * b), live.alwaysRan[b], true);
            land ((int) (2 * b + 1), live.gatedRan[b], live.correctionRan[b]);
        }

        if (! bands)
        {
            land (kHpfGroup, live.hpfRan, true);
            land (kLpfGroup, live.lpfRan, true);
        }
    }

    refreshGlidingGroups (landed);
}

void EQEngine::endGlides() noexcept
{
    handBackCascadeStates();

    for (auto& live : channelFilters)
    {
        for (auto& section : live.sections)
            section.endGlide();

        for (auto& correction : live.corrections)
            correction.endGlide();
    }

    for (auto& channel : groupGliding)
        channel.fill (false);

    deriveGlideFlags();
}

void EQEngine::handBackCascadeStates() noexcept
{
    bandPlan.cascade.handBack();
    filterCascade.handBack();
}

bool EQEngine::isAnythingGliding() const noexcept
{
    for (const auto& channel : filterGliding)
        if (channel[0] || channel[1])
            return true;

    return bandSectionsGliding;
}

void EQEngine::refreshGlideFlags() noexcept
{
    for (size_t c = 0; c < kNumChannels; ++c)
        for (int g = 0; g < kNumGlideGroups; ++g)
            groupGliding[c][(size_t) g] = isGroupGliding (channelFilters[c], g);

    deriveGlideFlags();
}

void EQEngine::refreshGlidingGroups (const GlideLandings& landed) noexcept
{
    bool changed = false;

    for (size_t c = 0; c < kNumChannels; ++c)
        for (size_t g = 0; g < (size_t) kNumGlideGroups; ++g)
            if (landed[c][g] && groupGliding[c][g])
            {
                groupGliding[c][g] = isGroupGliding (channelFilters[c], (int) g);
                changed = changed || ! groupGliding[c][g];
            }

    if (changed)
        deriveGlideFlags();
}

void EQEngine::deriveGlideFlags() noexcept
{
    bandPlan.invalidate();
    filtersAtRest = false;
    filterCascadeValid = false;
    bandSectionsGliding = false;
    bandGliding = {};

    for (size_t c = 0; c < kNumChannels; ++c)
    {
        const auto& groups = groupGliding[c];

        for (size_t b = 0; b < kNumBands; ++b)
        {
            bandGliding[b] = bandGliding[b] || groups[2 * b + 1];
            bandSectionsGliding = bandSectionsGliding || groups[2 * b] || groups[2 * b + 1];
        }

        filterGliding[c][0] = groups[kHpfGroup];
        filterGliding[c][1] = groups[kLpfGroup];
    }
}
} // namespace klv2850
