#pragma once

#include "core/parameters/MuteFlags.h"
#include "dsp/chain/ChainParameterReads.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace klv2850
{
/** The raw (unnormalised) values and mute switches the audio path reads itself, looked up once by ID.
    Every parameter and flag outlives what reads them through the result. */
ChainParameterReads lookUpChainParameterReads (juce::AudioProcessorValueTreeState& tree, const MuteFlags& muteFlags,
                                               const std::atomic<bool>& impMorphVariable);
} // namespace klv2850
