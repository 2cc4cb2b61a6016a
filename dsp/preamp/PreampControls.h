#pragma once

#include "dsp/preamp/LecfFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace klv2850
{
/** The preamplifier's structure, latched at prepare and at the silent points of a crossfade. */
struct PreampStructure
{
    int mode = 0; ///< 0 Standard (static waveshaper), 1 Hybrid (neural models)
    bool lineInput = false;
    bool micImpedanceHigh = false;
    bool morphEnabled = false; ///< the impedance morph is offered and the mic input is chosen
};

/** The preamplifier's controls as one chunk reads them, in the parameters' own units. */
struct PreampControlValues
{
    float driveMic = 0.0f, driveLine = 0.0f; ///< percent
    bool driveMuted = false;
    float analogExpansion = 0.0f; ///< percent
    bool analogExpansionMuted = false;
    float impMorph = 0.0f; ///< percent, low (0) to high (100) impedance
    float lecfValue = 0.0f;
    bool lecfMuted = false;
    double engineRate = 48000.0; ///< the rate the nonlinear stages run at
};

/** What the preamplifier's stages need to know of one chunk, filled once at its start. */
struct PreampChunk
{
    int mode = 0;        ///< 0 Standard, 1 Hybrid
    int numChannels = 0; ///< of the chunk (the block at the engine rate may hold more)
    int modelIndex = 0;  ///< 0 mic low impedance, 1 mic high impedance, 2 line
    double drive = 0.0;
    double spread = 0.0;
    bool morphActive = false;
    bool lecfActive = false;
};

/** A 0/1 mute ramp still lets signal through: it is heading for 1 or has not yet faded to nothing. */
inline bool isAudible (const juce::SmoothedValue<float>& muteRamp) noexcept
{
    return muteRamp.getTargetValue() > 0.5f || muteRamp.getCurrentValue() > 1e-4f;
}

/** What the preamplifier's two model stages share, only one of them running at a time: the ramps of the
    drive's and the spread's mute switches and of the impedance morph, their per-sample amounts, the low-end
    cut filters in front of the models, and the structure latched at the last silent point. */
class PreampControls
{
public:
    /** Sizes the per-sample amounts for stage blocks of up to maximumSamples and settles the mute ramps
        where the switches stand. Message thread, while the audio thread is stopped. */
    void prepare (int maximumSamples, int steps, bool driveMuted, bool spreadMuted);

    /** Latches a new structure, retimes the ramps to the engine rate, starts the morph at morphStart (0 low,
        1 high impedance) and clears the filters. Audio thread at a silent point, or prepare. */
    void restart (const PreampStructure& newStructure, int engineSteps, double morphStart) noexcept;
    void clearFilters() noexcept;

    /** Reads a chunk's controls: aims the ramps, tunes the filters and says what the stages run with. */
    PreampChunk beginChunk (const PreampControlValues& values, int numChannels) noexcept;

    const PreampStructure& latched() const noexcept { return structure; }

    /** Both model stages act only with some drive that is not muted away. */
    bool stageActs (const PreampChunk& chunk) const noexcept { return chunk.drive > 1e-4 && isAudible (driveMute); }
    bool spreadAudible() const noexcept { return isAudible (spreadMute); }

    /** Steps the drive ramp n samples into driveAmounts (times the chunk's drive), the spread ramp into
        spreadAmounts and the morph into morphAmounts where asked. */
    void advance (int n, const PreampChunk& chunk, bool spread, bool withMorph) noexcept;
    const double* driveAmounts() const noexcept { return driveAmount.data(); }
    const double* spreadAmounts() const noexcept { return spreadAmount.data(); }
    const double* morphAmounts() const noexcept { return morphAmount.data(); }
    /** The most samples a stage block may hold. */
    int capacity() const noexcept { return (int) driveAmount.size(); }

    LecfFilter& lecf (int channel) noexcept { return lecfFilters[(size_t) std::min (channel, 1)]; }

    const juce::SmoothedValue<float>& driveMuteRamp() const noexcept { return driveMute; }
    const juce::SmoothedValue<double>& morphRamp() const noexcept { return morph; }

private:
    /** Sets both low-end cut filters' corner for a "lecfFreq" value at the engine rate, unless they have it. */
    void tuneLecf (float value, double engineRate) noexcept;

    PreampStructure structure;
    juce::SmoothedValue<float> driveMute, spreadMute;
    juce::SmoothedValue<double> morph;
    std::vector<double> driveAmount, spreadAmount, morphAmount;
    std::array<LecfFilter, 2> lecfFilters;
    /** What the filters' coefficients were last worked out for (none yet: a value no control takes). */
    struct LecfTuning
    {
        float value = -1.0f;
        double engineRate = 0.0;
    } lecfTuning;
};
} // namespace klv2850
