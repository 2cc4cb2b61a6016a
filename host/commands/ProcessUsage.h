#pragma once

namespace vantrelhost
{
/** What this process has used so far, as the operating system counts it. */
struct ProcessUsage
{
    /** CPU time of all the process's threads (user and system), in seconds. */
    double cpuSeconds = 0.0;
    /** Resident memory now and its peak since the process started, in bytes; 0 where unknown. */
    long long residentBytes = 0;
    long long peakResidentBytes = 0;
    /** Pages the process has touched for the first time (or brought back) so far; 0 where unknown. Each costs the
        kernel a fault, so the number follows the fresh memory a step uses. */
    long long pageFaults = 0;

    static ProcessUsage now();
};
} // namespace vantrelhost
