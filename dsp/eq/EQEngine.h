#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace klv2850
{
/** The console equaliser's two passes. Until the band designs arrive this passes audio through. */
class EQEngine
{
public:
    void prepare (double, int, int) {}
    void reset() {}
    void processBands (juce::AudioBuffer<float>&) {}
    void processFilters (juce::AudioBuffer<float>&) {}
    bool isEqIn (int) const noexcept { return true; }
    bool isHpfActive (int) const noexcept { return false; }
};
} // namespace klv2850
