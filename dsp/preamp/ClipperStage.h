#pragma once

#include "dsp/preamp/ClipperCurve.h"
#include "dsp/preamp/ClipperModel.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace klv2850
{
/** The asymmetric soft clipper after the preamplifier, with its drive gain in front: the gain ramps toward
    the target it is handed, then the clipper (unless switched off) bounds the signal and notes the largest
    gain reduction of each side for the editor. */
class ClipperStage
{
public:
    /** The constants (the built-in ones where the clipper document failed to load) and the active mode. */
    ClipperModel& model() noexcept { return clipperModel; }

    /** Applies a "clipper" choice: 0 off, 1 Practical, 2 Accurate. Audio thread at a silent point, or prepare. */
    void choose (int clipperChoice) noexcept;
    /** Settles the drive gain at a linear gain over a ramp of steps samples. Prepare. */
    void prepare (int steps, float driveGain) noexcept;
    /** Gives the drive gain's ramp a new length at the engine rate, without a jump. */
    void retime (int engineSteps) noexcept;

    /** Drives and clips the first numSamples of numChannels channels of block in place. Audio thread. */
    void process (juce::dsp::AudioBlock<float>& block, int numSamples, int numChannels, float driveGainTarget) noexcept;

    /** The drive gain has arrived at target and rests there. */
    bool driveGainRestsAt (float target) const noexcept;

    /** The largest gain reduction [left, right-and-beyond] since the editor last took it. Any thread. */
    std::array<std::atomic<float>, 2>& reduction() noexcept { return largestReduction; }

private:
    ClipperModel clipperModel;
    /** The clipper's curve for the present constants. */
    ClipperCurveCache curves;
    juce::SmoothedValue<float> driveGain;
    std::array<std::atomic<float>, 2> largestReduction { 0.0f, 0.0f };
};
} // namespace klv2850
