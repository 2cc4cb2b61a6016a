#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

namespace klv2850
{
/** An editor's map from a control to its help text (English, a blank line, Japanese); a control has at most
    one entry. Each panel fills it in registerHelpTexts. Message thread. */
using HelpTextMap = std::unordered_map<const juce::Component*, juce::String>;
} // namespace klv2850
