#include "host/state/StateFile.h"

#include <limits>

namespace vantrelhost
{
namespace
{
constexpr juce::int64 maxStateFileBytes = 16 * 1024 * 1024;
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int headerBytes = 8;
/** The saved state has six tags; a few more leave room while keeping the parser's recursion shallow. */
constexpr int maxTags = 16;

bool isPlainSmallXml (const juce::String& text)
{
    int tags = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // No declarations (a DOCTYPE's entities could expand into elements) and no entities at all:
        // the blocks are base64 text, which never needs them.
        if (*p == '&' || (*p == '<' && p[1] == '!'))
            return false;

        if (*p == '<' && ++tags > maxTags)
            return false;
    }

    return true;
}

/** A block the framework's base64 writer made: "count.characters", with exactly the characters that
    count bytes need. */
bool isConsistentBlock (const juce::String& block)
{
    if (! block.containsChar ('.'))
        return true; // the framework reads such a block as no state at all

    const auto count = block.upToFirstOccurrenceOf (".", false, false);
    const auto characters = block.fromFirstOccurrenceOf (".", false, false).length();

    if (count.isEmpty() || count.length() > 10 || ! count.containsOnly ("0123456789"))
        return false;

    const auto bytes = count.getLargeIntValue();
    return bytes <= (juce::int64) std::numeric_limits<int>::max() && characters == (bytes * 8 + 5) / 6;
}
} // namespace

bool readStateFile (const juce::File& file, juce::MemoryBlock& state, juce::String& error)
{
    if (! file.existsAsFile() || ! file.loadFileAsData (state))
    {
        error = "cannot read state file " + file.getFullPathName();
        return false;
    }

    if ((juce::int64) state.getSize() > maxStateFileBytes)
    {
        error = "state file is larger than any state: " + file.getFullPathName();
        return false;
    }

    // Anything else the framework reads as no state at all, as a plug-in must; that is for it to show.
    if (state.getSize() <= (size_t) headerBytes || juce::ByteOrder::littleEndianInt (state.getData()) != binaryXmlMagic)
        return true;

    error = "not a usable state file: " + file.getFullPathName();

    const auto length =
        (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (state.getData(), 4));

    if (length <= 0 || length > (juce::int64) state.getSize() - headerBytes)
    {
        error = "state file length field claims " + juce::String (length) + " bytes where "
                + juce::String ((juce::int64) state.getSize() - headerBytes) + " follow: " + file.getFullPathName();
        return false;
    }

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + headerBytes, (int) length);

    if (! isPlainSmallXml (text))
        return false;

    const auto xml = juce::parseXML (text);

    if (xml == nullptr)
        return false;

    for (const auto* block : xml->getChildIterator())
    {
        if (! isConsistentBlock (block->getAllSubText().trim()))
        {
            error = "state file block " + block->getTagName() + " has an absurd byte count: " + file.getFullPathName();
            return false;
        }
    }

    error.clear();
    return true;
}
} // namespace vantrelhost
