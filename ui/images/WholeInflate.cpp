#include "ui/images/WholeInflate.h"

#include <juce_events/juce_events.h>

#if VANTREL_HAS_LIBDEFLATE
#include <libdeflate.h>

#include <cstring>
#include <memory>
#endif

namespace klv2850
{
namespace
{
/** The message thread's shared block and whether a buffer holds it or its release is already posted. */
struct SharedInflateBlock
{
    ResidentPages pages;
    bool taken = false, releasePosted = false;
};

SharedInflateBlock& sharedInflateBlock()
{
    static SharedInflateBlock block;
    return block;
}

bool onMessageThread()
{
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages != nullptr && messages->isThisTheMessageThread();
}
} // namespace

InflateBuffer::InflateBuffer (size_t bytes)
{
    if (onMessageThread() && ! sharedInflateBlock().taken)
    {
        auto& block = sharedInflateBlock();

        if (block.pages.size() < bytes)
        {
            block.pages = {};
            block.pages = ResidentPages (bytes);
        }

        if (block.pages.get() != nullptr)
        {
            block.taken = shared = true;
            data = block.pages.get();

            // Handed back once the pictures of this paint are read.
            if (! block.releasePosted)
            {
                block.releasePosted = true;
                juce::MessageManager::callAsync (
                    []
                    {
                        auto& posted = sharedInflateBlock();
                        posted.releasePosted = false;

                        if (! posted.taken)
                            posted.pages = {};
                    });
            }

            return;
        }
    }

    own = ResidentPages (bytes);
    data = own.get();
}

InflateBuffer::~InflateBuffer()
{
    if (shared)
        sharedInflateBlock().taken = false;
}

bool canInflateWhole() noexcept { return VANTREL_HAS_LIBDEFLATE != 0; }

size_t inflateWholeJoinBytes (const std::vector<std::pair<const unsigned char*, size_t>>& pieces) noexcept
{
    if (pieces.size() < 2)
        return 0;

    size_t total = 0;

    for (const auto& piece : pieces)
        total += piece.second;

    return total;
}

bool inflateWhole (const std::vector<std::pair<const unsigned char*, size_t>>& pieces, unsigned char* dest,
                   size_t destBytes, unsigned char* joinRoom)
{
#if VANTREL_HAS_LIBDEFLATE
    if (pieces.empty() || dest == nullptr)
        return false;

    // The inflater reads one contiguous block: a stream in several pieces is joined first (a copy of the
    // compressed bytes, a small fraction of what they inflate to).
    const unsigned char* source = pieces.front().first;
    size_t sourceBytes = pieces.front().second;

    if (pieces.size() > 1)
    {
        if (joinRoom == nullptr)
            return false;

        sourceBytes = 0;

        for (const auto& [data, size] : pieces)
        {
            std::memcpy (joinRoom + sourceBytes, data, size);
            sourceBytes += size;
        }

        source = joinRoom;
    }

    const std::unique_ptr<libdeflate_decompressor, decltype (&libdeflate_free_decompressor)> inflater (
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);

    // Without a place for the inflated size, anything but exactly destBytes is refused.
    return inflater != nullptr
           && libdeflate_zlib_decompress (inflater.get(), source, sourceBytes, dest, destBytes, nullptr)
                  == LIBDEFLATE_SUCCESS;
#else
    (void) pieces;
    (void) dest;
    (void) destBytes;
    (void) joinRoom;
    return false;
#endif
}
} // namespace klv2850
