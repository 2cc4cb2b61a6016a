/*
 * Declares every automatable parameter as a constexpr row of one table and derives from it, at
 * compile time, the count, index lookup by ID, the IDs the routing listens to and each equaliser
 * parameter's ID by section, set and role. Equaliser rows are written once for the first set and
 * copied by inSecondSet, so both sets share ranges, corners and routing. Static asserts stop the
 * build when IDs repeat, when a second-set ID strays from its first-set ID plus the suffix, or
 * when a kept or replay list names an unknown ID. findParameterRow looks rows up at run time.
 */
#pragma once

#include "core/parameters/ParameterIds.h"
#include "core/parameters/ParameterRow.h"

namespace klv2850
{
/** The equaliser's fourteen parameters of one set, as the first set has them; the second set repeats them
    under its own IDs. */
namespace EqParameterRows
{
namespace ids = ParameterIds;
using Role = EqRole;

// Five log segments from 5 to 350 Hz, with off at 0 Hz on position 0. Frequencies above 0 up to 5
// Hz sit at 0.000001, and 50 Hz sits at 2/5 = 0.4. A change redesigns only the high-pass section.
inline constexpr auto hpf = frequency (ids::hpfStep, "HPF Freq", 0.0f, 350.0f, 0.0f, { 5, 20, 50, 105, 200, 350 })
                                .offAt (FrequencyOff::bottom, 0.0)
                                .designs (EqSection::hpf, Role::frequency);
// Off is 24000 Hz at position 1, which is also the default, so the filter starts off. Frequencies
// from 22000 to just below 24000 sit at 0.999999, and 3000 Hz sits at 0.
inline constexpr auto lpf =
    frequency (ids::lpfStep, "LPF Freq", 3000.0f, 24000.0f, 24000.0f, { 3000, 5600, 8200, 12000, 16000, 22000 })
        .offAt (FrequencyOff::top, 24000.0)
        .designs (EqSection::lpf, Role::frequency);
// Seven corners make six segments of 1/6 each; the default of 200 Hz is the fourth corner and so
// sits at 3/6 = 0.5.
inline constexpr auto lfFreq =
    frequency (ids::lfStep, "LF Freq", 30.0f, 450.0f, 200.0f, { 30, 50, 100, 200, 300, 400, 450 })
        .designs (EqSection::lf, Role::frequency);
// Linear from -22 to 22 dB in 0.01 steps, with 0 dB at the middle of the scale.
inline constexpr auto lfGain =
    number (ids::lfGain, "LF Gain", -22.0f, 22.0f, 0.0f, "dB").designs (EqSection::lf, Role::gain);
// Two corners make one log segment; the default of 1000 Hz sits at log 20 / log 50, about 0.77.
inline constexpr auto lmfFreq = frequency (ids::lmfFreq, "LMF Freq", 50.0f, 2500.0f, 1000.0f, { 50, 2500 })
                                    .designs (EqSection::lmf, Role::frequency);
inline constexpr auto lmfQ =
    number (ids::lmfQ, "LMF Q", 0.1f, 3.5f, 0.71f, "", ValueTextForm::q).designs (EqSection::lmf, Role::qOrBell);
inline constexpr auto lmfGain =
    number (ids::lmfGain, "LMF Gain", -22.0f, 22.0f, 0.0f, "dB").designs (EqSection::lmf, Role::gain);
// One log segment; the default of 3000 Hz sits at log 5 / log 30, about 0.47.
inline constexpr auto hmfFreq = frequency (ids::hmfFreq, "HMF Freq", 600.0f, 18000.0f, 3000.0f, { 600, 18000 })
                                    .designs (EqSection::hmf, Role::frequency);
inline constexpr auto hmfQ =
    number (ids::hmfQ, "HMF Q", 0.1f, 3.5f, 0.7071f, "", ValueTextForm::q).designs (EqSection::hmf, Role::qOrBell);
inline constexpr auto hmfGain =
    number (ids::hmfGain, "HMF Gain", -22.0f, 22.0f, 0.0f, "dB").designs (EqSection::hmf, Role::gain);
// Six segments again; the default of 8000 Hz is the fourth corner, at 0.5.
inline constexpr auto hfFreq =
    frequency (ids::hfStep, "HF Freq", 1500.0f, 16000.0f, 8000.0f, { 1500, 2000, 5000, 8000, 10000, 14000, 16000 })
        .designs (EqSection::hf, Role::frequency);
inline constexpr auto hfGain =
    number (ids::hfGain, "HF Gain", -22.0f, 22.0f, 0.0f, "dB").designs (EqSection::hf, Role::gain);
/** A shelf/bell choice redesigns every section. */
inline constexpr auto lfBell = toggle (ids::lfShelfBell, "LF Bell", false)
                                   .inSection (EqSection::lf, Role::qOrBell)
                                   .routes (ChangeWork::eqShape, Pending::allBands);
// As with lfBell, inSection sets the section and role while routes marks every band pending;
// designs would mark only its own section and route it as eqBand.
inline constexpr auto hfBell = toggle (ids::hfShelfBell, "HF Bell", false)
                                   .inSection (EqSection::hf, Role::qOrBell)
                                   .routes (ChangeWork::eqShape, Pending::allBands);
} // namespace EqParameterRows

/** Every automatable parameter, in the order the host sees them: hosts store sessions by these positions and
    IDs, so rows are only ever added at the end. The layout, the chain's reads, the routing's listeners and
    the counts all come from here. */
inline constexpr std::array parameterTable {
    toggle (ParameterIds::bypass, "Bypass", false).readBy (&ChainParameterReads::bypass),
    toggle (ParameterIds::polarity, "Polarity", false).readBy (&ChainParameterReads::polarity),
    choice (ParameterIds::mode, "Mode", { "Standard", "Hybrid" }, 0)
        .readBy (&ChainParameterReads::mode)
        .routes (ChangeWork::reconfigure),
    toggle (ParameterIds::presetAB, "Preset A/B", false).routes (ChangeWork::presetAB, Pending::presetAB),
    choice (ParameterIds::input, "Input", { "Mic", "Line" }, 0)
        .readBy (&ChainParameterReads::input)
        .routes (ChangeWork::reconfigure),
    toggle (ParameterIds::micImpedance, "Impedance Hi", false)
        .readBy (&ChainParameterReads::micImpedance)
        .routes (ChangeWork::reconfigure),
    choice (ParameterIds::eqVersion, "EQ Version", { "Pink", "Brown", "Orange", "Black" }, 0)
        .routes (ChangeWork::eqVersion, Pending::eqVersion | Pending::allBands),
    number (ParameterIds::driveMic, "Drive (Mic)", 0.0f, 100.0f, 0.0f, "%", ValueTextForm::off)
        .readBy (&ChainParameterReads::driveMic),
    number (ParameterIds::driveLine, "Drive (Line)", 0.0f, 100.0f, 0.0f, "%", ValueTextForm::off)
        .readBy (&ChainParameterReads::driveLine),
    number (ParameterIds::lecfFreq, "LECF", 0.0f, 10.0f, 0.0f, "").readBy (&ChainParameterReads::lecfFreq),
    choice (ParameterIds::clipper, "Clipper Mode", { "OFF", "Practical", "Accurate" }, 1)
        .readBy (&ChainParameterReads::clipper)
        .routes (ChangeWork::reconfigure),
    number (ParameterIds::clipperDrive, "Clipper Drive", -36.0f, 36.0f, 0.0f, "dB")
        .readBy (&ChainParameterReads::clipperDrive)
        .routes (ChangeWork::clipperDrive),
    choice (ParameterIds::oversample, "Oversample", { "x1", "x2", "x4" }, 0)
        .readBy (&ChainParameterReads::oversample)
        .routes (ChangeWork::oversampling, Pending::latency),
    toggle (ParameterIds::eqOn, "EQ In", true)
        .readBy (&ChainParameterReads::eqOn)
        .routes (ChangeWork::firstSetEqIn, Pending::channelEnables),
    toggle (ParameterIds::stereoLink, "Stereo Link", true)
        .readBy (&ChainParameterReads::stereoLink)
        .routes (ChangeWork::stereoLink, Pending::allBands | Pending::channelEnables),
    EqParameterRows::hpf,
    EqParameterRows::lpf,
    EqParameterRows::lfFreq,
    EqParameterRows::lfGain,
    EqParameterRows::lmfFreq,
    EqParameterRows::lmfQ,
    EqParameterRows::lmfGain,
    toggle (ParameterIds::lmfDiv3, "LMF Range Ext", false),
    EqParameterRows::hmfFreq,
    EqParameterRows::hmfQ,
    EqParameterRows::hmfGain,
    toggle (ParameterIds::hmfX3, "HMF Range Ext", false),
    EqParameterRows::hfFreq,
    EqParameterRows::hfGain,
    EqParameterRows::lfBell,
    EqParameterRows::hfBell,
    number (ParameterIds::analogExpansion, "Analog Expansion", 0.0f, 100.0f, 0.0f, "%", ValueTextForm::off)
        .readBy (&ChainParameterReads::analogExpansion)
        .routes (ChangeWork::analogExpansion, Pending::analogExpansion | Pending::allBands),
    toggle (ParameterIds::eqOnB, "EQ In (R)", true)
        .readBy (&ChainParameterReads::eqOnB)
        .routes (ChangeWork::secondSetEqIn, Pending::channelEnables),
    EqParameterRows::hpf.inSecondSet (ParameterIds::hpfStepB),
    EqParameterRows::lpf.inSecondSet (ParameterIds::lpfStepB),
    EqParameterRows::lfFreq.inSecondSet (ParameterIds::lfStepB),
    EqParameterRows::lfGain.inSecondSet (ParameterIds::lfGainB),
    EqParameterRows::lmfFreq.inSecondSet (ParameterIds::lmfFreqB),
    EqParameterRows::lmfQ.inSecondSet (ParameterIds::lmfQB),
    EqParameterRows::lmfGain.inSecondSet (ParameterIds::lmfGainB),
    EqParameterRows::hmfFreq.inSecondSet (ParameterIds::hmfFreqB),
    EqParameterRows::hmfQ.inSecondSet (ParameterIds::hmfQB),
    EqParameterRows::hmfGain.inSecondSet (ParameterIds::hmfGainB),
    EqParameterRows::hfFreq.inSecondSet (ParameterIds::hfStepB),
    EqParameterRows::hfGain.inSecondSet (ParameterIds::hfGainB),
    EqParameterRows::lfBell.inSecondSet (ParameterIds::lfShelfBellB),
    EqParameterRows::hfBell.inSecondSet (ParameterIds::hfShelfBellB),
    number (ParameterIds::inputTrim, "Input Trim", -36.0f, 36.0f, 0.0f, "dB")
        .meta()
        .readBy (&ChainParameterReads::inputTrim)
        .routes (ChangeWork::inputTrim, Pending::unityToClip),
    number (ParameterIds::outputTrim, "Output Trim", -36.0f, 36.0f, 0.0f, "dB")
        .readBy (&ChainParameterReads::outputTrim)
        .routes (ChangeWork::outputTrim),
    toggle (ParameterIds::unityGain, "Unity Gain", false)
        .readBy (&ChainParameterReads::unityGain)
        .routes (ChangeWork::unityGain),
    toggle (ParameterIds::unityToClip, "Unity To Clip", false)
        .meta()
        .readBy (&ChainParameterReads::unityToClip)
        .routes (ChangeWork::unityToClip, Pending::unityToClip),
    toggle (ParameterIds::refCal, "Ref Cal", false).readBy (&ChainParameterReads::refCal).routes (ChangeWork::refCal),
    toggle (ParameterIds::msStereoMode, "M/S Stereo Mode", true)
        .readBy (&ChainParameterReads::msStereoMode)
        .routes (ChangeWork::reconfigure),
    toggle (ParameterIds::digitalF, "Digital F", false)
        .routes (ChangeWork::digitalF, Pending::digitalF | Pending::bandsFollowingDigitalF),
    toggle (ParameterIds::digitalQ, "Digital Q", false)
        .routes (ChangeWork::digitalQ, Pending::digitalQ | Pending::bandsFollowingDigitalQAndG),
    toggle (ParameterIds::digitalG, "Digital G", false)
        .routes (ChangeWork::digitalG, Pending::digitalG | Pending::bandsFollowingDigitalQAndG),
    number (ParameterIds::impMorph, "Impedance Morph", 0.0f, 100.0f, 0.0f, "%").readBy (&ChainParameterReads::impMorph),
};

// Sized by the table, so adding a row changes every count and array built from it.
inline constexpr int numParameters = (int) parameterTable.size();

namespace ParameterTableDetail
{
// Walks both strings while they match and calls them equal only when both end at the same place,
// so "lfGain" against "lfGainB" stops at the end of the first and compares 0 with 'B', giving
// false.
constexpr bool sameText (const char* a, const char* b) noexcept
{
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

/** The rest of text after start, or nullptr when text does not begin with start. */
constexpr const char* afterStart (const char* text, const char* start) noexcept
{
    // Advances while start matches text; "hpfStepB" after "hpfStep" leaves "B", while "lpfStepB"
    // after "hpfStep" fails at the first character and gives nullptr.
    while (*start != 0 && *start == *text)
    {
        ++start;
        ++text;
    }
    return *start == 0 ? text : nullptr;
}

// Counts rows whose work is not none; because it is constexpr, it can size the array in
// collectRoutedIds.
constexpr int countRouted() noexcept
{
    int count = 0;
    for (const auto& row : parameterTable)
        count += row.work != ChangeWork::none ? 1 : 0;
    return count;
}

constexpr auto collectRoutedIds() noexcept
{
    // Sized by countRouted over the same test, so next ends exactly at the array's length and
    // every slot is filled.
    std::array<const char*, (size_t) countRouted()> ids {};
    size_t next = 0;
    for (const auto& row : parameterTable)
        if (row.work != ChangeWork::none)
            ids[next++] = row.id;
    return ids;
}
} // namespace ParameterTableDetail

/** The position of a parameter in the table (and the host's list), or -1. */
constexpr int parameterIndex (const char* id) noexcept
{
    // Linear search that returns the first match, so a row repeating an earlier ID can never be
    // found; idsAreUnique relies on this.
    for (int i = 0; i < numParameters; ++i)
        if (ParameterTableDetail::sameText (parameterTable[(size_t) i].id, id))
            return i;
    return -1;
}

/** The parameters whose changes set off work (the routing listens to these), in table order. */
inline constexpr auto routedParameterIds = ParameterTableDetail::collectRoutedIds();

/** The ID of an equaliser parameter by section, set (0 first, 1 second) and role; nullptr when there is none. */
constexpr const char* eqParameterId (int section, int set, EqRole role) noexcept
{
    // Returns the first matching row. Rows outside the equaliser keep section -1, role none and
    // set 0, so a query with those values finds bypass, the first such row, rather than nullptr.
    for (const auto& row : parameterTable)
        if (row.eqSection == section && row.set == set && row.eqRole == role)
            return row.id;
    return nullptr;
}

namespace ParameterTableDetail
{
/** Every second-set row carries its first-set row's ID with the second set's suffix, as the editor builds it. */
constexpr bool secondSetIdsFollowTheFirst() noexcept
{
    for (const auto& row : parameterTable)
    {
        if (row.set != 1)
            continue;

        // Finds the first-set row with the same section and role, then requires this row's ID to
        // be that ID followed by exactly the suffix; lfStepB finds lfStep and leaves "B". A
        // missing first-set row fails the check too.
        const char* first = eqParameterId (row.eqSection, 0, row.eqRole);
        const char* suffix = first != nullptr ? afterStart (row.id, first) : nullptr;
        if (suffix == nullptr || ! sameText (suffix, ParameterIds::secondSetSuffix))
            return false;
    }
    return true;
}

constexpr bool idsAreUnique() noexcept
{
    // Each row's ID must find its own index; if row 40 repeated row 3's ID, parameterIndex would
    // return 3 for it and the check would fail.
    for (int i = 0; i < numParameters; ++i)
        if (parameterIndex (parameterTable[(size_t) i].id) != i)
            return false;
    return true;
}
} // namespace ParameterTableDetail

// Fails the build, not a run, when a row reuses an ID.
static_assert (ParameterTableDetail::idsAreUnique(), "each ID names one parameter");
static_assert (ParameterTableDetail::secondSetIdsFollowTheFirst(), "second-set IDs are the first set's plus \"B\"");

/** The parameters presets and A/B switches leave as they are. Kept values a partial preset lacks join the
    parameter tree (and so the saved state) in this order. */
inline constexpr const char* presetKeptIds[] = { ParameterIds::oversample, ParameterIds::micImpedance,
                                                 ParameterIds::impMorph, ParameterIds::presetAB, ParameterIds::bypass };
/** The parameters the User Default leaves as they are, in the same sense. */
inline constexpr const char* userDefaultKeptIds[] = { ParameterIds::presetAB, ParameterIds::bypass };
/** The parameters Factory Default leaves as they are. */
inline constexpr const char* factoryResetKeptIds[] = { ParameterIds::mode,     ParameterIds::oversample,
                                                       ParameterIds::input,    ParameterIds::micImpedance,
                                                       ParameterIds::impMorph, ParameterIds::presetAB,
                                                       ParameterIds::bypass };
/** The parameters prepare replays through the routing, in this order: each does its row's work at once, so the
    new chain starts with every section designed and its structure chosen. */
inline constexpr const char* preparedReplayIds[] = {
    ParameterIds::analogExpansion, ParameterIds::hpfStep,  ParameterIds::lpfStep,
    ParameterIds::lfStep,          ParameterIds::lmfFreq,  ParameterIds::hmfFreq,
    ParameterIds::hfStep,          ParameterIds::clipper,  ParameterIds::clipperDrive,
    ParameterIds::oversample,      ParameterIds::eqOn,     ParameterIds::eqOnB,
    ParameterIds::digitalF,        ParameterIds::digitalQ, ParameterIds::digitalG,
    ParameterIds::eqVersion,       ParameterIds::mode,
};

namespace ParameterTableDetail
{
template <std::size_t count>
constexpr bool allInTable (const char* const (&ids)[count]) noexcept
{
    // Any ID missing from the table fails the check, so a typo in a kept or replay list stops the
    // build.
    for (auto* id : ids)
        if (parameterIndex (id) < 0)
            return false;
    return true;
}
} // namespace ParameterTableDetail

static_assert (ParameterTableDetail::allInTable (presetKeptIds) && ParameterTableDetail::allInTable (userDefaultKeptIds)
                   && ParameterTableDetail::allInTable (factoryResetKeptIds)
                   && ParameterTableDetail::allInTable (preparedReplayIds),
               "the lists name parameters of the table");

/** The row of a parameter ID, or nullptr. Allocation-free: any thread. */
inline const ParameterRow* findParameterRow (const juce::String& id) noexcept
{
    // Compares the juce::String against each row's C string in table order and returns an address
    // inside the static table, so the pointer stays valid for the program's lifetime.
    for (const auto& row : parameterTable)
        if (id == row.id)
            return &row;
    return nullptr;
}
} // namespace klv2850
