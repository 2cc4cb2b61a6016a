/*
 * Holds one ID string per automatable parameter, listed in the table's order; the second equaliser
 * set's IDs are the first set's plus secondSetSuffix, which ParameterTable.h checks at compile
 * time.
 */
#pragma once

/** The parameter IDs, in the order the host sees them (core/parameters/ParameterTable.h holds the rest of each parameter).
    Saved projects and presets refer to these strings, so they never change. */
namespace klv2850::ParameterIds
{
inline constexpr const char* bypass = "bypass";
inline constexpr const char* polarity = "polarity";
inline constexpr const char* mode = "mode";
inline constexpr const char* presetAB = "presetAB";
inline constexpr const char* input = "input";
inline constexpr const char* micImpedance = "micImpedance";
inline constexpr const char* eqVersion = "eqVersion";
inline constexpr const char* driveMic = "driveMic";
inline constexpr const char* driveLine = "driveLine";
inline constexpr const char* lecfFreq = "lecfFreq";
inline constexpr const char* clipper = "clipper";
inline constexpr const char* clipperDrive = "clipperDrive";
inline constexpr const char* oversample = "oversample";
inline constexpr const char* eqOn = "eqOn";
inline constexpr const char* stereoLink = "stereoLink";
// The table makes hpfStep, lpfStep, lfStep and hfStep frequency-kind parameters; the ID text stays
// as saved state holds it.
inline constexpr const char* hpfStep = "hpfStep";
inline constexpr const char* lpfStep = "lpfStep";
inline constexpr const char* lfStep = "lfStep";
inline constexpr const char* lfGain = "lfGain";
inline constexpr const char* lmfFreq = "lmfFreq";
inline constexpr const char* lmfQ = "lmfQ";
inline constexpr const char* lmfGain = "lmfGain";
// lmfDiv3 and hmfX3 have no equaliser section in the table, so neither gets a second-set ID.
inline constexpr const char* lmfDiv3 = "lmfDiv3";
inline constexpr const char* hmfFreq = "hmfFreq";
inline constexpr const char* hmfQ = "hmfQ";
inline constexpr const char* hmfGain = "hmfGain";
inline constexpr const char* hmfX3 = "hmfX3";
inline constexpr const char* hfStep = "hfStep";
inline constexpr const char* hfGain = "hfGain";
inline constexpr const char* lfShelfBell = "lfShelfBell";
inline constexpr const char* hfShelfBell = "hfShelfBell";
inline constexpr const char* analogExpansion = "analogExpansion";
// eqOnB is spelled like a second-set ID but is its own row, outside the rows the suffix check
// covers.
inline constexpr const char* eqOnB = "eqOnB";
// hpfStepB to hfShelfBellB are the second-set rows: each must equal the first-set ID of the same
// section and role followed by secondSetSuffix.
inline constexpr const char* hpfStepB = "hpfStepB";
inline constexpr const char* lpfStepB = "lpfStepB";
inline constexpr const char* lfStepB = "lfStepB";
inline constexpr const char* lfGainB = "lfGainB";
inline constexpr const char* lmfFreqB = "lmfFreqB";
inline constexpr const char* lmfQB = "lmfQB";
inline constexpr const char* lmfGainB = "lmfGainB";
inline constexpr const char* hmfFreqB = "hmfFreqB";
inline constexpr const char* hmfQB = "hmfQB";
inline constexpr const char* hmfGainB = "hmfGainB";
inline constexpr const char* hfStepB = "hfStepB";
inline constexpr const char* hfGainB = "hfGainB";
inline constexpr const char* lfShelfBellB = "lfShelfBellB";
inline constexpr const char* hfShelfBellB = "hfShelfBellB";
// The trims and later IDs follow the second set in host order; a new ID goes after impMorph,
// matching the table's rule of adding rows only at the end.
inline constexpr const char* inputTrim = "inputTrim";
inline constexpr const char* outputTrim = "outputTrim";
inline constexpr const char* unityGain = "unityGain";
inline constexpr const char* unityToClip = "unityToClip";
inline constexpr const char* refCal = "refCal";
inline constexpr const char* msStereoMode = "msStereoMode";
inline constexpr const char* digitalF = "digitalF";
inline constexpr const char* digitalQ = "digitalQ";
inline constexpr const char* digitalG = "digitalG";
inline constexpr const char* impMorph = "impMorph";

/** Suffix of the second equaliser set's IDs, and of its display names. */
inline constexpr const char* secondSetSuffix = "B";
// Appended to the display names of second-set rows, so "HPF Freq" shows as "HPF Freq (R)".
inline constexpr const char* secondSetNameSuffix = " (R)";
} // namespace klv2850::ParameterIds
