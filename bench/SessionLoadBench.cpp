// Loading a session: a host creates and prepares one instance per track, one after another, on its
// message thread, and keeps them all. One benchmark iteration builds such a session of kSessionSize
// instances (48 kHz, block 512), timing each instance's construction plus prepareToPlay, and measures how
// much the process grows for them.
//
// Counters:
//   median_ms, max_ms        create + prepare of one instance, over every instance of every session
//   rss_per_instance_MiB     resident memory (/proc/self/statm) the session grew by per instance beyond
//                            its first, median over the sessions
//   heap_per_instance_MiB    the same for the bytes allocated (mallinfo2: in use plus mapped blocks)
//   faults_per_instance      page faults (getrusage) of creating and preparing one instance beyond the
//                            first: first touches of fresh memory, which cost far more than the arithmetic
// The process-wide model data is loaded before the first session, so every session measures what an
// instance costs once another one exists. Between sessions the instances are destroyed and the freed
// memory handed back to the system (malloc_trim), so each session grows from the same start.
#include "core/VantrelProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kSessionSize = 16;
constexpr double kMiB = 1024.0 * 1024.0;

struct SessionConfig
{
    const char* name;
    int mode;       ///< "mode": 0 Standard, 1 Hybrid
    int oversample; ///< "oversample": 0 x1, 1 x2, 2 x4
};

const SessionConfig sessionConfigs[] = {
    { "defaults", 0, 0 },
    { "Hybrid_x4", 1, 2 },
};

/** Resident memory of this process in bytes; 0 where it cannot be read. */
double residentBytes()
{
#if defined(__GLIBC__)
    std::ifstream statm ("/proc/self/statm");
    long long sizePages = 0, residentPages = 0;
    if (statm >> sizePages >> residentPages)
        return (double) residentPages * (double) sysconf (_SC_PAGESIZE);
#endif
    return 0.0;
}

/** Bytes the allocator has handed out and not yet been given back; 0 where it cannot be read. */
double allocatedBytes()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
#else
    return 0.0;
#endif
}

/** Page faults this process has taken (minor and major); 0 where they cannot be read. */
double pageFaults()
{
#if defined(__GLIBC__)
    rusage usage {};
    if (getrusage (RUSAGE_SELF, &usage) == 0)
        return (double) usage.ru_minflt + (double) usage.ru_majflt;
#endif
    return 0.0;
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim (0);
#endif
}

void setRaw (klv2850::VantrelProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

std::unique_ptr<klv2850::VantrelProcessor> createAndPrepare (const SessionConfig& config)
{
    auto processor = std::make_unique<klv2850::VantrelProcessor>();
    if (config.mode != 0)
        setRaw (*processor, "mode", (float) config.mode);
    if (config.oversample != 0)
        setRaw (*processor, "oversample", (float) config.oversample);
    processor->prepareToPlay (kSampleRate, kBlockSize);
    return processor;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

void loadSession (benchmark::State& state, const SessionConfig& config)
{
    // Whatever the process loads once is loaded by an instance before the first session.
    createAndPrepare (config).reset();
    releaseFreedMemory();

    std::vector<double> instanceMs, residentPerInstance, heapPerInstance, faultsPerInstance;

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<klv2850::VantrelProcessor>> session;
        session.reserve (kSessionSize);
        double residentAfterFirst = 0.0, heapAfterFirst = 0.0, faultsAfterFirst = 0.0;

        for (int i = 0; i < kSessionSize; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            session.push_back (createAndPrepare (config));
            const auto end = std::chrono::steady_clock::now();
            instanceMs.push_back (std::chrono::duration<double, std::milli> (end - start).count());

            if (i == 0)
            {
                residentAfterFirst = residentBytes();
                heapAfterFirst = allocatedBytes();
                faultsAfterFirst = pageFaults();
            }
        }

        residentPerInstance.push_back ((residentBytes() - residentAfterFirst) / (kSessionSize - 1));
        heapPerInstance.push_back ((allocatedBytes() - heapAfterFirst) / (kSessionSize - 1));
        faultsPerInstance.push_back ((pageFaults() - faultsAfterFirst) / (kSessionSize - 1));

        state.PauseTiming();
        session.clear();
        releaseFreedMemory();
        state.ResumeTiming();
    }

    state.counters["median_ms"] = median (instanceMs);
    state.counters["max_ms"] = *std::max_element (instanceMs.begin(), instanceMs.end());
    state.counters["rss_per_instance_MiB"] = median (residentPerInstance) / kMiB;
    state.counters["heap_per_instance_MiB"] = median (heapPerInstance) / kMiB;
    state.counters["faults_per_instance"] = median (faultsPerInstance);
}

const bool registered = []
{
    for (const auto& config : sessionConfigs)
        benchmark::RegisterBenchmark ((std::string ("SessionLoad/") + config.name).c_str(), loadSession, config)
            ->Iterations (4)
            ->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace
