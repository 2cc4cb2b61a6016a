#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace klv2850
{
/** What the editor asked its host window for, and what the host made of it, so that the editor settles at the size
    it actually has instead of fighting a host that refuses, caps or replaces a size.

    A round starts when the editor asks for a size because something changed (a fold button, the size menu, a
    restored setting) or when the host or the user gives the window a size it never had. Within a round a size the
    host took away again (the window went back to a size it had before) is never asked for again, and once the host
    has shown that it keeps its window as it is, no repair asks for anything until the next round. Sizes are in the
    editor's pixels. Message thread. */
class HostSizeRequests
{
public:
    using Size = juce::Point<int>; ///< width, height

    /** The editor asks for a size because something changed: a new round. */
    void askedFor (Size size) noexcept;

    /** Whether a repair of the size rules may ask for `size` now: not for a size the host took away in this round,
        nor once the host has kept its own size. */
    bool mayRepairTo (Size size) const noexcept;

    /** A repair asks for `size` (after mayRepairTo allowed it). */
    void repairingTo (Size size) noexcept;

    /** The editor now has `size`: its own request, the host's answer, or a size the host or the user chose. */
    void sizeGiven (Size size) noexcept;

    /** The host kept its window at another size than the one asked for, and the editor takes that size: no repair
        asks for anything more in this round. */
    void hostKeptItsSize() noexcept { settled = true; }

private:
    static constexpr size_t memory = 16;

    bool wasSeen (Size size) const noexcept;
    bool wasTakenAway (Size size) const noexcept;
    void remember (std::array<Size, memory>& list, size_t& count, Size size) noexcept;

    /** The last size asked for, until the window goes back to a size it had or moves on to a new one. */
    std::optional<Size> openRequest;
    /** Sizes the window had (most recent last; the oldest are forgotten). */
    std::array<Size, memory> seen {};
    size_t seenCount = 0;
    /** Sizes asked for in this round that the host took away again. */
    std::array<Size, memory> takenAway {};
    size_t takenAwayCount = 0;
    bool settled = false;
};
} // namespace klv2850
