// The equaliser's first pass while no band section glides: which sections run is worked out once, then followed
// block after block. Audio thread.
#include "dsp/eq/EQEngine.h"
#include "dsp/eq/EqSectionLayout.h"

namespace klv2850
{
namespace
{
bool isIdentity (const SectionCoefficients& c) noexcept
{
    return c.b0 == 1.0 && c.b1 == 0.0 && c.b2 == 0.0 && c.a1 == 0.0 && c.a2 == 0.0;
}

bool isClear (const LiveSection& section) noexcept { return section.z1 == 0.0 && section.z2 == 0.0; }
} // namespace

void EQEngine::planBandRun (const bool (&channelRuns)[kNumChannels], const bool (&bandRuns)[kNumBands],
                            int channelsInBlock) noexcept
{
    bandPlan = {};
    bandPlan.valid = true;
    bandPlan.channelsInBlock = channelsInBlock;

    const bool bothRun = channelRuns[0] && channelRuns[1];

    for (int c = 0; c < kNumChannels; ++c)
    {
        if (! channelRuns[c] || (bothRun && c == 1))
            continue;

        auto& lane = bandPlan.lanes[(size_t) bandPlan.laneCount++];
        lane.channel = c;
        lane.paired = bothRun;
        const auto& own = channelFilters[(size_t) c];
        const auto& partner = channelFilters[1];

        for (size_t b = 0; b < kNumBands; ++b)
        {
            const auto& layout = kBandLayouts[b];
            const int end = bandRuns[b] ? layout.end() : layout.gatedStart();

            for (int i = layout.firstSection; i < end; ++i)
            {
                const auto s = (size_t) i;
                const bool identity = isIdentity (own.sections[s].coefficients)
                                      && (! bothRun || isIdentity (partner.sections[s].coefficients));
                lane.add ({ BandRunPlan::section, (std::uint8_t) i, identity, false, false });
            }

            const bool ownCorrection = own.correctionRan[b];
            const bool partnerCorrection = bothRun && partner.correctionRan[b];

            if (ownCorrection || partnerCorrection)
                lane.add ({ BandRunPlan::correction, (std::uint8_t) b, false, ownCorrection, partnerCorrection });
        }
    }
}

void EQEngine::runBandPlan (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();

    for (int l = 0; l < bandPlan.laneCount; ++l)
    {
        const auto& lane = bandPlan.lanes[(size_t) l];
        auto& own = channelFilters[(size_t) lane.channel];
        auto& partner = channelFilters[1];
        float* data = buffer.getWritePointer (lane.channel);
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

            if (step.identity && isClear (section) && (! lane.paired || isClear (partner.sections[step.index])))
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
