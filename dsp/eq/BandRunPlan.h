#pragma once

#include "dsp/eq/EqSectionLayout.h"
#include "dsp/eq/PairedCascade.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace klv2850
{
/** Every section of every band and each band's correction: the most steps a lane of the plan can hold. */
constexpr int maxBandRunSteps()
{
    int steps = 0;
    for (const auto& band : kBandLayouts)
        steps += band.slotCount + 1;
    return steps;
}

/** What the equaliser's first pass runs while no band section glides, worked out once whenever something it
    depends on changed (a hand-over, the end of a glide, cleared states, another channel count) and then followed
    block after block without looking at every section, flag and restart again. */
struct BandRunPlan
{
    enum Kind : std::uint8_t
    {
        section,
        correction
    };

    struct Step
    {
        Kind kind = section;
        /** The section (0..27) or, for a correction, the band (0..3). */
        std::uint8_t index = 0;
        /** A section whose coefficients are the identity in every lane it runs: it passes through once its state
            is clear. */
        bool identity = false;
        /** A correction: the lane's own channel runs it; the paired channel runs it. */
        bool own = false, paired = false;
    };

    /** One channel's run, or both channels' run together (paired: channel 0 with channel 1). */
    struct Lane
    {
        int channel = 0;
        bool paired = false;
        int count = 0;
        std::array<Step, (std::size_t) maxBandRunSteps()> steps {};

        void add (const Step& step) noexcept { steps[(std::size_t) count++] = step; }
    };

    bool valid = false;
    int channelsInBlock = 0;
    /** Nothing runs, restarts or lands. */
    bool idle = false;
    int laneCount = 0;
    std::array<Lane, 2> lanes {};

    /** The paired lane as one cascade (when every step of it can run so), with the sections it takes to pass
        through: it holds for a block where all of those are clear, as the lane's steps would find them. */
    bool cascaded = false;
    int identityCount = 0;
    std::array<std::uint8_t, (std::size_t) maxBandRunSteps()> identitySections {};
    PairedCascade cascade;

    bool isFor (int channels) const noexcept { return valid && channelsInBlock == channels; }
    void invalidate() noexcept { valid = false; }
};
} // namespace klv2850
