#pragma once

#include "core/parameters/MuteFlags.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace klv2850
{
/** The draggable nodes of the curve view, always visited in the order hpf .. lpf. */
enum class EqNodeType
{
    none = 0,
    hpf = 1,
    lf = 2,
    lmf = 3,
    hmf = 4,
    hf = 5,
    lpf = 6
};

inline constexpr EqNodeType allEqNodes[] = { EqNodeType::hpf, EqNodeType::lf, EqNodeType::lmf,
                                             EqNodeType::hmf, EqNodeType::hf, EqNodeType::lpf };

/** A node's parameters in their channel-0 form; null where the node has none (the filters have no gain, only
    the mid bands have a Q). */
struct EqNodeParameterIds
{
    const char* frequency = nullptr;
    const char* gain = nullptr;
    const char* q = nullptr;
};

/** The channel-0 parameter IDs of a node (all null for none). Any thread. */
EqNodeParameterIds getNodeParameterIds (EqNodeType node) noexcept;

/** Whether a node is one of the four bands (it has a gain). */
bool isBandNode (EqNodeType node) noexcept;

/** The ID a control edits: the twelve frequency, gain and Q IDs of the bands and filters get the suffix "B" when
    the channels are unlinked and channel 1 is edited; every other ID is returned unchanged. Any thread. */
juce::String getEditedParameterId (const juce::String& id, int editChannel, bool linked);

/** A node's mute switch for the edited channel (channel 0's while linked or editing channel 0), or null for none.
    Any thread. */
std::atomic<bool>* getNodeMuteFlag (MuteFlags& flags, EqNodeType node, int editChannel, bool linked) noexcept;

/** Flips a mute switch by atomic exchange; returns the new state. Any thread. */
bool toggleMuteFlag (std::atomic<bool>& flag) noexcept;

/** The voicing index of an "eqVersion" value: rounded half away from zero (0 Pink, 1 Brown, 2 Orange, 3 Black). */
int getVoicingIndex (float eqVersionValue) noexcept;

/** A node's colour in a voicing (white for none). */
juce::Colour getNodeColour (EqNodeType node, int voicing) noexcept;

/** The voicing's accent: the edit label, the post-EQ spectrum. */
juce::Colour getVoicingAccentColour (int voicing) noexcept;

/** The frequency in Hz a drag or a typed value writes to a node in a voicing, with the LMF and HMF range
    extensions ("lmfDiv3", "hmfX3") on or off: the filters within their own spans, the bands within their
    BandRanges (a wide-range voicing leaves LF and HF free and lets the extensions count); the parameter's own
    range bounds it further. */
float limitNodeFrequency (EqNodeType node, float hz, int voicing, bool lmfRangeExtended,
                          bool hmfRangeExtended) noexcept;
} // namespace klv2850
