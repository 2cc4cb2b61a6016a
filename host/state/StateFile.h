#pragma once

#include <juce_core/juce_core.h>

namespace vantrelhost
{
/** Reads a state file as state-save writes it (the framework's binary XML wrapper around the VST3
    component and controller states, each a base64 block with its byte count in front) and refuses one
    whose length fields are absurd before any of it reaches the framework: a file larger than any
    state, a wrapper length that is not positive or claims more bytes than follow, XML that is not a
    handful of plain tags, or a block whose byte count is negative, not a number, or not what its
    characters carry. A file without the wrapper is passed on as it is (the framework ignores it).
    Returns false with error set when refused. */
bool readStateFile (const juce::File& file, juce::MemoryBlock& state, juce::String& error);
} // namespace vantrelhost
