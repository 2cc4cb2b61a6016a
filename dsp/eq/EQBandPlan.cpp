// The equaliser's first pass while no band section glides: which sections run is worked out once, then followed
// block after block. Audio thread.
#include "dsp/eq/EQEngine.h"
#include "dsp/eq/EqSectionLayout.h"

namespace klv2850
{
namespace
{
/** Writes the paired lane's steps as one cascade: a run of sections that pass through is one stage of adding zero,
    as the lane's steps do it. False where a step cannot run in the cascade (a correction in one channel alone, or a
    section of one order in one channel and the other in the other). */
bool planCascade (const BandRunPlan::Lane& lane, EQChannelFilters& own, EQChannelFilters& partner,
                  BandRunPlan& plan) noexcept
{
    // Every step of a lane must have room in the cascade, since the loop adds one entry per
    // correction or section and one per run of pass-throughs.
    static_assert (PairedCascade::capacity >= (std::size_t) maxBandRunSteps(), "a lane fits in a cascade");

    auto& cascade = plan.cascade;
    // Both counts restart here so that the cascade and the identity list describe this lane alone.
    cascade.count = 0;
    plan.identityCount = 0;
    bool passedThrough = false;

    for (int k = 0; k < lane.count; ++k)
    {
        const auto& step = lane.steps[(size_t) k];
        const auto i = (size_t) step.index;

        if (step.kind == BandRunPlan::correction)
        {
            // The cascade adds a correction for both channels at once, so a correction that ran in
            // one channel only makes the plan fall back to runBandPlan's step-by-step path.
            if (! (step.own && step.paired))
                return false;

            cascade.addCorrection (own.corrections[i], partner.corrections[i]);
            passedThrough = false;
            continue;
        }

        if (step.identity)
        {
            // Identity sections are listed so that cascadeHolds can check, block after block, that
            // their state is still clear. Consecutive ones add a single pass-through: identity,
            // identity, section gives pass-through, section.
            plan.identitySections[(size_t) plan.identityCount++] = step.index;
            if (! passedThrough)
                cascade.addPassThrough();
            passedThrough = true;
            continue;
        }

        // A stage runs one order for both channels, so a first-order section beside a second-order
        // one in the other channel cannot share it.
        if (own.sections[i].coefficients.isFirstOrder() != partner.sections[i].coefficients.isFirstOrder())
            return false;

        cascade.addSection (own.sections[i], partner.sections[i]);
        passedThrough = false;
    }

    return true;
}
} // namespace

void EQEngine::planBandRun (const bool (&channelRuns)[kNumChannels], const bool (&bandRuns)[kNumBands],
                            int channelsInBlock) noexcept
{
    // Starting from an empty plan drops any lanes, identity list and cascade from earlier blocks.
    // Marking it valid lets processBands reuse it while isFor(channelsInBlock) holds.
    bandPlan = {};
    bandPlan.valid = true;
    bandPlan.channelsInBlock = channelsInBlock;

    // When both channels run, one lane for channel 0 carries channel 1 as its partner. Otherwise
    // each running channel gets its own unpaired lane.
    const bool bothRun = channelRuns[0] && channelRuns[1];

    for (int c = 0; c < kNumChannels; ++c)
    {
        // Channel 1 gets no lane of its own when both run, because channel 0's paired lane already
        // processes it.
        if (! channelRuns[c] || (bothRun && c == 1))
            continue;

        auto& lane = bandPlan.lanes[(size_t) bandPlan.laneCount++];
        lane.channel = c;
        lane.paired = bothRun;
        auto& own = channelFilters[(size_t) c];
        // Channel 1's filters are read here only under bothRun (the identity test and
        // partnerCorrection guard on it), so an unpaired lane of channel 1 never mixes in a second
        // set.
        auto& partner = channelFilters[1];

        for (size_t b = 0; b < kNumBands; ++b)
        {
            const auto& layout = kBandLayouts[b];
            // The always-running part (firstSection to gatedStart) is planned for every band, and
            // the gated part up to end only when the band runs.
            const int end = bandRuns[b] ? layout.end() : layout.gatedStart();

            for (int i = layout.firstSection; i < end; ++i)
            {
                const auto s = (size_t) i;
                // In a paired lane a section counts as identity only if both channels'
                // coefficients are identity. For example, an identity section on channel 0 beside
                // a non-identity one on channel 1 is planned as an ordinary section.
                const bool identity = own.sections[s].coefficients.isIdentity()
                                      && (! bothRun || partner.sections[s].coefficients.isIdentity());
                lane.add ({ BandRunPlan::section, (std::uint8_t) i, identity, false, false });
            }

            // These flags were just set by processBandsWithoutPlan for this pass, so the plan
            // follows the corrections that actually run now.
            const bool ownCorrection = own.correctionRan[b];
            const bool partnerCorrection = bothRun && partner.correctionRan[b];

            if (ownCorrection || partnerCorrection)
                lane.add ({ BandRunPlan::correction, (std::uint8_t) b, false, ownCorrection, partnerCorrection });
        }

        // Only a paired lane can become a cascade, and cascaded then tells whether the whole lane
        // fits one.
        if (bothRun)
            bandPlan.cascaded = planCascade (lane, own, partner, bandPlan);
    }
}

bool EQEngine::cascadeHolds() const noexcept
{
    // A non-cascaded plan always takes the step-by-step path in runBandPlan.
    if (! bandPlan.cascaded)
        return false;

    const auto& own = channelFilters[0];
    const auto& partner = channelFilters[1];

    // The cascade skips identity sections outright, which is only equivalent while they hold no
    // state. If one is not clear, runBandPlan falls back to running the steps one by one, where
    // such a section is processed as an ordinary one.
    for (int k = 0; k < bandPlan.identityCount; ++k)
    {
        const auto s = (size_t) bandPlan.identitySections[(size_t) k];
        if (! own.sections[s].isClear() || ! partner.sections[s].isClear())
            return false;
    }

    return true;
}

void EQEngine::runBandPlan (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();

    if (cascadeHolds())
    {
        bandPlan.cascade.run (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
        return;
    }

    // The step-by-step path works on the sections' own states, so the cascade's state is handed
    // back before them.
    bandPlan.cascade.handBack();

    for (int l = 0; l < bandPlan.laneCount; ++l)
    {
        const auto& lane = bandPlan.lanes[(size_t) l];
        auto& own = channelFilters[(size_t) lane.channel];
        auto& partner = channelFilters[1];
        float* data = buffer.getWritePointer (lane.channel);
        // pairedData is only non-null for a paired lane, and a step's paired flag is only set in
        // such a lane, so processing channel 1 below never receives a null pointer.
        float* pairedData = lane.paired ? buffer.getWritePointer (1) : nullptr;

        // Sections that pass through are skipped; a run of them is one pass of adding zero, which is all they do.
        bool passedThrough = false;

        for (int k = 0; k < lane.count; ++k)
        {
            const auto& step = lane.steps[(size_t) k];

            if (step.kind == BandRunPlan::correction)
            {
                if (step.own)
                    own.corrections[step.index].process (data, numSamples);
                if (step.paired)
                    partner.corrections[step.index].process (pairedData, numSamples);

                passedThrough = false;
                continue;
            }

            auto& section = own.sections[step.index];

            // An identity step is skipped only while its state (and the partner's, when paired) is
            // still clear. Otherwise it runs as an ordinary section below.
            if (step.identity && section.isClear() && (! lane.paired || partner.sections[step.index].isClear()))
            {
                if (! passedThrough)
                {
                    LiveSection::passThrough (data, numSamples);
                    if (lane.paired)
                        LiveSection::passThrough (pairedData, numSamples);
                }

                passedThrough = true;
                continue;
            }

            passedThrough = false;

            if (lane.paired)
                LiveSection::processPair (section, partner.sections[step.index], data, pairedData, numSamples);
            else
                section.process (data, numSamples);
        }
    }
}
} // namespace klv2850
