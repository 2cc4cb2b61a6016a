#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace klv2850
{
/** The trim row's Unity / Ref Cal cycle over the switches "unityGain" and "refCal": off, unity gain
    compensation, reference calibration. Message thread. */
namespace UnityModeCycle
{
enum class Mode
{
    off = 0,
    unity = 1,
    referenceCalibration = 2
};

/** How the Unity button shows a mode: its toggle state and the colours it uses while on. */
struct Look
{
    bool toggledOn;
    juce::Colour buttonOnColour, textOnColour;
};

/** Reference calibration whenever "refCal" is on, else unity when "unityGain" is on, else off. */
Mode fromSwitches (bool unityOn, bool refCalOn) noexcept;

/** The current mode from the parameters; a missing parameter counts as off. */
Mode fromParameters (juce::AudioProcessorValueTreeState& state);

/** The mode one step away: +1 forward (off, unity, calibration, off ...), -1 backward. */
Mode step (Mode current, int direction) noexcept;

/** Writes the switches of a mode, each as its own gesture, skipping missing parameters: off clears "refCal",
    "unityGain" and "unityToClip"; unity clears "refCal" and sets "unityGain"; calibration clears "unityGain" and
    sets "refCal". */
void apply (juce::AudioProcessorValueTreeState& state, Mode next);

/** The button's look in a mode. */
Look getLook (Mode mode) noexcept;

/** "Unity"; with calibration on "Ref Cal", followed by the offset with one decimal in brackets when it is at
    least 0.05 dB away from zero, e.g. "Ref Cal (+2.5)". */
juce::String getButtonText (bool refCalOn, float refCalInDb);

/** Whether a switch parameter is on (normalised value above 0.5); false when it is missing. */
bool isOn (juce::AudioProcessorValueTreeState& state, const char* parameterId);
} // namespace UnityModeCycle
} // namespace klv2850
