/*
 * Builds the audio path's read pointers in one pass over parameterTable. Each row with a chainRead
 * member pointer gets the tree's raw value for its ID stored in that member. The mute flags and
 * impMorphVariable are then pointed to directly.
 */
#include "core/parameters/RawParameters.h"

#include "core/parameters/ParameterTable.h"

namespace klv2850
{
ChainParameterReads lookUpChainParameterReads (juce::AudioProcessorValueTreeState& tree, const MuteFlags& muteFlags,
                                               const std::atomic<bool>& impMorphVariable)
{
    ChainParameterReads reads;

    for (const auto& row : parameterTable)
    {
        if (row.chainRead == nullptr)
            continue;

        auto* value = tree.getRawParameterValue (row.id);
        jassert (value != nullptr);
        // The row's member pointer selects which ChainParameterReads field receives this
        // parameter.
        reads.*(row.chainRead) = value;
    }

    reads.driveMuted = &muteFlags.driveMuted;
    reads.analogExpansionMuted = &muteFlags.analogExpansionMuted;
    reads.lecfMuted = &muteFlags.lecfMuted;
    reads.impMorphVariable = &impMorphVariable;
    return reads;
}
} // namespace klv2850
