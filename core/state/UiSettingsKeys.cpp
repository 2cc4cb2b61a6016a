/*
 * Moves UiSettings to and from a juce::ValueTree's properties by walking forEachUiSetting. The
 * single-key functions act on the one field whose key compares equal, and the whole-set functions
 * handle every field in order. Reading never touches a field whose key the tree lacks, so that
 * field keeps its current value.
 */
#include "core/state/UiSettingsKeys.h"

#include <cstring>
#include <type_traits>

namespace klv2850
{
namespace
{
template <typename Value>
void write (juce::ValueTree& tree, const UiSettingField<Value>& field, const UiSettings& settings)
{
    tree.setProperty (field.key, juce::var ((settings.*field.member).load()), nullptr);
}

template <typename Value>
void read (const juce::ValueTree& tree, const UiSettingField<Value>& field, UiSettings& settings)
{
    if (! tree.hasProperty (field.key))
        return;

    const auto& stored = tree.getProperty (field.key);

    // Bools take the var's bool conversion as is. Ints pass through keepShowable when the field
    // has one, so a stored uiDbScale of 7 becomes 12 and a uiFftSize of 5 becomes 2.
    if constexpr (std::is_same_v<Value, bool>)
        (settings.*field.member).exchange ((bool) stored);
    else
        (settings.*field.member)
            .exchange (field.keepShowable != nullptr ? field.keepShowable ((int) stored) : (int) stored);
}
} // namespace

void writeUiSetting (juce::ValueTree& tree, const char* key, const UiSettings& settings)
{
    forEachUiSetting (
        [&] (const auto& field)
        {
            if (std::strcmp (field.key, key) == 0)
                write (tree, field, settings);
        });
}

bool readUiSetting (const juce::ValueTree& tree, const char* key, UiSettings& settings)
{
    // An absent key answers false before any field is visited; a present key that no setting names
    // leaves known false.
    if (! tree.hasProperty (key))
        return false;

    bool known = false;
    forEachUiSetting (
        [&] (const auto& field)
        {
            if (std::strcmp (field.key, key) == 0)
            {
                read (tree, field, settings);
                known = true;
            }
        });
    return known;
}

void writeUiSettings (juce::ValueTree& tree, const UiSettings& settings)
{
    forEachUiSetting ([&] (const auto& field) { write (tree, field, settings); });
}

void readUiSettings (const juce::ValueTree& tree, UiSettings& settings)
{
    forEachUiSetting ([&] (const auto& field) { read (tree, field, settings); });
}
} // namespace klv2850
