/*
 * Packs the sixteen atomic mute flags into an int bit field and back. One visitor gives each flag
 * its bit, so both directions share one layout: bits 0, 2 and 3 for drive, analog expansion and
 * clipper drive, bands at 4 to 11 in bandIndex order, filters at 12 to 15 and lecf at 16.
 */
#include "core/parameters/MuteFlagBits.h"

#include <cstddef>
#include <utility>

namespace klv2850
{
namespace
{
/** Calls visit (bit, flag) for each of the sixteen flags. */
template <typename Flags, typename Visit>
void forEachFlagBit (Flags& flags, Visit&& visit)
{
    visit (0, flags.driveMuted);
    visit (2, flags.analogExpansionMuted);
    visit (3, flags.clipperDriveMuted);
    for (int i = 0; i < 8; ++i)
        visit (4 + i, flags.bandGainMuted[(std::size_t) i]);
    visit (12, flags.hpfMuted[0]);
    visit (13, flags.hpfMuted[1]);
    visit (14, flags.lpfMuted[0]);
    visit (15, flags.lpfMuted[1]);
    visit (16, flags.lecfMuted);
}
} // namespace

int muteFlagsToBits (const MuteFlags& flags) noexcept
{
    int bits = 0;
    forEachFlagBit (flags,
                    [&] (int bit, const std::atomic<bool>& flag)
                    {
                        if (flag.load())
                            bits |= 1 << bit;
                    });
    return bits;
}

void setMuteFlagsFromBits (MuteFlags& flags, int bits) noexcept
{
    // Every flag is written, so a clear bit turns its flag off; bit 1 and bits past 16 are never
    // read.
    forEachFlagBit (flags, [&] (int bit, std::atomic<bool>& flag) { flag.exchange ((bits & (1 << bit)) != 0); });
}
} // namespace klv2850
