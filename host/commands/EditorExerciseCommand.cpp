// editor-exercise: what a DAW session does to an open editor. The editor is opened with audio playing, every
// parameter is automated through its range while it is shown, the window is resized through the plug-in's size
// range, and the editor is closed; several rounds, watching the heap between them.
#include "host/audio/AudioFeed.h"
#include "host/commands/Commands.h"
#include "host/editor/HostedEditor.h"
#include "host/plugin/HostedPlugin.h"
#include "host/state/UiStateEdit.h"

#include <cmath>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantrelhost
{
namespace
{
/** Host window widths a user might drag to: the smallest, larger, the largest, back to the base width. */
constexpr int exerciseWidths[] = { 825, 1650, 2200, 1100 };

/** Normalised values each parameter is automated through before it returns to its default. */
constexpr float automationValues[] = { 0.0f, 0.33f, 0.67f, 1.0f };

void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** Bytes the process's heap holds right now (small blocks and mapped large ones); 0 where unknown. */
long long heapInUse()
{
#if defined(__GLIBC__)
    const auto info = mallinfo2();
    return (long long) info.uordblks + (long long) info.hblkhd;
#else
    return 0;
#endif
}

/** The heap once the work a closed editor leaves behind has run (deferred deletions, released caches): measured
    until two readings 200 ms apart agree within 64 kB, for at most three seconds. */
long long settledHeapInUse()
{
    auto previous = heapInUse();

    for (int i = 0; i < 15; ++i)
    {
        runMessageLoop (200);
        const auto now = heapInUse();

        if (std::abs (now - previous) < 65536)
            return now;

        previous = now;
    }

    return previous;
}

/** How far a value read back may lie from the one set: half a step of a stepped parameter, else a rounding. */
float readBackTolerance (const juce::AudioProcessorParameter& parameter)
{
    const auto steps = parameter.getNumSteps();
    return steps > 1 && steps < 100000 ? 0.5f / (float) (steps - 1) + 1.0e-4f : 1.0e-3f;
}

struct Automation
{
    int valuesSent = 0;
    nlohmann::json mismatches = nlohmann::json::array();
};

/** Moves every parameter through its range inside change gestures, as host automation does, letting the message
    loop run between steps; each parameter ends at its default, which the plug-in must then report back. With
    `dwellOnChoices`, every position of a switch or choice stays long enough to be drawn (the first round, so the
    images the plug-in keeps for the rest of the process are all loaded before the heap is compared). */
Automation automateEveryParameter (juce::AudioPluginInstance& instance, bool dwellOnChoices)
{
    Automation result;

    for (auto* parameter : instance.getParameters())
    {
        const auto defaultValue = parameter->getDefaultValue();

        const auto steps = parameter->getNumSteps();
        const auto dwell = dwellOnChoices && steps > 1 && steps <= 16 ? 80 : 3;

        for (const auto value : automationValues)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (value);
            parameter->endChangeGesture();
            ++result.valuesSent;
            runMessageLoop (dwell);
        }

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (defaultValue);
        parameter->endChangeGesture();
        ++result.valuesSent;
        runMessageLoop (10);

        const auto readBack = parameter->getValue();

        if (! std::isfinite (readBack) || std::abs (readBack - defaultValue) > readBackTolerance (*parameter))
            result.mismatches.push_back ({ { "parameter", parameter->getName (64).toStdString() },
                                           { "expected", defaultValue },
                                           { "readBack", readBack } });
    }

    return result;
}

/** Resizes the host window through the widths, letting the plug-in's size rules settle each one. */
nlohmann::json resizeThroughWidths (juce::Component& editor, bool& widthsKept)
{
    auto sizes = nlohmann::json::array();

    for (const auto width : exerciseWidths)
    {
        editor.setSize (width,
                        juce::roundToInt ((double) editor.getHeight() * width / juce::jmax (1, editor.getWidth())));
        runMessageLoop (250);
        sizes.push_back ({ { "requested", width }, { "width", editor.getWidth() }, { "height", editor.getHeight() } });
        widthsKept = widthsKept && editor.getWidth() == width;
    }

    return sizes;
}
} // namespace

int runEditorExercise (const CommandLine& command)
{
    if (command.positional.size() < 2)
        return fail ("usage: editor-exercise BUNDLE [--rounds N] [--ui key=value ...] [--max-heap-growth BYTES]");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto rounds = juce::jlimit (2, 20, command.getOption ("--rounds", "4").getIntValue());
    const auto maxHeapGrowth = command.getOption ("--max-heap-growth", "2000000").getLargeIntValue();
    juce::String error;
    auto plugin = loadForEditor (cwd.getChildFile (command.positional[1]), error);

    if (plugin == nullptr)
        return fail (error);

    auto& instance = plugin->getInstance();

    if (! applyUiSettings (instance, command.getAll ("--ui"), error))
        return fail (error);

    AudioFeed audio (instance);
    nlohmann::json report;
    auto roundReports = nlohmann::json::array();
    bool widthsKept = true;
    int mismatchCount = 0;
    long long heapAfterWarmUp = 0, heapAtEnd = 0;

    for (int round = 1; round <= rounds; ++round)
    {
        auto editor = openEditor (instance);

        if (editor == nullptr)
            return fail ("the plug-in has no editor");

        runMessageLoop (200);

        const auto automation = automateEveryParameter (instance, round == 1);
        const auto sizes = resizeThroughWidths (*editor, widthsKept);
        mismatchCount += (int) automation.mismatches.size();

        closeEditor (instance, editor);
        runMessageLoop (100);

        // The first round loads what the process keeps (typefaces, decoded images); the second is the level.
        const auto heap = settledHeapInUse();

        if (round == 2)
            heapAfterWarmUp = heap;

        heapAtEnd = heap;
        roundReports.push_back ({ { "round", round },
                                  { "valuesSent", automation.valuesSent },
                                  { "mismatches", automation.mismatches },
                                  { "sizes", sizes },
                                  { "heapBytes", heap } });
    }

    const auto heapGrowth = heapAtEnd - heapAfterWarmUp;
    report["parameters"] = instance.getParameters().size();
    report["rounds"] = roundReports;
    report["heapGrowthBytes"] = heapGrowth;
    report["audioBlocks"] = audio.blocksPlayed();
    report["audioFinite"] = ! audio.producedNonFinite();
    std::cout << report.dump (2) << std::endl;

    if (mismatchCount > 0)
        return fail (juce::String (mismatchCount) + " parameters did not come back to their defaults");

    if (! widthsKept)
        return fail ("the window did not keep a width the plug-in allows");

    if (audio.producedNonFinite())
        return fail ("the audio output held samples that are not finite numbers");

    if (heapGrowth > maxHeapGrowth)
        return fail ("the heap grew by " + juce::String (heapGrowth) + " bytes over the rounds");

    return 0;
}
} // namespace vantrelhost
