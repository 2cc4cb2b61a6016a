// Benchmarks report how many seconds of audio one CPU second processes ("x_realtime").
// Run: build/bin/vantrel_bench   (add --benchmark_format=json for machine-readable output)
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Keep whatever the plug-in writes to the user's folders (the User Default preset) out of the real
    // home folder.
    const auto home = juce::File::createTempFile ("vantrel-bench-home");
    home.createDirectory();
#if ! JUCE_WINDOWS // on Linux the user's folders follow HOME
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
#endif

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return 0;
}
