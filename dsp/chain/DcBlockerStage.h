#pragma once

#include "dsp/common/DcBlocker.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace klv2850
{
/** The DC blocker after the chain's filters, on two channels: it hands over to the equaliser's high-pass on a
    channel where that runs, fading its share so neither hand-over steps. */
class DcBlockerStage
{
public:
    /** Tunes the blocker (a 2 Hz corner) and its hand-over fade (10 ms) for the host rate; clears it. Prepare. */
    void prepare (double sampleRate) noexcept;
    /** Puts each channel at rest, running or stopped. Audio thread at a silent point, or prepare. */
    void rest (const std::array<bool, 2>& running) noexcept;
    /** Blocks DC on the chunk's first two channels, each running or handing over as running says. Audio thread. */
    void process (juce::AudioBuffer<float>& chunk, const std::array<bool, 2>& running) noexcept;

private:
    double coefficient = 0.9993;
    double shareStep = 1.0;
    std::array<DcBlockerState, 2> states;
};
} // namespace klv2850
