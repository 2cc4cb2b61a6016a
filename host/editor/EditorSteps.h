#pragma once

#include "host/editor/HostedEditor.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace vantrelhost
{
/** Things a user or a host does to an open editor, one after another, each given time to settle:
    "click:X,Y" presses the primary button at X,Y of the host window (in its pixels), "move:X,Y" rests the pointer
    there (a submenu opens under it), "ui:key=value[,key=value]"
    restores the instance's state with editor settings changed (as a host restoring a project or a preset does),
    "size:WxH" drags the host window to a size. Returns one report per step (the plug-in's resize requests, how
    long after the step the last one came, the window's size after it), or an empty value and an error for a
    step it cannot read or carry out. Message thread. */
nlohmann::json runEditorSteps (HostWindow& window, juce::AudioPluginInstance& instance,
                               const std::vector<juce::String>& steps, int settleMilliseconds, juce::String& error);

/** Watches the host window for a while with nothing done to it: the plug-in's resize requests, how often its own
    window changed size and how much of it was drawn again. Message thread. */
nlohmann::json watchIdleWindow (HostWindow& window, int milliseconds, juce::String& error);
} // namespace vantrelhost
