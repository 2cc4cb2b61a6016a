#pragma once

#include <juce_core/juce_core.h>

namespace klv2850
{
/** Value texts and typed-value readers of the preamplifier panel's knobs. Any thread. */
namespace MicLineKnobText
{
/** Drive and analog expansion (0..100): "OFF" below 0.005, else the whole number (halves away from zero). */
juce::String formatAmount (double value);

/** Clip gain in dB: "0.0 dB" within 0.05 of zero, else one decimal with "+" above zero and " dB". */
juce::String formatClipGain (double db);

/** Impedance: the switch (0..1) reads "Lo" below 0.5, else "Hi"; the morph (0..100) reads "Lo" below 0.005,
    "Hi" above 99.995, else the whole percent (halves away from zero) and "%". */
juce::String formatImpedance (double value, bool morph);

/** The high-pass knob (Hz): "Off" at or below 0, else the frequency, never below 5 Hz: whole hertz and " Hz"
    below 1000, else kHz with three decimals and " kHz" (1500 reads 1.500 kHz). The equaliser's HPF reads alike. */
juce::String formatHighPass (double hz);

/** The low-pass knob (Hz): "Off" at or above 24000, else the frequency as the high-pass knob writes it, never
    above 22 kHz. The equaliser's LPF reads alike. */
juce::String formatLowPass (double hz);

/** Typed impedance, trimmed and case-blind: the switch takes "Hi" as 1 and anything else as 0; the morph takes
    "Lo" as 0, "Hi" as 100, else the number within 0..100 (fallback when that is not finite). */
double parseImpedance (const juce::String& text, bool morph, double fallback);
} // namespace MicLineKnobText
} // namespace klv2850
