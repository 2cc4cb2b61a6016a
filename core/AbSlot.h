#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace klv2850
{
/** One A/B comparison slot: a snapshot of the parameter tree and the preset it came from. */
struct AbSlot
{
    juce::ValueTree snapshot; ///< invalid until first stored
    int presetId = 1;         ///< never saved
    juce::String presetName;
};

/** A copy of a slot's preset id and name. */
struct AbSlotPreset
{
    int id = 1;
    juce::String name;
};
} // namespace klv2850
