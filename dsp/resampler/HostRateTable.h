#pragma once

namespace klv2850
{
/** How the chain treats a host sample rate: 44.1 kHz-family rates are resampled by 160/147 into the
    48 kHz family, and every rate is a multiple (1, 2 or 4) of its base rate. */
struct HostRateInfo
{
    bool resample = false;
    int multiple = 1;
};

/** The row for a host rate (within 1 Hz of a listed rate); unlisted rates neither resample nor scale. */
HostRateInfo lookUpHostRate (double sampleRate) noexcept;
} // namespace klv2850
