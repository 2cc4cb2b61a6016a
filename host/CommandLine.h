#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace vantrelhost
{
/** The words of a command line: positional arguments and "--name value" options. Options that may
    repeat ("--set") keep every value. Flags ("--double", "--json") carry no value. */
struct CommandLine
{
    std::vector<juce::String> positional;
    std::multimap<juce::String, juce::String> options;

    static CommandLine parse (const juce::StringArray& args, juce::String& error);

    bool hasFlag (const juce::String& name) const { return options.count (name) > 0; }
    juce::String getOption (const juce::String& name, const juce::String& fallback = {}) const;
    std::vector<juce::String> getAll (const juce::String& name) const;
};
} // namespace vantrelhost
