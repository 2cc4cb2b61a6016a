#include "core/state/StoredXml.h"

#include "core/state/XmlShapeCheck.h"

#include <algorithm>
#include <cstring>

namespace klv2850
{
namespace
{
/** The first four bytes of the framework's binary XML wrapper; a 32-bit text length follows, then the
    text and its terminating NUL. */
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderBytes = 8;

/** The mark the framework's VST3 wrapper puts at the very end of the component state, after the 64-bit
    size of its private data. The wrapper works out the chunk's size from that size without checking it,
    so a forged one hands this processor a size larger than the data; the mark is then still the last
    thing really there. */
constexpr char vst3StateMark[] = "JUCEPrivateData";
constexpr juce::uint64 vst3StateMarkBytes = sizeof (vst3StateMark) - 1;

/** True when the wrapper's mark starts at `at` and the private-data size before it is the one from which
    the wrapper worked out sizeInBytes: the data the host gave ends with this mark. Compares byte by byte
    and stops at the first difference, so it never reads past a mark that ends the data. `at` is at least
    8, so the size's bytes are within the data. */
bool isVst3StateEndAt (const char* data, juce::uint64 at, int sizeInBytes)
{
    for (juce::uint64 i = 0; i < vst3StateMarkBytes; ++i)
        if (data[at + i] != vst3StateMark[i])
            return false;

    juce::uint64 privateDataSize;
    std::memcpy (&privateDataSize, data + at - sizeof (privateDataSize), sizeof (privateDataSize));
    privateDataSize = juce::ByteOrder::swapIfBigEndian (privateDataSize);

    // As the wrapper does it: the whole size, less the private data, the mark and two 64-bit fields.
    const juce::uint64 dataEnd = at + vst3StateMarkBytes;
    const auto handed = dataEnd - privateDataSize - vst3StateMarkBytes - 2 * sizeof (juce::uint64);
    return (int) (juce::uint32) handed == sizeInBytes;
}

/** The stored text's length: the claimed length when the text ends exactly there, with its terminating NUL
    or with the chunk; -1 otherwise. Reads from the header on and no further than the first NUL, the end of
    the claimed length, or the wrapper's mark that ends the data. */
juce::int64 storedTextBytes (const char* data, juce::int64 claimedLength, int sizeInBytes)
{
    const auto end = binaryXmlHeaderBytes + claimedLength;
    const auto lastRead = std::min (end, (juce::int64) sizeInBytes - 1);

    for (juce::int64 at = binaryXmlHeaderBytes; at <= lastRead; ++at)
    {
        if (data[at] == 0)
            return at == end ? claimedLength : -1;

        if (data[at] == vst3StateMark[0] && at + (juce::int64) vst3StateMarkBytes <= (juce::int64) sizeInBytes
            && isVst3StateEndAt (data, (juce::uint64) at, sizeInBytes))
            return -1;
    }

    // Without its NUL the text must end with the chunk.
    return end == sizeInBytes ? claimedLength : -1;
}
} // namespace

std::unique_ptr<juce::XmlElement> parameterXmlFromText (const juce::String& text)
{
    if (! isPlainXmlWithinDepth (text, kMaxStoredXmlDepth))
        return nullptr;

    auto xml = juce::parseXML (text);
    if (xml == nullptr || ! xml->hasTagName ("Parameters") || xml->getChildByName ("PARAM") == nullptr)
        return nullptr;

    return xml;
}

std::unique_ptr<juce::XmlElement> parameterXmlFromChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderBytes
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return nullptr;

    const auto length =
        (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    // The text within the size given, ending exactly where the length field says: a size or length field
    // that claims more than is there never makes this read past the data.
    const auto* bytes = static_cast<const char*> (data);
    if (length <= 0 || length > (juce::int64) sizeInBytes - binaryXmlHeaderBytes
        || storedTextBytes (bytes, length, sizeInBytes) != length)
        return nullptr;

    return parameterXmlFromText (juce::String::fromUTF8 (bytes + binaryXmlHeaderBytes, (int) length));
}
} // namespace klv2850
