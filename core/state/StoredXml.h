#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace klv2850
{
/** The deepest element nesting a stored state or preset may have. The chunk needs four levels (root,
    slot holder, slot tree, parameter); the margin keeps room without letting hostile files near the
    parser's recursion limit. */
inline constexpr int kMaxStoredXmlDepth = 8;

/** The XML of a stored parameter tree: a plain document within kMaxStoredXmlDepth whose root is
    "Parameters" and holds at least one "PARAM" child; null for anything else, including text cut
    short inside the root's start tag (which the framework's parser would read as an empty tree). */
std::unique_ptr<juce::XmlElement> parameterXmlFromText (const juce::String& text);

/** The XML inside a state chunk in the framework's binary XML wrapper, as parameterXmlFromText; null
    also when the text does not end exactly where the wrapper's length field puts it (with its terminating
    NUL, or with the chunk), within sizeInBytes: a cut chunk, or a length or size that claims more than is
    there. Reads no further than the first NUL or, for a state handed over by the framework's VST3 wrapper
    with a forged size, the end of the data the host gave. */
std::unique_ptr<juce::XmlElement> parameterXmlFromChunk (const void* data, int sizeInBytes);
} // namespace klv2850
