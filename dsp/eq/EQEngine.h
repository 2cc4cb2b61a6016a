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

    void setChannelEnabled (bool, int) {}
    void setAnalogExpansion (float) {}
    void setDigitalF (bool) {}
    void setDigitalQ (bool) {}
    void setDigitalG (bool) {}
    void setEqVersion (int) {}
    void setHpf (float, int) {}
    void setLpf (float, int) {}
    void setLfBand (float, float, bool, int) {}
    void setHfBand (float, float, bool, int) {}
    void setLmfBand (float, float, float, int) {}
    void setHmfBand (float, float, float, int) {}
};
} // namespace klv2850
