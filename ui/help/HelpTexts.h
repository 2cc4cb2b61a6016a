#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <unordered_map>

namespace klv2850
{

/** One row of the built-in help-text list: a help id and its text in UTF-8, the English part, a blank line
    ("\n\n") and the Japanese part, with warning passages between "{warn}" and "{/warn}". */
struct HelpTextEntry
{
    const char* id;
    const char* text;
};

/** Number of help ids in the table. */
inline constexpr int kNumHelpTexts = 59;

/** The built-in list of help texts in table order (kNumHelpTexts rows, ids unique). Any thread. */
const HelpTextEntry* getHelpTextEntries() noexcept;

/** Help id -> bilingual help text, built once per process. Read-only after construction, so any thread may read it. */
class HelpTextTable
{
public:
    /** The text of a help id, or nullptr when the id is not in the table (ids are case-sensitive). Any thread. */
    const juce::String* find (const juce::String& helpId) const;

    /** Number of ids. Any thread. */
    int size() const noexcept { return ids.size(); }

    /** The ids in table order. Any thread. */
    const juce::StringArray& getIds() const noexcept { return ids; }

private:
    friend HelpTextTable makeHelpTexts();

    std::unordered_map<std::string, juce::String> texts;
    juce::StringArray ids;
};

/** Builds the table from the built-in list. Use getHelpTexts(); this is for the process-wide instance and tests. */
HelpTextTable makeHelpTexts();

/** The process-wide table, created on first use (thread-safe) and kept until the process ends. Any thread. */
const HelpTextTable& getHelpTexts();

/** An editor's map from a control to its help text; a control has at most one entry. Message thread. */
using HelpTextMap = std::unordered_map<const juce::Component*, juce::String>;

/** Stores the text of helpId under control, replacing an earlier entry for it; an id that is not in the table
    registers nothing. Returns whether an entry was stored. Panels call it from their registerHelpTexts.
    Message thread. */
bool registerHelpText (HelpTextMap& map, const juce::Component& control, const char* helpId);

/** The help text of control, or nullptr when it has none. Message thread. */
const juce::String* findHelpText (const HelpTextMap& map, const juce::Component* control);

} // namespace klv2850
