#include "ui/images/WholeInflate.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>
#include <vector>

using klv2850::inflateWhole;
using klv2850::inflateWholeJoinBytes;

namespace
{
using Pieces = std::vector<std::pair<const unsigned char*, size_t>>;

juce::MemoryBlock zlibCompress (const std::vector<unsigned char>& raw)
{
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zlib (out, 6); // zlib wrapper, 32 KiB window
        zlib.write (raw.data(), raw.size());
    }
    return out.getMemoryBlock();
}

/** The block cut into pieces of at most pieceBytes, where they lie. */
Pieces piecesOf (const juce::MemoryBlock& block, size_t pieceBytes)
{
    Pieces pieces;
    const auto* data = static_cast<const unsigned char*> (block.getData());

    for (size_t offset = 0; offset < block.getSize(); offset += pieceBytes)
        pieces.emplace_back (data + offset, juce::jmin (pieceBytes, block.getSize() - offset));

    return pieces;
}
} // namespace

// The whole-buffer inflater takes only a stream that holds exactly the bytes asked for, intact; whatever it
// refuses is left to the streaming reader.
TEST (WholeInflate, InflatesExactlyTheStatedBytesOfAnIntactStream)
{
    if (! klv2850::canInflateWhole())
        GTEST_SKIP() << "built without the whole-buffer inflater";

    std::vector<unsigned char> raw (70000);
    juce::Random random (5);

    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = (unsigned char) (i % 300 < 200 ? i / 7 : random.nextInt (256));

    const auto compressed = zlibCompress (raw);
    auto damaged = compressed;
    static_cast<unsigned char*> (damaged.getData())[damaged.getSize() / 2] ^= 0x5a;

    struct Case
    {
        const char* what;
        const juce::MemoryBlock& data;
        size_t pieceBytes, destBytes;
        bool inflates;
    };

    const Case cases[] = {
        { "one piece, the exact size", compressed, compressed.getSize(), raw.size(), true },
        { "many pieces, the exact size", compressed, 997, raw.size(), true },
        { "a byte less room than the stream holds", compressed, 4096, raw.size() - 1, false },
        { "a byte more than the stream holds", compressed, 4096, raw.size() + 1, false },
        { "a damaged stream", damaged, 4096, raw.size(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto pieces = piecesOf (c.data, c.pieceBytes);
        std::vector<unsigned char> join (inflateWholeJoinBytes (pieces));
        EXPECT_EQ (join.size(), pieces.size() > 1 ? c.data.getSize() : 0);

        std::vector<unsigned char> dest (c.destBytes);
        const auto inflated = inflateWhole (pieces, dest.data(), dest.size(), join.empty() ? nullptr : join.data());
        EXPECT_EQ (inflated, c.inflates);

        if (inflated)
            EXPECT_EQ (dest, raw);
    }

    EXPECT_FALSE (inflateWhole ({}, nullptr, 0, nullptr));
}

// Buffers alive at the same time never share memory, whichever of them holds the shared block.
TEST (InflateBuffer, BuffersAliveTogetherHoldTheirOwnBytes)
{
    const auto fill = [] (const klv2850::InflateBuffer& buffer, size_t bytes, unsigned char value)
    { std::fill (buffer.get(), buffer.get() + bytes, value); };
    const auto holds = [] (const klv2850::InflateBuffer& buffer, size_t bytes, unsigned char value)
    { return std::all_of (buffer.get(), buffer.get() + bytes, [value] (unsigned char b) { return b == value; }); };

    constexpr size_t small = 5000, large = 3 * 1024 * 1024;
    auto first = std::make_unique<klv2850::InflateBuffer> (small);
    klv2850::InflateBuffer second (large);
    ASSERT_TRUE (first->get() != nullptr && second.get() != nullptr);
    fill (*first, small, 1);
    fill (second, large, 2);
    EXPECT_TRUE (holds (*first, small, 1));

    // Taken again after the first is gone (a larger one grows the shared block).
    first.reset();
    klv2850::InflateBuffer third (2 * large);
    ASSERT_NE (third.get(), nullptr);
    fill (third, 2 * large, 3);
    EXPECT_TRUE (holds (second, large, 2));
}

// Where the fast checksum exists it is the CRC-32 of PNG chunks: the standard check value, and the chunk
// checksum of an empty image end chunk.
TEST (WholeInflate, FastChecksumIsTheChunkChecksum)
{
    unsigned int crc = 0;

    if (! klv2850::fastChecksum (nullptr, 0, crc))
        GTEST_SKIP() << "built without the whole-buffer library";

    const unsigned char digits[] = { '1', '2', '3', '4', '5', '6', '7', '8', '9' };
    const unsigned char imageEnd[] = { 'I', 'E', 'N', 'D' };
    ASSERT_TRUE (klv2850::fastChecksum (digits, sizeof (digits), crc));
    EXPECT_EQ (crc, 0xcbf43926u);
    ASSERT_TRUE (klv2850::fastChecksum (imageEnd, sizeof (imageEnd), crc));
    EXPECT_EQ (crc, 0xae426082u);
}
