#pragma once

#include "ui/controls/knob/KnobImages.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace klv2850
{
/** How a knob of the equaliser panel shows its value. */
enum class ValueTextKind
{
    hpfFrequency,        ///< "Off" at 0, else Hz / kHz from 5 Hz up
    lpfFrequency,        ///< "Off" from 24000 Hz, else Hz / kHz up to 22 kHz
    stepFrequency,       ///< whole Hz below 1 kHz, kHz with three decimals above
    continuousFrequency, ///< whole Hz, also above 1 kHz
    qValue,              ///< two decimals while Q values are shown, else nothing
    gainDb               ///< signed dB with two decimals, "0.00 dB" near zero
};

/** The six columns of the equaliser panel, left to right. */
enum class EqColumn
{
    hpf,
    lf,
    lmf,
    hmf,
    hf,
    lpf
};

/** The twelve knobs of the equaliser panel, in the order of eqKnobTable. */
enum class EqKnob
{
    hpfFrequency,
    lfFrequency,
    lfGain,
    lmfFrequency,
    lmfQ,
    lmfGain,
    hmfFrequency,
    hmfQ,
    hmfGain,
    hfFrequency,
    hfGain,
    lpfFrequency
};

inline constexpr int eqKnobCount = 12;

/** One knob of the panel: its first-set parameter (the second set adds "B"), size (0 normal, 1 small), value
    text and column. */
struct EqKnobRow
{
    const char* parameterId;
    int knobSize;
    ValueTextKind kind;
    EqColumn column;
};

/** The panel's knobs, indexed by EqKnob. */
extern const std::array<EqKnobRow, eqKnobCount> eqKnobTable;

/** Knob frequency tables in Hz: their entries sit at equally spaced knob positions; each ends where its band's
    range (BandRanges) ends. */
namespace EqKnobTables
{
extern const std::vector<double> lf, hf, lmfNormal, lmfExtended, hmfNormal, hmfExtended;
}

/** The precision a band frequency knob holds: 0.01 below 10, 0.1 below 100, else whole numbers (halves away
    from zero). Does not clamp. Any thread. */
double snapKnobValue (double value) noexcept;

/** A knob travel over a table of n >= 2 frequencies (Hz): the entries at equally spaced positions, log-frequency
    in between, values snapped by snapKnobValue. A two-entry table is a plain logarithmic knob. Any thread. */
juce::NormalisableRange<double> makeSteppedKnobRange (const std::vector<double>& table);

/** The text of a knob value of that kind; showQValues decides whether Q values are shown. Any thread. */
juce::String formatValueText (ValueTextKind kind, double value, bool showQValues);

/** The filmstrip colours of the band knobs in one voicing. */
struct VoicingKnobColours
{
    KnobColour lf, lmf, hmf, hf;
};

/** The band knob colours of a voicing (Pink's for an index outside 0..3). Any thread. */
VoicingKnobColours voicingColoursFor (int voicing) noexcept;

/** The colour of the HPF, LPF and Q knobs in every voicing. */
inline constexpr KnobColour eqNeutralKnobColour = KnobColour::grey;
} // namespace klv2850
