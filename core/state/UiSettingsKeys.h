#pragma once

#include "core/state/UiSettings.h"

#include <juce_data_structures/juce_data_structures.h>

namespace klv2850
{
/** Sets the attribute named by a UiSettings key (e.g. "uiDbScale") from the field. */
void writeUiSetting (juce::ValueTree& tree, const char* key, const UiSettings& settings);

/** When the tree has the key, stores its value into the field (atomic exchange), converted by the
    framework's value conversion and kept within what the editor can show. Returns whether it had it. */
bool readUiSetting (const juce::ValueTree& tree, const char* key, UiSettings& settings);

/** writeUiSetting for every setting, in the order of forEachUiSetting. */
void writeUiSettings (juce::ValueTree& tree, const UiSettings& settings);

/** readUiSetting for every setting, in the order of forEachUiSetting. */
void readUiSettings (const juce::ValueTree& tree, UiSettings& settings);
} // namespace klv2850
