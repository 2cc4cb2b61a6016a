// The equaliser panel's knob travel, value texts and voicing colours.
#include "ui/panels/EqKnobScales.h"

#include "core/parameters/ParameterIds.h"
#include "dsp/eq/Voicing.h"

#include <cmath>
#include <iterator>

namespace klv2850
{
namespace ids = ParameterIds;

// Rows must stay in EqKnob order, since knobs are looked up by casting EqKnob to an index. Only
// the Q rows use the small knob size.
const std::array<EqKnobRow, eqKnobCount> eqKnobTable { {
    { ids::hpfStep, 0, ValueTextKind::hpfFrequency, EqColumn::hpf },
    { ids::lfStep, 0, ValueTextKind::stepFrequency, EqColumn::lf },
    { ids::lfGain, 0, ValueTextKind::gainDb, EqColumn::lf },
    { ids::lmfFreq, 0, ValueTextKind::continuousFrequency, EqColumn::lmf },
    { ids::lmfQ, 1, ValueTextKind::qValue, EqColumn::lmf },
    { ids::lmfGain, 0, ValueTextKind::gainDb, EqColumn::lmf },
    { ids::hmfFreq, 0, ValueTextKind::continuousFrequency, EqColumn::hmf },
    { ids::hmfQ, 1, ValueTextKind::qValue, EqColumn::hmf },
    { ids::hmfGain, 0, ValueTextKind::gainDb, EqColumn::hmf },
    { ids::hfStep, 0, ValueTextKind::stepFrequency, EqColumn::hf },
    { ids::hfGain, 0, ValueTextKind::gainDb, EqColumn::hf },
    { ids::lpfStep, 0, ValueTextKind::lpfFrequency, EqColumn::lpf },
} };

namespace EqKnobTables
{
const std::vector<double> lf { 30, 50, 100, 200, 300, 400, 450 };
const std::vector<double> hf { 1500, 2000, 5000, 8000, 10000, 14000, 16000 };
const std::vector<double> lmfNormal { 200, 300, 800, 1000, 1500, 2000, 2500 };
// Two-entry tables make the extended travels plain logarithmic knobs across the extended band.
const std::vector<double> lmfExtended { BandRanges::lmfExtended.lowestHz, BandRanges::lmfExtended.highestHz };
const std::vector<double> hmfNormal { 600, 800, 1500, 3000, 4500, 6000, 7000 };
const std::vector<double> hmfExtended { BandRanges::hmfExtended.lowestHz, BandRanges::hmfExtended.highestHz };
} // namespace EqKnobTables

namespace
{
constexpr double hpfLowestHz = 5.0, lpfHighestHz = 22000.0, lpfOffHz = 24000.0;

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
double roundHalfAwayFromZero (double v) noexcept { return v < 0.0 ? -std::floor (-v + 0.5) : std::floor (v + 0.5); }

/** Whole hertz (truncated) below 1 kHz, else kilohertz with three decimals. */
juce::String hzOrKhz (double f)
{
    // Truncates: 999.9 gives "999 Hz", and 1500 gives "1.500 kHz".
    if (f < 1000.0)
        return juce::String ((juce::int64) f) + " Hz";

    return juce::String (f / 1000.0, 3) + " kHz";
}
} // namespace

double snapKnobValue (double value) noexcept
{
    // The step gets finer as the value gets smaller: 3.14159 gives 3.14, 45.67 gives 45.7, and
    // 1234.5 gives 1235.
    const double perUnit = value < 10.0 ? 100.0 : value < 100.0 ? 10.0 : 1.0;
    return roundHalfAwayFromZero (value * perUnit) / perUnit;
}

juce::NormalisableRange<double> makeSteppedKnobRange (const std::vector<double>& table)
{
    jassert (table.size() >= 2);
    // The table is copied so the lambdas own their data after the caller's vector is gone.
    const auto t = table;
    const auto last = (int) t.size() - 1;

    auto fromPosition = [t, last] (double, double, double p)
    {
        const auto a = last * juce::jlimit (0.0, 1.0, p);
        // Clamping i to last - 1 lets p = 1 land on the final entry. In lf, p = 1 gives a = 6 and
        // i = 5, so 400 × (450 / 400)^1 = 450; p = 0.55 gives a = 3.3 and 200 × 1.5^0.3 ≈ 225.9.
        const auto i = juce::jlimit (0, last - 1, (int) std::floor (a));
        return t[(size_t) i] * std::pow (t[(size_t) i + 1] / t[(size_t) i], a - i);
    };

    auto toPosition = [t, last] (double, double, double v)
    {
        if (v <= t.front())
            return 0.0;
        if (v >= t.back())
            return 1.0;

        int i = 0;
        // Finds the first segment whose upper entry is at least v. In lf, 250 stops at i = 3,
        // giving (3 + ln 1.25 / ln 1.5) / 6 ≈ 0.592.
        while (t[(size_t) i + 1] < v)
            ++i;

        return (i + std::log (v / t[(size_t) i]) / std::log (t[(size_t) i + 1] / t[(size_t) i])) / last;
    };

    auto snap = [] (double, double, double v) { return snapKnobValue (v); };

    return { t.front(), t.back(), std::move (fromPosition), std::move (toPosition), std::move (snap) };
}

juce::String formatValueText (ValueTextKind kind, double v, bool showQValues)
{
    switch (kind)
    {
        case ValueTextKind::hpfFrequency:
            // Zero or below shows "Off"; values between 0 and 5 show as 5 Hz.
            return v <= 0.0 ? juce::String ("Off") : hzOrKhz (juce::jmax (v, hpfLowestHz));

        case ValueTextKind::lpfFrequency:
            // From 24000 the text is "Off"; 22000 up to 24000 shows as "22.000 kHz".
            return v >= lpfOffHz ? juce::String ("Off") : hzOrKhz (juce::jmin (v, lpfHighestHz));

        case ValueTextKind::stepFrequency:
            return hzOrKhz (v);

        case ValueTextKind::continuousFrequency:
            return juce::String ((juce::int64) std::nearbyint (v)) + " Hz";

        case ValueTextKind::qValue:
            return showQValues ? juce::String (v, 2) : juce::String();

        case ValueTextKind::gainDb:
            // Magnitudes below 0.005 are written as "0.00 dB", so no "-0.00" or "+0.00" can
            // appear.
            if (std::abs (v) < 0.005)
                return "0.00 dB";
            return (v >= 0.0 ? "+" : "") + juce::String (v, 2) + " dB";
    }

    return {};
}

VoicingKnobColours voicingColoursFor (int voicing) noexcept
{
    // Indexed by EqVoicing.
    static constexpr VoicingKnobColours colours[] = {
        { KnobColour::black, KnobColour::blue, KnobColour::green, KnobColour::pink },
        { KnobColour::brown, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
        { KnobColour::orange, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
        { KnobColour::black, KnobColour::deepBlue, KnobColour::deepGreen, KnobColour::red },
    };
    static_assert (std::size (colours) == kVoicingCount, "one row per voicing");

    // Any voicing index outside the table gets Pink's colours.
    return colours[voicing >= 0 && voicing < kVoicingCount ? voicing : kPink];
}
} // namespace klv2850
