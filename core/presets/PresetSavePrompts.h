#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace klv2850
{
/** The question asked before a save replaces a preset file that exists, in the dialog's language. */
struct PresetReplaceQuestion
{
    juce::String text, replaceButton, cancelButton;
};

/** How the save dialog's completion speaks to the user: the warning alerts the preset operations use,
    unless a caller (a test) answers in their place. Message thread. */
struct PresetSavePrompts
{
    /** Shows a warning with one button (an empty name, a failed write). */
    std::function<void (const juce::String& text)> showWarning;

    /** Asks whether to replace the existing file; calls answer (true = replace) on the message thread,
        at once or later. Nothing is written while the question is open. */
    std::function<void (const PresetReplaceQuestion& question, std::function<void (bool replace)> answer)> askToReplace;

    /** Asynchronous warning alerts titled "KLV-2850 Vantrel", without a parent component. */
    static PresetSavePrompts alerts();
};
} // namespace klv2850
