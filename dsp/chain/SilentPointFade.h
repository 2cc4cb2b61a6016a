#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace klv2850
{
/** The fade that makes a silent point for a reconfiguration: the chain fades out, retunes while silent, stays
    silent while the retuned chain restarts, and fades back in. The fade's progress moves linearly; the gain heard
    follows the smooth fade shape, so neither end turns a corner. */
class SilentPointFade
{
public:
    enum State
    {
        idle = 0,
        fadingOut = 1,
        fadingIn = 2
    };

    /** A 15 ms fade at the host rate. Prepare. */
    void prepare (double sampleRate) noexcept { step = 1.0 / std::max (0.015 * sampleRate, 1.0); }
    /** Ends any fade: the chain is heard in full. */
    void settle() noexcept
    {
        fadeState = idle;
        progress = 1.0;
    }
    void fadeOut() noexcept { fadeState = fadingOut; }
    /** Faded out all the way: the chain may retune. */
    bool isSilent() const noexcept { return fadeState == fadingOut && progress <= 0.0; }
    /** Fades in after silentSamples more samples of silence. */
    void fadeInAfter (int silentSamples) noexcept
    {
        fadeState = fadingIn;
        progress = -step * silentSamples;
    }

    /** Applies the fade to a chunk and moves it on. Audio thread. */
    void apply (juce::AudioBuffer<float>& chunk) noexcept;

    int state() const noexcept { return fadeState; }
    /** The fade's progress, 0 (silent) to 1; the gain heard is smoothFade (progress). */
    double gain() const noexcept { return progress; }

private:
    int fadeState = idle;
    double progress = 1.0;
    double step = 1.0 / 720.0;
};
} // namespace klv2850
