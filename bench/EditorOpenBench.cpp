// The editor's first open in a fresh process, as a DAW user meets it: each iteration runs the project's host
// (`vantrel-host editor-cost`) as a new process on the built module, which loads the module, creates an instance,
// opens the editor at 1100 pixels wide and lets it paint, opens it again, and shows every EQ voicing, reading
// its own CPU time (all threads) and resident memory around each step. The time column is the first open's CPU
// time; the counters give the rest. One process per repetition (--benchmark_repetitions). Needs an X server:
// without DISPLAY the host is run under xvfb-run.
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace
{
nlohmann::json runEditorCost (juce::String& error)
{
#if defined(VANTREL_HOST_BINARY) && defined(VANTREL_BUNDLE_PATH)
    juce::StringArray words;

#if JUCE_LINUX || JUCE_BSD
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        words.addArray ({ "xvfb-run", "-a", "-s", "-screen 0 2400x2400x24" });
#endif

    words.addArray ({ VANTREL_HOST_BINARY, "editor-cost", VANTREL_BUNDLE_PATH });

    juce::ChildProcess process;

    if (! process.start (words, juce::ChildProcess::wantStdOut))
    {
        error = "cannot start " + words.joinIntoString (" ");
        return {};
    }

    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    auto report = nlohmann::json::parse (output.toStdString(), nullptr, false);

    if (process.getExitCode() != 0 || report.is_discarded())
        error = "the host failed: " + output;

    return report;
#else
    error = "built without the host";
    return {};
#endif
}

void editorFirstOpen (benchmark::State& state)
{
    std::map<std::string, double> totals;

    for (auto _ : state)
    {
        juce::String error;
        const auto report = runEditorCost (error);

        if (error.isNotEmpty())
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }

        const auto open = report["firstOpen"]["cpuSeconds"].get<double>();
        state.SetIterationTime (open);
        totals["instance_cpu_s"] += report["instance"]["cpuSeconds"].get<double>();
        totals["open_cpu_s"] += open;
        totals["open_to_instance"] += report["firstOpenToInstance"].get<double>();
        totals["reopen_cpu_s"] += report["reopen"]["cpuSeconds"].get<double>();
        totals["open_MiB"] += report["memoryEditorOpen"]["residentMiB"].get<double>();
        totals["open_peak_MiB"] += report["memoryEditorOpen"]["peakResidentMiB"].get<double>();
        totals["every_look_MiB"] += report["memoryEveryLook"]["residentMiB"].get<double>();
        totals["every_look_peak_MiB"] += report["memoryEveryLook"]["peakResidentMiB"].get<double>();
    }

    for (const auto& [name, total] : totals)
        state.counters[name] = benchmark::Counter (total, benchmark::Counter::kAvgIterations);
}
} // namespace

BENCHMARK (editorFirstOpen)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
