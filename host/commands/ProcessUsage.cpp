/*
 * Fills a ProcessUsage from the operating system's counters: process times and memory counters on
 * Windows, and getrusage plus /proc/self/statm elsewhere. Every field starts at zero and stays
 * zero when its call fails, which gives the "0 where unknown" the header promises.
 */
#include "host/commands/ProcessUsage.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// After windows.h, which it needs.
#include <psapi.h>
#if defined(_MSC_VER)
#pragma comment(lib, "psapi.lib")
#endif
#else
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace vantrelhost
{
ProcessUsage ProcessUsage::now()
{
    ProcessUsage usage;

#if defined(_WIN32)
    FILETIME created, exited, kernel, user;

    if (GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user))
    {
        // A FILETIME holds a 64-bit count in two 32-bit halves. For example, 10,000,000 ticks of
        // 100 ns is one second.
        const auto ticks = [] (const FILETIME& t)
        { return (double) (((unsigned long long) t.dwHighDateTime << 32) | t.dwLowDateTime); };
        usage.cpuSeconds = (ticks (kernel) + ticks (user)) * 1.0e-7; // 100 ns units
    }

    PROCESS_MEMORY_COUNTERS memory {};

    if (GetProcessMemoryInfo (GetCurrentProcess(), &memory, sizeof (memory)))
    {
        usage.residentBytes = (long long) memory.WorkingSetSize;
        usage.peakResidentBytes = (long long) memory.PeakWorkingSetSize;
        usage.pageFaults = (long long) memory.PageFaultCount;
    }
#else
    // It is zero-initialised so that a failed getrusage leaves every counter at zero.
    rusage self {};

    if (getrusage (RUSAGE_SELF, &self) == 0)
    {
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
        usage.cpuSeconds = seconds (self.ru_utime) + seconds (self.ru_stime);
        usage.peakResidentBytes = (long long) self.ru_maxrss * 1024; // kilobytes on Linux
        // Minor faults, where the page was already in memory, and major faults, where it was read
        // from disk, are counted together.
        usage.pageFaults = (long long) self.ru_minflt + (long long) self.ru_majflt;
    }

    // The second number of statm is the resident size in pages.
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        long long pages = 0, resident = 0;

        // For example, 25,600 resident pages of 4,096 bytes each come to 100 MiB.
        if (std::fscanf (statm, "%lld %lld", &pages, &resident) == 2)
            usage.residentBytes = resident * (long long) sysconf (_SC_PAGESIZE);

        std::fclose (statm);
    }
#endif

    return usage;
}
} // namespace vantrelhost
