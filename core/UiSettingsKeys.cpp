/*
 * Lets UI settings be stored in and restored from a ValueTree by key. visitField finds the atomic
 * field with that key by string comparison and hands it to a callback. Restored integers are kept
 * within what the editor can show. An unknown key writes nothing and reads as false.
 */
#include "core/UiSettingsKeys.h"

#include <cstring>

namespace klv2850
{
namespace
{
// The lookup tables are rebuilt on every call and refer to the fields of s. Integer keys are
// searched first, then boolean keys.
template <typename Visit>
bool visitField (UiSettings& s, const char* key, Visit&& visit)
{
    struct IntField
    {
        const char* key;
        std::atomic<int>& field;
    };
    struct BoolField
    {
        const char* key;
        std::atomic<bool>& field;
    };

    const IntField ints[] = { { "uiScalePercent", s.uiScalePercent },
                              { "uiFftSize", s.uiFftSize },
                              { "uiOctCorr", s.uiOctCorr },
                              { "uiDbScale", s.uiDbScale },
                              { "uiFftViewCycle", s.uiFftViewCycle } };
    const BoolField bools[] = { { "uiEqCurveExpanded", s.uiEqCurveExpanded },
                                { "uiEqKnobVisible", s.uiEqKnobVisible },
                                { "uiHelpMode", s.uiHelpMode },
                                { "uiPeakMode", s.uiPeakMode },
                                { "uiFftEnabled", s.uiFftEnabled },
                                { "uiLanguageJa", s.uiLanguageJa },
                                { "editWhileBypassed", s.editWhileBypassed } };

    for (const auto& f : ints)
        if (std::strcmp (f.key, key) == 0)
            return visit (f.field), true;
    for (const auto& f : bools)
        if (std::strcmp (f.key, key) == 0)
            return visit (f.field), true;
    return false;
}

/** Keeps a restored value within what the editor can show. */
int sanitise (const char* key, int value)
{
    // Worked examples: a uiDbScale of 9 becomes 12, and a uiFftSize of 5 becomes 2. Keys without a
    // rule, such as uiFftViewCycle, pass through unchanged.
    if (std::strcmp (key, "uiScalePercent") == 0)
        return juce::jlimit (minimumUiScalePercent, maximumUiScalePercent, value);
    if (std::strcmp (key, "uiFftSize") == 0 || std::strcmp (key, "uiOctCorr") == 0)
        return juce::jlimit (0, 2, value);
    if (std::strcmp (key, "uiDbScale") == 0)
        return value == 3 || value == 6 || value == 18 ? value : 12;
    return value;
}
} // namespace

void writeUiSetting (juce::ValueTree& tree, const char* key, const UiSettings& settings)
{
    // The const_cast only lets the two functions share visitField; this callback only loads the
    // field.
    visitField (const_cast<UiSettings&> (settings), key,
                [&] (auto& field) { tree.setProperty (key, juce::var (field.load()), nullptr); });
}

bool readUiSetting (const juce::ValueTree& tree, const char* key, UiSettings& settings)
{
    // A missing key leaves the setting at its current value and returns false.
    if (! tree.hasProperty (key))
        return false;

    const auto& value = tree.getProperty (key);
    return visitField (settings, key,
                       [&] (auto& field)
                       {
                           using Field = std::decay_t<decltype (field.load())>;
                           // A bool is taken through var's bool conversion; an integer is passed
                           // through sanitise first.
                           if constexpr (std::is_same_v<Field, bool>)
                               field.exchange ((bool) value);
                           else
                               field.exchange (sanitise (key, (int) value));
                       });
}
} // namespace klv2850
