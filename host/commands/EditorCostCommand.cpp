// editor-cost: what opening the editor costs a fresh process. The module is loaded and an instance created, the
// editor is opened and left until its first paint is done, closed and opened again, and then every EQ voicing and
// input is shown once; the process's CPU time (all threads, user and system) and resident memory are read around
// each step. A step ends when the message loop has run a slice of 50 ms with next to no CPU time, so the figures
// include at most a few idle ticks of the editor's timer.
#include "host/commands/Commands.h"
#include "host/commands/ProcessUsage.h"
#include "host/editor/HostedEditor.h"
#include "host/plugin/HostedPlugin.h"
#include "host/state/UiStateEdit.h"

#include <iostream>

namespace vantrelhost
{
namespace
{
/** The message loop runs in slices of this length until one of them is quiet. */
constexpr int settleSliceMs = 50;
/** A slice that takes less CPU than this counts as quiet (an idle editor's 30 Hz timer takes far less). */
constexpr double quietSliceCpuSeconds = 0.005;
/** At least this many slices run, so the window's first paint (which the window system asks for) is inside. */
constexpr int minimumSlices = 4;
constexpr int maximumSlices = 600;

double wallSeconds() { return juce::Time::getMillisecondCounterHiRes() * 1.0e-3; }

/** CPU time, wall time and page faults of one step, from its start until the message loop had nothing more to do
    for it. */
struct StepCost
{
    double cpuSeconds = 0.0, wallSeconds = 0.0;
    long long pageFaults = 0;

    nlohmann::json toJson() const
    {
        return { { "cpuSeconds", cpuSeconds }, { "wallSeconds", wallSeconds }, { "pageFaults", pageFaults } };
    }
};

class StepTimer
{
public:
    StepTimer()
        : start (ProcessUsage::now())
        , startWall (wallSeconds())
    {
    }

    /** Runs the message loop until a slice passes quietly; the wall time ends with the last busy slice. */
    StepCost settle()
    {
        auto busyUntil = wallSeconds();

        for (int slice = 0; slice < maximumSlices; ++slice)
        {
            const auto before = ProcessUsage::now().cpuSeconds;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (settleSliceMs);
            const auto used = ProcessUsage::now().cpuSeconds - before;

            if (used >= quietSliceCpuSeconds)
                busyUntil = wallSeconds();
            else if (slice + 1 >= minimumSlices)
                break;
        }

        const auto end = ProcessUsage::now();
        return { end.cpuSeconds - start.cpuSeconds, busyUntil - startWall, end.pageFaults - start.pageFaults };
    }

private:
    ProcessUsage start;
    double startWall;
};

nlohmann::json memoryNow()
{
    constexpr double mebibyte = 1024.0 * 1024.0;
    const auto usage = ProcessUsage::now();
    return { { "residentMiB", (double) usage.residentBytes / mebibyte },
             { "peakResidentMiB", (double) usage.peakResidentBytes / mebibyte } };
}

/** Every EQ voicing with each input, so every knob colour the editor has is drawn once. */
bool showEveryLook (HostedPlugin& plugin, juce::String& error)
{
    for (const auto* input : { "input:=1", "input:=0" })
    {
        for (const auto* voicing : { "eqVersion:=0", "eqVersion:=0.3333", "eqVersion:=0.6667", "eqVersion:=1" })
        {
            if (! plugin.applySetting (input, error) || ! plugin.applySetting (voicing, error))
                return false;

            StepTimer().settle();
        }
    }

    return true;
}
} // namespace

int runEditorCost (const CommandLine& command)
{
    if (command.positional.size() < 2)
        return fail ("usage: editor-cost BUNDLE [--ui key=value ...]");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::String error;
    nlohmann::json report;

    // Loading the module and creating an instance is counted from the start of the process, as a host that does
    // nothing else would spend it.
    StepTimer loadTimer;
    auto plugin = loadForEditor (cwd.getChildFile (command.positional[1]), error);

    if (plugin == nullptr)
        return fail (error);

    const auto load = loadTimer.settle();
    const auto instanceUsage = ProcessUsage::now();
    const auto instanceCpu = instanceUsage.cpuSeconds;
    report["instance"] = { { "cpuSeconds", instanceCpu },
                           { "loadWallSeconds", load.wallSeconds },
                           { "pageFaults", instanceUsage.pageFaults } };
    report["memoryInstance"] = memoryNow();

    auto& instance = plugin->getInstance();

    if (! applyUiSettings (instance, command.getAll ("--ui"), error))
        return fail (error);

    StepTimer openTimer;
    auto editor = openEditor (instance);

    if (editor == nullptr)
        return fail ("the plug-in has no editor");

    const auto firstOpen = openTimer.settle();
    report["firstOpen"] = firstOpen.toJson();
    report["firstOpenToInstance"] = firstOpen.cpuSeconds / juce::jmax (1.0e-6, instanceCpu);
    report["editorWidth"] = editor->getWidth();
    report["memoryEditorOpen"] = memoryNow();

    closeEditor (instance, editor);

    StepTimer reopenTimer;
    editor = openEditor (instance);
    report["reopen"] = reopenTimer.settle().toJson();

    if (! showEveryLook (*plugin, error))
        return fail (error);

    report["memoryEveryLook"] = memoryNow();
    closeEditor (instance, editor);

    std::cout << report.dump (2) << std::endl;
    return 0;
}
} // namespace vantrelhost
