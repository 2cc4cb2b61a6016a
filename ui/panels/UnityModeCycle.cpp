/*
 * Turns the "unityGain" and "refCal" switch parameters into one three-state mode for the Unity
 * button, steps that mode, writes a chosen mode back to the parameters, and derives the button's
 * toggle state, colours and text. The trim row reads the mode with fromParameters, moves it with
 * step, stores it with apply and shows it with getLook and getButtonText.
 */
#include "ui/panels/UnityModeCycle.h"

#include "core/parameters/ParameterIds.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850::UnityModeCycle
{
namespace
{
namespace ids = ParameterIds;

const juce::Colour unityOnColour { Palette::gold }, unityTextOnColour { Palette::darkInk };
const juce::Colour calibrationOnColour { Palette::signalRed }, calibrationTextOnColour { Palette::lightInk };

/** The smallest calibration offset the button shows, in dB. */
constexpr float shownOffsetThreshold = 0.05f;

// A missing parameter is skipped. The write is wrapped in its own begin/end gesture, so the host
// records each switch as a separate change.
void writeSwitch (juce::AudioProcessorValueTreeState& state, const char* parameterId, bool on)
{
    if (auto* parameter = state.getParameter (parameterId))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    }
}
} // namespace

Mode fromSwitches (bool unityOn, bool refCalOn) noexcept
{
    // "refCal" wins over "unityGain", so both switches on reads as reference calibration.
    return refCalOn ? Mode::referenceCalibration : unityOn ? Mode::unity : Mode::off;
}

bool isOn (juce::AudioProcessorValueTreeState& state, const char* parameterId)
{
    const auto* parameter = state.getParameter (parameterId);
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

Mode fromParameters (juce::AudioProcessorValueTreeState& state)
{
    return fromSwitches (isOn (state, ids::unityGain), isOn (state, ids::refCal));
}

Mode step (Mode current, int direction) noexcept
{
    // Adding 3 before the second modulo keeps a negative sum in range, e.g. off (0) stepped by -1
    // gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, reference calibration.
    const int next = (((int) current + direction) % 3 + 3) % 3;
    return (Mode) next;
}

void apply (juce::AudioProcessorValueTreeState& state, Mode next)
{
    switch (next)
    {
        case Mode::off:
            // Off also clears "unityToClip"; the other two modes leave that switch as it is.
            writeSwitch (state, ids::refCal, false);
            writeSwitch (state, ids::unityGain, false);
            writeSwitch (state, ids::unityToClip, false);
            break;
        case Mode::unity:
            // Each mode clears the other switch before setting its own, so between the writes both
            // switches are off, never both on.
            writeSwitch (state, ids::refCal, false);
            writeSwitch (state, ids::unityGain, true);
            break;
        case Mode::referenceCalibration:
            writeSwitch (state, ids::unityGain, false);
            writeSwitch (state, ids::refCal, true);
            break;
    }
}

Look getLook (Mode mode) noexcept
{
    switch (mode)
    {
        case Mode::unity:
            return { true, unityOnColour, unityTextOnColour };
        case Mode::referenceCalibration:
            return { true, calibrationOnColour, calibrationTextOnColour };
        case Mode::off:
            break;
    }

    // Off shows the button untoggled; the unity colours are returned only to fill the struct.
    return { false, unityOnColour, unityTextOnColour };
}

juce::String getButtonText (bool refCalOn, float refCalInDb)
{
    if (! refCalOn)
        return "Unity";

    // The negated comparison also sends a NaN offset to the plain "Ref Cal" text.
    if (! (std::abs (refCalInDb) >= shownOffsetThreshold))
        return "Ref Cal";

    // The String already carries the minus sign, so only a "+" is added, e.g. 2.46 gives "Ref Cal
    // (+2.5)" and -6 gives "Ref Cal (-6.0)".
    return "Ref Cal (" + juce::String (refCalInDb >= 0.0f ? "+" : "") + juce::String (refCalInDb, 1) + ")";
}
} // namespace klv2850::UnityModeCycle
