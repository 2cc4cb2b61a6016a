/*
 * Carries out scripted steps on an open host window and watches it while nothing is done,
 * reporting what the plug-in did. runEditorSteps hands each step to runStep, which splits it at
 * the first colon into a kind and an argument. It then runs the message loop for the settle time
 * and compares the window's request count before and after. watchIdleWindow attaches a WindowWatch
 * to the window's peer and sums its counts over fixed slices of the message loop. Errors are left
 * in the caller's string.
 */
#include "host/editor/EditorSteps.h"

#include "host/editor/PointerMotion.h"
#include "host/editor/WindowWatch.h"
#include "host/state/UiStateEdit.h"

namespace vantrelhost
{
namespace
{
void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** Two whole numbers separated by `separator`, none negative; false for anything else. */
bool parsePair (const juce::String& text, const char* separator, juce::Point<int>& pair)
{
    const auto first = text.upToFirstOccurrenceOf (separator, false, false).trim();
    const auto second = text.fromFirstOccurrenceOf (separator, false, false).trim();

    if (! text.contains (separator) || first.isEmpty() || second.isEmpty() || ! first.containsOnly ("0123456789")
        || ! second.containsOnly ("0123456789"))
        return false;

    pair = { first.getIntValue(), second.getIntValue() };
    return true;
}

bool runStep (HostWindow& window, juce::AudioPluginInstance& instance, const juce::String& step, juce::String& error)
{
    const auto kind = step.upToFirstOccurrenceOf (":", false, false);
    const auto argument = step.fromFirstOccurrenceOf (":", false, false);
    juce::Point<int> pair;

    // A kind whose argument does not parse falls through to the error at the end, so "click:1" is
    // reported as an unreadable step.
    if (kind == "click" && parsePair (argument, ",", pair))
    {
        if (auto* peer = window.getPeer())
            return clickInto (*peer, pair, error);

        error = "the host window is not on screen";
        return false;
    }

    if (kind == "move" && parsePair (argument, ",", pair))
    {
        if (auto* peer = window.getPeer())
            return movePointerInto (*peer, pair, error);

        error = "the host window is not on screen";
        return false;
    }

    if (kind == "size" && parsePair (argument, "x", pair))
    {
        window.resizeByUser (pair);
        return true;
    }

    if (kind == "ui" && argument.isNotEmpty())
    {
        std::vector<juce::String> settings;

        // Each comma-separated key=value becomes one setting, so "ui:a=1,b=2" passes two, applied
        // together in one call.
        for (const auto& setting : juce::StringArray::fromTokens (argument, ",", {}))
            settings.push_back (setting);

        return applyUiSettings (instance, settings, error);
    }

    error = "a step is click:X,Y, move:X,Y, ui:key=value[,key=value] or size:WxH, got \"" + step + "\"";
    return false;
}

std::string sizeText (const juce::Component& c)
{
    return (juce::String (c.getWidth()) + "x" + juce::String (c.getHeight())).toStdString();
}
} // namespace

nlohmann::json runEditorSteps (HostWindow& window, juce::AudioPluginInstance& instance,
                               const std::vector<juce::String>& steps, int settleMilliseconds, juce::String& error)
{
    auto reports = nlohmann::json::array();

    for (const auto& step : steps)
    {
        const auto requestsBefore = window.getRequestCount();
        const auto start = juce::Time::getMillisecondCounter();

        // The first failing step ends the run with an empty value, and the reports of earlier
        // steps are dropped.
        if (! runStep (window, instance, step, error))
            return {};

        // The loop runs for the settle time after each step, so the resize requests a step causes
        // are counted for that step.
        runMessageLoop (settleMilliseconds);

        const auto requests = window.getRequestCount() - requestsBefore;
        // Measured from the step's start: a start of 1000 and a last request at 1240 give 240.
        // With no new request, 0 is reported, because the stored time would belong to an earlier
        // step.
        const auto lastRequest = requests > 0 ? (int) (window.getLastRequestTime() - start) : 0;
        reports.push_back ({ { "step", step.toStdString() },
                             { "requests", requests },
                             { "lastRequestMs", lastRequest },
                             { "window", sizeText (window) } });
    }

    return reports;
}

nlohmann::json watchIdleWindow (HostWindow& window, int milliseconds, juce::String& error)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
    {
        error = "the host window is not on screen";
        return {};
    }

    WindowWatch watch (*peer, error);

    // When the watch cannot start, an empty value is returned with whatever the watch put in
    // error.
    if (! watch.isWatching())
        return {};

    // Counted in slices, so the server's reports never pile up.
    constexpr int slice = 50;
    const auto requestsBefore = window.getRequestCount();
    WindowWatch::Counts total;

    // Only whole slices run, so the time watched rounds up to a multiple of 50 ms: 120 runs three
    // slices, 150 ms in all.
    for (int elapsed = 0; elapsed < milliseconds; elapsed += slice)
    {
        runMessageLoop (slice);
        const auto counts = watch.take();
        total.sizeChanges += counts.sizeChanges;
        total.repaints += counts.repaints;
        total.largeRepaints += counts.largeRepaints;
    }

    return { { "milliseconds", milliseconds },
             { "requests", window.getRequestCount() - requestsBefore },
             { "sizeChanges", total.sizeChanges },
             { "repaints", total.repaints },
             { "largeRepaints", total.largeRepaints } };
}
} // namespace vantrelhost
