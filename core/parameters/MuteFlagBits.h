#pragma once

#include "core/parameters/MuteFlags.h"

namespace klv2850
{
/** The mute flags as the saved state's bit field (bit 1 is reserved and always 0). */
int muteFlagsToBits (const MuteFlags& flags) noexcept;

/** Sets every flag from a saved bit field (atomic exchange each); unknown bits are ignored. */
void setMuteFlagsFromBits (MuteFlags& flags, int bits) noexcept;
} // namespace klv2850
