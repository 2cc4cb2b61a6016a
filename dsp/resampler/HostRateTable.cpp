/*
 * Maps a host sample rate to whether it needs resampling and its multiple (1, 2 or 4) of its
 * family's base rate, matching within 1 Hz; an unlisted rate keeps HostRateInfo's defaults.
 */
#include "dsp/resampler/HostRateTable.h"

#include <cmath>

namespace klv2850
{
namespace
{
struct HostRateRow
{
    double rate;
    bool resample;
    int multiple;
};

constexpr HostRateRow hostRateTable[] = {
    { 44100.0, true, 1 },  { 88200.0, true, 2 },  { 176400.0, true, 4 },
    { 48000.0, false, 1 }, { 96000.0, false, 2 }, { 192000.0, false, 4 },
};
} // namespace

HostRateInfo lookUpHostRate (double sampleRate) noexcept
{
    HostRateInfo info;

    for (const auto& row : hostRateTable)
        if (std::abs (sampleRate - row.rate) < 1.0)
            info = { row.resample, row.multiple };

    return info;
}
} // namespace klv2850
