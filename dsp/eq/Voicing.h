#pragma once

namespace klv2850
{
/** The four voicings chosen by the EQ version, in the order of the "eqVersion" choices. */
enum EqVoicing
{
    kPink = 0,
    kBrown = 1,
    kOrange = 2,
    kBlack = 3
};

inline constexpr int kVoicingCount = 4;

/** A band's frequency range in Hz. */
struct BandFrequencyRange
{
    float lowestHz, highestHz;

    /** hz held to the range (a NaN passes as it is). */
    constexpr float clamp (float hz) const noexcept
    {
        return hz < lowestHz ? lowestHz : (highestHz < hz ? highestHz : hz);
    }
};

/** The band frequency ranges the voicings' fit tables are measured over: LF and HF in every voicing, LMF and
    HMF in all but the wide-range voicing (Pink), whose mid bands reach to the extended ranges. The panel's
    frequency knobs end where these ranges end. */
namespace BandRanges
{
inline constexpr BandFrequencyRange lf { 30.0f, 450.0f };
inline constexpr BandFrequencyRange lmf { 200.0f, 2500.0f };
inline constexpr BandFrequencyRange hmf { 600.0f, 7000.0f };
inline constexpr BandFrequencyRange hf { 1500.0f, 16000.0f };

/** LMF with "lmfDiv3" and HMF with "hmfX3" on, which count only in a wide-range voicing. */
inline constexpr BandFrequencyRange lmfExtended { 50.0f, 2500.0f };
inline constexpr BandFrequencyRange hmfExtended { 600.0f, 18000.0f };
} // namespace BandRanges

/** What sets one voicing apart, read alike by the equaliser engine, the band design, the curve view and the
    panel's knobs. (Its fit tables are chosen by getBandFitTable, its colours by the editor's palette.) */
struct VoicingFacts
{
    /** The "eqVersion" choice text. */
    const char* name;

    /** Band gains are held to plus or minus this many dB; the gain knobs span it. */
    float gainLimitDb;

    /** The fit tables cover each parameter's whole range: the engine leaves LMF and HMF frequencies unclamped,
        the LMF and HMF range extensions apply, and the curve's nodes write LF and HF frequencies unclamped.
        Otherwise every band is held to its BandRanges entry. */
    bool wideBandRanges;

    /** LF and HF each have a shelf and a bell table, chosen by "lfShelfBell" and "hfShelfBell" (the panel shows
        their switches); otherwise one table per band, and the switches have no effect. */
    bool shelfOrBellBands;

    /** A band always meets the requested frequency and gain (the tables give only its shape); otherwise it is
        tuned only while a digital option asks for it. */
    bool alwaysTunedToTarget;

    /** The HPF is 12 dB per octave with the 1 kHz all-pass; otherwise 18 dB per octave. */
    bool hpfWithAllPass;

    /** The LPF is a 12 dB per octave Butterworth with the 1 kHz all-pass; otherwise 18 dB per octave. */
    bool lpfWithAllPass;
};

/** The voicings, indexed by EqVoicing. */
inline constexpr VoicingFacts kVoicings[kVoicingCount] = {
    // name, gain limit, wide ranges, shelf or bell, always tuned, HPF all-pass, LPF all-pass
    { "Pink", 22.0f, true, false, false, false, false },
    { "Brown", 15.0f, false, true, true, true, true },
    { "Orange", 15.0f, false, true, true, true, true },
    { "Black", 18.0f, false, true, true, false, true },
};

/** The facts of a voicing index; an index outside 0..3 reads as Pink. Any thread. */
constexpr const VoicingFacts& voicingFacts (int voicing) noexcept
{
    return voicing >= 0 && voicing < kVoicingCount ? kVoicings[voicing] : kVoicings[kPink];
}
} // namespace klv2850
