/*
 * Builds the help-text table once from the built-in entry list, and lets editors attach those
 * texts to controls. makeHelpTexts decodes each UTF-8 entry and keys it by id; getHelpTexts keeps
 * the result in a function-local static. registerHelpText copies a text into an editor's map, and
 * findHelpText looks it up by control pointer.
 */
#include "ui/help/HelpTexts.h"

namespace klv2850
{

const juce::String* HelpTextTable::find (const juce::String& helpId) const
{
    // The id is turned into a std::string so it matches the keys built from entry.id.
    const auto found = texts.find (helpId.toStdString());
    return found != texts.end() ? &found->second : nullptr;
}

HelpTextTable makeHelpTexts()
{
    HelpTextTable table;
    const auto* entries = getHelpTextEntries();
    table.texts.reserve ((size_t) kNumHelpTexts);

    for (int i = 0; i < kNumHelpTexts; ++i)
    {
        const auto& entry = entries[i];

        // An id listed twice keeps its first text, so the table stays one entry per id.
        if (table.texts.emplace (entry.id, juce::String (juce::CharPointer_UTF8 (entry.text))).second)
            table.ids.add (entry.id);
    }

    return table;
}

const HelpTextTable& getHelpTexts()
{
    static const HelpTextTable table = makeHelpTexts();
    return table;
}

bool registerHelpText (HelpTextMap& map, const juce::Component& control, const char* helpId)
{
    if (helpId == nullptr)
        return false;

    const auto* text = getHelpTexts().find (juce::String (helpId));

    if (text == nullptr)
        return false;

    // Assigning to the map replaces any earlier text for this control.
    map[&control] = *text;
    return true;
}

const juce::String* findHelpText (const HelpTextMap& map, const juce::Component* control)
{
    if (control == nullptr)
        return nullptr;

    const auto found = map.find (control);
    return found != map.end() ? &found->second : nullptr;
}

} // namespace klv2850
