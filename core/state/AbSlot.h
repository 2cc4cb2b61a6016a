#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace klv2850
{
/** The longest preset name a slot keeps, in characters; a longer one is cut there. */
inline constexpr int maxPresetNameLength = 256;

/** The name as a slot keeps it. */
inline juce::String boundedPresetName (const juce::String& name) { return name.substring (0, maxPresetNameLength); }

/** One A/B comparison slot: a snapshot of the parameter tree and the preset it came from. */
struct AbSlot
{
    juce::ValueTree snapshot; ///< parameter values only (see slotSnapshotOf); invalid until first stored
    int presetId = 1;         ///< never saved
    juce::String presetName;  ///< at most maxPresetNameLength characters
};

/** A copy of a slot's preset id and name. */
struct AbSlotPreset
{
    int id = 1;
    juce::String name;
};
} // namespace klv2850
