#pragma once

#include <juce_core/juce_core.h>

namespace klv2850
{
/** Reads a whole file, but only a regular file (a link to one counts) of at most maxBytes, and never
    waits: a FIFO, device, socket or folder at the path is not opened for reading at all, and what is
    opened is opened without blocking and checked again once open, so nothing swapped in between is read
    either. False, with the contents cleared, for anything else or when reading fails. Any thread but the
    audio thread. */
bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents);

/** True when anything at all is at the path, also a link that leads nowhere. */
bool anythingExistsAt (const juce::File& file);
} // namespace klv2850
