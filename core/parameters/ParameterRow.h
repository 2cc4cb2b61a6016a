#pragma once

#include "core/parameters/FrequencyRange.h"
#include "core/parameters/ParameterText.h"
#include "core/parameters/PendingUpdateBits.h"
#include "dsp/chain/ChainParameterReads.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace klv2850
{
/** A short list of constants with room for `capacity` entries, written in place in a constant row. */
template <typename Item, std::size_t capacity>
struct ShortList
{
    constexpr ShortList() = default;
    constexpr ShortList (std::initializer_list<Item> list)
    {
        for (const auto& item : list)
        {
            if (count == capacity)
                throw "more entries than the list has room for";
            items[count++] = item;
        }
    }

    constexpr const Item* begin() const noexcept { return items.data(); }
    constexpr const Item* end() const noexcept { return items.data() + count; }

    std::array<Item, capacity> items {};
    std::size_t count = 0;
};

/** How the host sees a parameter. */
enum class ParameterKind
{
    toggle,   ///< on/off
    choice,   ///< one of a list of texts
    number,   ///< a linear range in steps of 0.01
    frequency ///< a corner-list range (see makeFrequencyRange)
};

/** The work a change of a parameter sets off; the routing carries each out (see parameterChanged). */
enum class ChangeWork
{
    none,            ///< read where it is used; a change needs nothing more
    eqBand,          ///< redesigns its equaliser section
    eqShape,         ///< a shelf/bell choice: redesigns every section
    firstSetEqIn,    ///< equaliser in or out for the first set's channel (both while linked)
    secondSetEqIn,   ///< equaliser in or out for channel 1 while unlinked
    stereoLink,      ///< every section and both channels' switches follow the first set or their own
    digitalF,        ///< digital frequency option, then its sections
    digitalQ,        ///< digital Q option, then its sections
    digitalG,        ///< digital gain option, then its sections
    eqVersion,       ///< the voicing, then every section; the chain reconfigures
    analogExpansion, ///< the spread amount, then every section
    reconfigure,     ///< the chain reconfigures at the silent point of a fade
    oversampling,    ///< reconfigures and reports the new latency
    clipperDrive,    ///< the clipper's drive gain
    refCal,          ///< the input gain
    inputTrim,       ///< the input gain, the unity gain, and the clipper drive while it follows the trim
    outputTrim,      ///< the output gain
    unityGain,       ///< the unity gain
    unityToClip,     ///< the unity gain and the clipper drive that follows the trim
    presetAB         ///< switches the A/B slots
};

/** The role of an equaliser parameter in its section's design. */
enum class EqRole
{
    none,
    frequency,
    gain,
    qOrBell ///< Q for the mid bands, the bell switch for LF and HF
};

/** Where the chain reads a parameter's raw value. */
using ChainRead = std::atomic<float>* ChainParameterReads::*;

/** One parameter: what the host sees of it and what the plug-in does with it. Written with the makers
    below and the modifiers, e.g. `toggle (ids::eqOn, "EQ In", true).readBy (&ChainParameterReads::eqOn)`. */
struct ParameterRow
{
    // What the host sees
    const char* id = nullptr;
    const char* name = nullptr;
    ParameterKind kind = ParameterKind::toggle;
    float start = 0.0f, end = 1.0f, defaultValue = 0.0f;
    const char* unit = "";
    ValueTextForm textForm = ValueTextForm::plain;
    ShortList<const char*, 4> choices;
    ShortList<double, 8> corners;
    FrequencyOff off = FrequencyOff::none;
    double offValue = 0.0;
    bool isMeta = false;
    int versionHint = 1;
    int set = 0; ///< 1: the second equaliser set, whose names end in " (R)"

    // What the plug-in does with it
    ChainRead chainRead = nullptr;
    ChangeWork work = ChangeWork::none;
    int deferredWork = 0; ///< the Pending bits a change off the message thread leaves for it
    int eqSection = -1;   ///< EqSection of an equaliser parameter
    EqRole eqRole = EqRole::none;

    constexpr ParameterRow meta() const
    {
        auto row = *this;
        row.isMeta = true;
        return row;
    }

    constexpr ParameterRow shownAs (ValueTextForm form) const
    {
        auto row = *this;
        row.textForm = form;
        return row;
    }

    /** A frequency whose end position means off; typing "off" gives the value there. */
    constexpr ParameterRow offAt (FrequencyOff where, double value) const
    {
        auto row = *this;
        row.off = where;
        row.offValue = value;
        return row;
    }

    constexpr ParameterRow readBy (ChainRead read) const
    {
        auto row = *this;
        row.chainRead = read;
        return row;
    }

    constexpr ParameterRow routes (ChangeWork changeWork, int pendingBits = 0) const
    {
        auto row = *this;
        row.work = changeWork;
        row.deferredWork = pendingBits;
        return row;
    }

    /** An equaliser parameter whose change redesigns its own section. */
    constexpr ParameterRow designs (int section, EqRole role) const
    {
        return inSection (section, role).routes (ChangeWork::eqBand, Pending::band (section));
    }

    constexpr ParameterRow inSection (int section, EqRole role) const
    {
        auto row = *this;
        row.eqSection = section;
        row.eqRole = role;
        return row;
    }

    /** The same parameter for the second equaliser set, under its own ID. */
    constexpr ParameterRow inSecondSet (const char* secondSetId) const
    {
        auto row = *this;
        row.id = secondSetId;
        row.set = 1;
        return row;
    }
};

constexpr ParameterRow toggle (const char* id, const char* name, bool defaultOn)
{
    ParameterRow row;
    row.id = id;
    row.name = name;
    row.kind = ParameterKind::toggle;
    row.defaultValue = defaultOn ? 1.0f : 0.0f;
    return row;
}

constexpr ParameterRow choice (const char* id, const char* name, ShortList<const char*, 4> texts, int defaultIndex)
{
    ParameterRow row;
    row.id = id;
    row.name = name;
    row.kind = ParameterKind::choice;
    row.choices = texts;
    row.end = (float) texts.count - 1.0f;
    row.defaultValue = (float) defaultIndex;
    return row;
}

constexpr ParameterRow number (const char* id, const char* name, float start, float end, float defaultValue,
                               const char* unit, ValueTextForm form = ValueTextForm::plain)
{
    ParameterRow row;
    row.id = id;
    row.name = name;
    row.kind = ParameterKind::number;
    row.start = start;
    row.end = end;
    row.defaultValue = defaultValue;
    row.unit = unit;
    row.textForm = form;
    return row;
}

constexpr ParameterRow frequency (const char* id, const char* name, float start, float end, float defaultValue,
                                  ShortList<double, 8> corners)
{
    ParameterRow row;
    row.id = id;
    row.name = name;
    row.kind = ParameterKind::frequency;
    row.start = start;
    row.end = end;
    row.defaultValue = defaultValue;
    row.unit = "Hz";
    row.corners = corners;
    return row;
}
} // namespace klv2850
