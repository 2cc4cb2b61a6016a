/*
 * Locates the presets folder, reads preset files under a size limit, and maps a chosen save name
 * to a sanitised ".mqpd" file. It also builds the nested preset listing and the save alert texts
 * in English or Japanese. scanPresetFolder resolves every entry to a canonical path and keeps only
 * those under the folder's own canonical root. It recurses with a depth limit and a set of visited
 * folders, so links cannot loop or lead outside.
 */
#include "core/presets/PresetFiles.h"

#include "core/state/RegularFileRead.h"
#include "core/state/StoredXml.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace klv2850
{
juce::File getPresetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Marquell")
        .getChildFile ("KLV-2850")
        .getChildFile ("Presets");
}

juce::File getUserDefaultPresetFile() { return getPresetsFolder().getChildFile ("User Default.mqpd"); }

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    // The User Default is read by every new instance: whatever sits at its path must never hold one up.
    juce::MemoryBlock contents;
    // Any failure of readRegularFile, including a file larger than maxPresetFileBytes, gives null.
    if (! readRegularFile (file, maxPresetFileBytes, contents))
        return nullptr;

    // The text is checked before it is parsed.
    return parameterXmlFromText (contents.toString());
}

juce::String sanitisePresetName (const juce::String& name)
{
    auto result = name;
    // For example, "Vocal . ." becomes "Vocal", and a name made only of spaces and periods becomes
    // empty.
    while (result.endsWithChar (' ') || result.endsWithChar ('.'))
        result = result.dropLastCharacters (1);
    return result;
}

juce::File presetFileForChosenFile (const juce::File& chosen)
{
    // getFileExtension includes the point, matching ".mqpd". "Mix.MQPD" gives "Mix.mqpd", while
    // "Mix.txt" gives "Mix.txt.mqpd".
    const auto name = chosen.getFileExtension().equalsIgnoreCase (presetFileExtension)
                          ? chosen.getFileNameWithoutExtension()
                          : chosen.getFileName();
    const auto sanitised = sanitisePresetName (name);
    if (sanitised.isEmpty())
        return {};
    return chosen.getParentDirectory().getChildFile (sanitised + presetFileExtension);
}

namespace
{
namespace fs = std::filesystem;

fs::path canonicalOf (const juce::File& file)
{
    std::error_code error;
    // weakly_canonical resolves links for the part of the path that exists. On error, an empty
    // path is returned, which the scan treats as an entry to skip.
    auto path = fs::weakly_canonical (fs::path (file.getFullPathName().toStdString()), error);
    return error ? fs::path() : path;
}

bool isInside (const fs::path& path, const fs::path& root)
{
    // Comparison is by whole path components, so "/a/Presets" does not contain "/a/PresetsOld" as
    // a plain string-prefix test would.
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r)
            return false;
    return true;
}

constexpr int maximumFolderDepth = 16;

void scanInto (PresetFolderListing& listing, const juce::File& folder, const fs::path& root,
               std::set<fs::path>& visited, int depth)
{
    auto subfolders = folder.findChildFiles (juce::File::findDirectories, false);
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension);
    subfolders.sort();
    files.sort();

    for (const auto& sub : subfolders)
    {
        const auto real = canonicalOf (sub);
        // insert returns false for a folder already reached by another link, so each real folder
        // is listed at most once.
        if (depth >= maximumFolderDepth || real.empty() || ! isInside (real, root) || ! visited.insert (real).second)
            continue;

        PresetFolderListing child;
        child.name = sub.getFileName();
        scanInto (child, sub, root, visited, depth + 1);
        // Folders with no presets anywhere below them are dropped from the listing.
        if (! child.files.empty() || ! child.subfolders.empty())
            listing.subfolders.push_back (std::move (child));
    }

    for (const auto& file : files)
    {
        const auto real = canonicalOf (file);
        // Files are not added to visited, so the same preset reached through two listed folders
        // appears in both.
        if (real.empty() || ! isInside (real, root) || file.getFileNameWithoutExtension() == "User Default")
            continue;
        listing.files.push_back (file);
    }
}
} // namespace

PresetFolderListing scanPresetFolder (const juce::File& folder)
{
    PresetFolderListing listing;
    listing.name = folder.getFileName();
    if (! folder.isDirectory())
        return listing;

    const auto root = canonicalOf (folder);
    // The root is seeded as visited so a link back to the top folder is not rescanned.
    std::set<fs::path> visited { root };
    scanInto (listing, folder, root, visited, 0);
    return listing;
}

juce::String emptyPresetNameMessage (bool japanese)
{
    return japanese ? juce::String::fromUTF8 (
               "その名前ではプリセットを保存できません。\n\n末尾の空白とピリオドは取り除かれるため、名前が空になります。")
                    : juce::String (
                        "That name cannot be used for a preset.\n\nTrailing spaces and periods are removed, "
                        "which leaves the name empty.");
}

juce::String presetWriteFailureMessage (const juce::File& file, bool japanese)
{
    if (japanese)
        return juce::String::fromUTF8 ("プリセットを保存できませんでした。\n\n") + file.getFullPathName()
               + juce::String::fromUTF8 (
                   "\n\nフォルダに書き込めるか、ウイルス対策ソフトやクラウド同期がファイルをロックしていないか確認してください。");

    return "Could not save the preset.\n\n" + file.getFullPathName()
           + "\n\nMake sure the folder is writable and that no other application (antivirus, cloud sync) is locking "
             "the file.";
}

PresetReplaceQuestion presetReplaceQuestion (const juce::File& existing, bool japanese)
{
    // The question shows the final sanitised name, which may differ from what the user typed.
    const auto name = existing.getFileNameWithoutExtension();

    if (japanese)
        return { juce::String::fromUTF8 ("「") + name
                     + juce::String::fromUTF8 ("」という名前のプリセットはすでにあります。\n\n置き換えますか？"),
                 juce::String::fromUTF8 ("置き換える"), juce::String::fromUTF8 ("キャンセル") };

    return { "A preset named \"" + name + "\" already exists.\n\nDo you want to replace it?", "Replace", "Cancel" };
}
} // namespace klv2850
