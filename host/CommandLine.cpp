/*
 * Splits the argument words into positional words, value-less flags, and options that take the
 * next word as their value. Options are kept in a multimap, so a repeated option keeps every
 * value.
 */
#include "host/CommandLine.h"

namespace vantrelhost
{
namespace
{
bool isFlag (const juce::String& name) { return name == "--double" || name == "--json" || name == "--quiet"; }
} // namespace

CommandLine CommandLine::parse (const juce::StringArray& args, juce::String& error)
{
    CommandLine result;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& word = args[i];

        if (! word.startsWith ("--"))
        {
            result.positional.push_back (word);
            continue;
        }

        if (isFlag (word))
        {
            result.options.emplace (word, juce::String());
            continue;
        }

        // An option given as the last word has no value, so parsing stops and returns an empty
        // result with error set.
        if (i + 1 >= args.size())
        {
            error = "option " + word + " needs a value";
            return {};
        }

        // The next word is taken whatever it looks like, so "--set --x" makes "--x" the value.
        result.options.emplace (word, args[++i]);
    }

    return result;
}

juce::String CommandLine::getOption (const juce::String& name, const juce::String& fallback) const
{
    const auto it = options.find (name);
    return it == options.end() ? fallback : it->second;
}

std::vector<juce::String> CommandLine::getAll (const juce::String& name) const
{
    std::vector<juce::String> values;
    const auto range = options.equal_range (name);

    // equal_range yields a repeated option's values in the order given, because a multimap inserts
    // equal keys after the existing ones.
    for (auto it = range.first; it != range.second; ++it)
        values.push_back (it->second);

    return values;
}
} // namespace vantrelhost
