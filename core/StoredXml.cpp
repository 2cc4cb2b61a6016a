/*
 * Turns stored text, or a host's binary chunk, into a Parameters XML element and returns null for
 * anything else. Text is checked for depth before it is parsed.
 */
#include "core/StoredXml.h"

#include "core/XmlShapeCheck.h"

namespace klv2850
{
namespace
{
/** The first four bytes of the framework's binary XML wrapper; a 32-bit text length follows. */
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderBytes = 8;
} // namespace

std::unique_ptr<juce::XmlElement> parameterXmlFromText (const juce::String& text)
{
    if (! isPlainXmlWithinDepth (text, kMaxStoredXmlDepth))
        return nullptr;

    auto xml = juce::parseXML (text);
    // At least one PARAM child is required, so an empty Parameters element is rejected too.
    if (xml == nullptr || ! xml->hasTagName ("Parameters") || xml->getChildByName ("PARAM") == nullptr)
        return nullptr;

    return xml;
}

std::unique_ptr<juce::XmlElement> parameterXmlFromChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderBytes
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return nullptr;

    // Read as signed 32-bit, so a length with the top bit set becomes negative and is rejected
    // below. A 20-byte chunk, for example, allows at most 12 bytes of text.
    const auto length =
        (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0 || length > (juce::int64) sizeInBytes - binaryXmlHeaderBytes)
        return nullptr;

    return parameterXmlFromText (
        juce::String::fromUTF8 (static_cast<const char*> (data) + binaryXmlHeaderBytes, (int) length));
}
} // namespace klv2850
