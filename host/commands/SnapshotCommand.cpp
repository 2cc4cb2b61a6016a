#include "host/audio/AudioFeed.h"
#include "host/commands/Commands.h"
#include "host/editor/EditorSteps.h"
#include "host/editor/HostedEditor.h"
#include "host/editor/PointerMotion.h"
#include "host/editor/WindowCapture.h"
#include "host/plugin/HostedPlugin.h"
#include "host/state/StateFile.h"
#include "host/state/UiStateEdit.h"

#include <iostream>

namespace vantrelhost
{
namespace
{
void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** Runs the message loop until a 30 Hz timer of the host's own has ticked `ticks` times, and for at least their
    nominal time. The editor's timer is held up by a busy machine as much as this one (its ticks reach the
    plug-in through this loop), so the editor gets as many ticks on a loaded machine as on an idle one, where
    a fixed time would give it fewer. Gives up after twenty times the nominal time. */
void runTimerTicks (int ticks)
{
    struct TickCounter final : juce::Timer
    {
        void timerCallback() override { ++count; }
        int count = 0;
    };

    TickCounter counter;
    counter.startTimerHz (30);
    const auto nominal = ticks * 34.0; // a tick of a 30 Hz timer, and a little more
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (;;)
    {
        runMessageLoop (10);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        if ((counter.count >= ticks && elapsed >= nominal) || elapsed >= 20.0 * nominal)
            break;
    }
}

bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

/** "X,Y" in whole pixels (no sign); false for anything else. */
bool parsePoint (const juce::String& text, juce::Point<int>& point)
{
    const auto x = text.upToFirstOccurrenceOf (",", false, false).trim();
    const auto y = text.fromFirstOccurrenceOf (",", false, false).trim();

    if (x.isEmpty() || y.isEmpty() || ! x.containsOnly ("0123456789") || ! y.containsOnly ("0123456789"))
        return false;

    point = { x.getIntValue(), y.getIntValue() };
    return true;
}
} // namespace

int runSnapshot (const CommandLine& command)
{
    if (command.positional.size() < 3)
        return fail ("usage: snapshot BUNDLE OUT.png [--width W] [--state FILE] [--set id=value ...] "
                     "[--ui key=value ...] [--ticks N] [--position X,Y] [--pointer X,Y] [--host-resize POLICY] "
                     "[--step ACTION ...] [--settle MS] [--idle MS] [--capture plugin|host]");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outFile = cwd.getChildFile (command.positional[2]);
    const auto width = command.getOption ("--width", "0").getIntValue();
    const auto ticks = juce::jlimit (1, 300, command.getOption ("--ticks", "12").getIntValue());
    juce::Point<int> position, pointer;
    const auto pointerText = command.getOption ("--pointer");

    if (! parsePoint (command.getOption ("--position", "0,0"), position))
        return fail ("--position expects X,Y on the screen, got \"" + command.getOption ("--position") + "\"");

    if (pointerText.isNotEmpty() && ! parsePoint (pointerText, pointer))
        return fail ("--pointer expects X,Y in the window's pixels, got \"" + pointerText + "\"");

    juce::String error;
    const auto policy = ResizePolicy::parse (command.getOption ("--host-resize", "grant"), error);

    if (! policy.has_value())
        return fail (error);

    const auto captureText = command.getOption ("--capture", "plugin");

    if (captureText != "plugin" && captureText != "host")
        return fail ("--capture expects plugin or host, got \"" + captureText + "\"");

    const auto captureArea = captureText == "host" ? CaptureArea::hostWindow : CaptureArea::pluginWindow;
    const auto settle = juce::jlimit (50, 10000, command.getOption ("--settle", "600").getIntValue());
    const auto idle = juce::jlimit (0, 60000, command.getOption ("--idle", "0").getIntValue());
    auto plugin = loadForEditor (cwd.getChildFile (command.positional[1]), error);

    if (plugin == nullptr)
        return fail (error);

    auto& instance = plugin->getInstance();

    const auto stateFile = command.getOption ("--state");

    if (stateFile.isNotEmpty())
    {
        juce::MemoryBlock state;

        if (! readStateFile (cwd.getChildFile (stateFile), state, error))
            return fail (error);

        error.clear();

        instance.setStateInformation (state.getData(), (int) state.getSize());
    }

    for (const auto& setting : command.getAll ("--set"))
        if (! plugin->applySetting (setting, error))
            return fail (error);

    plugin->flushParameterChanges();

    if (! applyUiSettings (instance, command.getAll ("--ui"), error))
        return fail (error);

    AudioFeed audio (instance);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
        return fail ("the plug-in has no editor");

    HostWindow window (std::move (editor), *policy);
    window.open (position);
    runMessageLoop (300);

    if (width > 0)
    {
        // As a host resizes: the plug-in's size rules decide the height, possibly a moment later.
        window.resizeByUser (
            { width, juce::roundToInt ((double) window.getHeight() * width / juce::jmax (1, window.getWidth())) });
        runMessageLoop (300);
    }

    nlohmann::json report;
    report["steps"] = runEditorSteps (window, instance, command.getAll ("--step"), settle, error);

    if (error.isNotEmpty())
        return fail (error);

    // A pointer resting over the window, as a user's would (the help overlay shows what lies under it).
    if (pointerText.isNotEmpty())
        if (window.getPeer() == nullptr || ! movePointerInto (*window.getPeer(), pointer, error))
            return fail (error.isNotEmpty() ? error : "the editor has no window");

    // Let the editor's 30 Hz timer run with audio flowing.
    runTimerTicks (ticks);

    if (idle > 0)
    {
        report["idle"] = watchIdleWindow (window, idle, error);

        if (error.isNotEmpty())
            return fail (error);
    }

    const auto image =
        window.getPeer() != nullptr ? captureWindow (*window.getPeer(), captureArea, error) : juce::Image();
    const auto hostBounds = window.getBounds();
    report["requests"] = window.getRequestCount();
    window.close (instance);

    if (! image.isValid())
        return fail (error.isNotEmpty() ? error : "the editor has no window");

    if (! writePng (image, outFile, error))
        return fail (error);

    report["output"] = outFile.getFullPathName().toStdString();
    report["width"] = image.getWidth();
    report["height"] = image.getHeight();
    report["hostWindow"] = hostBounds.toString().toStdString();
    report["audioBlocks"] = audio.blocksPlayed();
    std::cout << report.dump (2) << std::endl;
    return 0;
}
} // namespace vantrelhost
