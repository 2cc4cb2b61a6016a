#pragma once

#include "ui/images/LargePages.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace klv2850
{
/** Room for a picture's inflated rows. The pictures an editor reads while it opens are read one after another:
    they share one process-wide block, made resident as far as needed and handed back to the system once it has lain
    unused for a moment (a timer looks), so each picture does not fault in fresh memory of its own. While the shared block is
    taken, or where no message loop exists, the room is a block of its own. Any thread. */
class InflateBuffer
{
public:
    explicit InflateBuffer (size_t bytes);
    ~InflateBuffer();

    /** The room, or null when no memory could be had. */
    unsigned char* get() const noexcept { return data; }

private:
    ResidentPages own;
    unsigned char* data = nullptr;
    bool shared = false;

    InflateBuffer (const InflateBuffer&) = delete;
    InflateBuffer& operator= (const InflateBuffer&) = delete;
};

/** Whether inflateWhole can do anything in this build (it needs the whole-buffer inflater library; builds without
    it read compressed data through the framework's streaming decompressor instead). Any thread. */
bool canInflateWhole() noexcept;

/** The CRC-32 (reflected polynomial 0xedb88320, as PNG chunks use) of size bytes into crc, where the build has the
    whole-buffer library's fast one; false where it has none, and the caller computes it itself. Any thread. */
bool fastChecksum (const unsigned char* data, size_t size, unsigned int& crc) noexcept;

/** Room inflateWhole needs beside the inflated bytes: the pieces joined, when there is more than one. */
size_t inflateWholeJoinBytes (const std::vector<std::pair<const unsigned char*, size_t>>& pieces) noexcept;

/** Inflates a zlib stream given as consecutive pieces (a PNG's image data chunks, where they lie) into exactly
    destBytes at dest, checking the stream's own checksum; joinRoom holds inflateWholeJoinBytes bytes (it may be
    null when that is 0). False, with dest's contents unspecified, when the build cannot, the data is damaged, or
    the stream does not hold exactly destBytes: the caller then reads it the streaming way, which treats each of
    those cases as it always has. Any thread. */
bool inflateWhole (const std::vector<std::pair<const unsigned char*, size_t>>& pieces, unsigned char* dest,
                   size_t destBytes, unsigned char* joinRoom);
} // namespace klv2850
