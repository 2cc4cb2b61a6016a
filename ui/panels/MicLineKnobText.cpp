/*
 * Turns the preamplifier knobs' plain values into the texts they show, and reads typed impedance
 * back into a value. Each formatter first catches its off or end positions with the thresholds
 * below, then falls through to a shared whole-number or frequency writer. The functions keep no
 * state of their own.
 */
#include "ui/panels/MicLineKnobText.h"

#include <cmath>

namespace klv2850::MicLineKnobText
{
namespace
{
/** Below this a stage amount is off; the morph's ends read as the two switch positions. */
constexpr double offBelow = 0.005;
// Morph values above this read "Hi", the counterpart of offBelow at the low end.
constexpr double morphHighAbove = 99.995;
constexpr double clipGainZeroWithin = 0.05;
/** Where the filters' off positions lie and how far their texts reach before them, in Hz. */
constexpr double highPassLowestHz = 5.0, lowPassOffHz = 24000.0, lowPassHighestHz = 22000.0;

// Clamps before rounding, so 100.4 reads "100" and -3 reads "0".
juce::String wholeNumber (double value) { return juce::String ((int) std::lround (juce::jlimit (0.0, 100.0, value))); }

juce::String hertzOrKiloHertz (double hz)
{
    // Below 1000 the hertz are cut, not rounded: 99.9 reads "99 Hz".
    if (hz < 1000.0)
        return juce::String ((juce::int64) hz) + " Hz";

    return juce::String (hz / 1000.0, 3) + " kHz";
}
} // namespace

juce::String formatAmount (double value)
{
    // The negated comparison also sends NaN to "OFF".
    if (! (value >= offBelow))
        return "OFF";

    return wholeNumber (value);
}

juce::String formatClipGain (double db)
{
    // NaN or infinity reads "0.0 dB", and so does -0.04, so no "-0.0 dB" appears.
    if (! std::isfinite (db) || std::abs (db) < clipGainZeroWithin)
        return "0.0 dB";

    return (db > 0.0 ? "+" : "") + juce::String (db, 1) + " dB";
}

juce::String formatImpedance (double value, bool morph)
{
    if (! morph)
        return value < 0.5 ? "Lo" : "Hi";

    if (! (value >= offBelow))
        return "Lo";

    if (value > morphHighAbove)
        return "Hi";

    return wholeNumber (value) + "%";
}

juce::String formatHighPass (double hz)
{
    // NaN also reads "Off"; 2 Hz reads "5 Hz" through the floor below.
    if (! (hz > 0.0))
        return "Off";

    return hertzOrKiloHertz (juce::jmax (hz, highPassLowestHz));
}

juce::String formatLowPass (double hz)
{
    if (hz >= lowPassOffHz)
        return "Off";

    // 23000 Hz lies below the off position and is clamped, so it reads "22.000 kHz".
    return hertzOrKiloHertz (juce::jmin (hz, lowPassHighestHz));
}

double parseImpedance (const juce::String& text, bool morph, double fallback)
{
    const auto trimmed = text.trim();

    // In switch mode only "Hi" gives 1; "1", "Lo" or any other text gives 0.
    if (! morph)
        return trimmed.equalsIgnoreCase ("Hi") ? 1.0 : 0.0;

    if (trimmed.equalsIgnoreCase ("Lo"))
        return 0.0;

    if (trimmed.equalsIgnoreCase ("Hi"))
        return 100.0;

    const auto v = trimmed.getDoubleValue();
    // A number outside 0..100 is clamped, so 150 becomes 100.
    return std::isfinite (v) ? juce::jlimit (0.0, 100.0, v) : fallback;
}
} // namespace klv2850::MicLineKnobText
