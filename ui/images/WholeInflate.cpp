#include "ui/images/WholeInflate.h"

#ifndef VANTREL_HAS_LIBDEFLATE
#define VANTREL_HAS_LIBDEFLATE 0
#endif

#include <juce_events/juce_events.h>

#include <mutex>

#if VANTREL_HAS_LIBDEFLATE
#include <libdeflate.h>

#include <cstring>
#include <memory>
#endif

namespace klv2850
{
namespace
{
/** How long the shared block stays after it was last handed back: the pictures an editor reads while it opens
    come within a few paints of each other, so they all find it, and it is gone soon after. */
constexpr int sharedBlockIdleMs = 100;

/** Address space the shared block takes at least: the largest embedded picture's rows (a knob strip, about 10 MiB
    with its compressed data) fit in it, so it only ever grows by making more of it resident, never by being mapped
    anew (which would clear every page of it again). Only what is used becomes resident. */
constexpr size_t sharedBlockAddressSpace = 32u * 1024u * 1024u;

/** The shared block, how much of it is resident, whether a buffer holds it, and when it was last handed back. The
    lock guards these fields only; a buffer uses the block without it. */
struct SharedInflateBlock
{
    std::mutex lock;
    ResidentPages pages;
    size_t residentBytes = 0;
    bool taken = false;
    juce::uint32 lastHandedBackMs = 0;
};

SharedInflateBlock& sharedInflateBlock()
{
    static SharedInflateBlock block;
    return block;
}

/** The timer that hands the shared block back once it has lain unused for the idle time. One at most, made when
    the block is first taken and deleted with the framework's other singletons at shutdown; its instance pointer is
    guarded by the block's lock (taken before the timer's own, everywhere). Timer callbacks on the message thread. */
class SharedBlockReleaser final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    /** Starts the timer unless it runs; the block's lock is held. */
    static void scheduleLocked()
    {
        if (instance == nullptr)
            instance = new SharedBlockReleaser();

        if (! instance->isTimerRunning())
            instance->startTimer (sharedBlockIdleMs);
    }

    ~SharedBlockReleaser() override
    {
        auto& block = sharedInflateBlock();
        const std::scoped_lock hold (block.lock);
        stopTimer();
        instance = nullptr;
    }

private:
    SharedBlockReleaser() = default;

    void timerCallback() override
    {
        auto& block = sharedInflateBlock();
        ResidentPages released;
        const std::scoped_lock hold (block.lock);
        const auto idleFor = (int) (juce::Time::getMillisecondCounter() - block.lastHandedBackMs);

        // Looked at again when the idle time would be up.
        if (block.taken || idleFor < sharedBlockIdleMs)
        {
            startTimer (block.taken ? sharedBlockIdleMs : sharedBlockIdleMs - idleFor);
            return;
        }

        stopTimer();
        block.residentBytes = 0;
        released = std::move (block.pages);
    }

    static inline SharedBlockReleaser* instance = nullptr;
};
} // namespace

InflateBuffer::InflateBuffer (size_t bytes)
{
    // Without a message loop to hand the shared block back, every buffer has its own.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        auto& block = sharedInflateBlock();
        const std::scoped_lock hold (block.lock);

        if (! block.taken)
        {
            if (block.pages.capacity() < bytes)
            {
                block.pages = {};
                block.residentBytes = 0;
                block.pages =
                    ResidentPages (juce::jmax (bytes, sharedBlockAddressSpace), ResidentPages::Residency::asWritten);
            }

            if (block.pages.get() != nullptr)
            {
                if (block.residentBytes < bytes)
                {
                    makeResident (block.pages.get() + block.residentBytes, bytes - block.residentBytes);
                    block.residentBytes = bytes;
                }

                block.taken = shared = true;
                data = block.pages.get();

                SharedBlockReleaser::scheduleLocked();

                return;
            }
        }
    }

    own = ResidentPages (bytes);
    data = own.get();
}

InflateBuffer::~InflateBuffer()
{
    if (shared)
    {
        auto& block = sharedInflateBlock();
        const std::scoped_lock hold (block.lock);
        block.taken = false;
        block.lastHandedBackMs = juce::Time::getMillisecondCounter();
    }
}

bool canInflateWhole() noexcept { return VANTREL_HAS_LIBDEFLATE != 0; }

bool fastChecksum (const unsigned char* data, size_t size, unsigned int& crc) noexcept
{
#if VANTREL_HAS_LIBDEFLATE
    crc = (unsigned int) libdeflate_crc32 (0, data, size);
    return true;
#else
    (void) data;
    (void) size;
    (void) crc;
    return false;
#endif
}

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
