#pragma once

#include "core/presets/PresetSavePrompts.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace klv2850
{
/** The file extension of preset files. */
inline constexpr const char* presetFileExtension = ".mqpd";

/** The presets folder in the user's application-data folder (not created). */
juce::File getPresetsFolder();

/** "User Default.mqpd" in the presets folder. */
juce::File getUserDefaultPresetFile();

/** The largest preset file read: a preset is a few kilobytes. */
inline constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;

/** A preset file's XML when it is a regular file of at most maxPresetFileBytes holding a stored parameter
    tree (see parameterXmlFromText), else null. Never waits on what is at the path (see readRegularFile). */
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);

/** Trailing spaces and periods removed, one at a time from the end. */
juce::String sanitisePresetName (const juce::String& name);

/** Where a preset saved under a chosen file name goes: the chosen name without a ".mqpd" extension
    (any case), sanitised, plus ".mqpd", in the chosen folder. Invalid when the name becomes empty. */
juce::File presetFileForChosenFile (const juce::File& chosen);

/** One folder of the preset list: its subfolders first, then its own preset files. */
struct PresetFolderListing
{
    juce::String name;
    std::vector<PresetFolderListing> subfolders;
    std::vector<juce::File> files;
};

/** The preset files below a folder, subfolders and files each sorted by path. "User Default" is left
    out. Links that lead outside the folder or back into a folder already listed are not followed. */
PresetFolderListing scanPresetFolder (const juce::File& folder);

/** The alert texts for a failed save, English or Japanese. */
juce::String emptyPresetNameMessage (bool japanese);
juce::String presetWriteFailureMessage (const juce::File& file, bool japanese);

/** The question asked before a save replaces an existing preset file, English or Japanese. */
PresetReplaceQuestion presetReplaceQuestion (const juce::File& existing, bool japanese);
} // namespace klv2850
