// The top bar's preset box and menu: User Default, Factory Default, then the files of the presets folder with
// subfolders as submenus; choosing an entry applies it; a rebuilt list keeps the shown preset.

#include "tests/ui/panels/TopBarTestSupport.h"

using topbartest::TopBarTest;
using topbartest::writePreset;
using namespace klv2850;

namespace
{
/** The menu as text: entries by kind, submenus in braces. */
juce::String describe (const std::vector<MenuItem>& items)
{
    juce::StringArray parts;
    for (const auto& item : items)
    {
        if (item.kind == MenuItem::separator)
            parts.add ("-");
        else if (item.kind == MenuItem::subMenu)
            parts.add (item.text + " {" + describe (item.subItems) + "}");
        else
            parts.add (item.text + "=" + juce::String (item.id));
    }
    return parts.joinIntoString (", ");
}

const MenuItem* findItem (const std::vector<MenuItem>& items, const juce::String& text)
{
    for (const auto& item : items)
    {
        if (item.kind == MenuItem::action && item.text == text)
            return &item;
        if (auto* found = findItem (item.subItems, text))
            return found;
    }
    return nullptr;
}
} // namespace

TEST_F (TopBarTest, ListsTheDefaultsThenTheFilesWithFoldersAsSubmenus)
{
    // Only the User Default in the folder: no separator and no entry for its file.
    bar->rebuildPresetList();
    EXPECT_EQ (describe (bar->presetMenuItems), "User Default=1000, Factory Default=1");
    EXPECT_EQ (boxTexts().joinIntoString (", "), "User Default=1000, Factory Default=1");

    writePreset (processor, "a.mqpd");
    writePreset (processor, "Sub/b.mqpd");
    writePreset (processor, "Sub/User Default.mqpd");  // left out wherever it lies
    writePreset (processor, "Case/user default.mqpd"); // another name: listed
    writePreset (processor, "Empty/notes.txt");        // a folder without presets gives no submenu
    bar->rebuildPresetList();

    EXPECT_EQ (describe (bar->presetMenuItems),
               "User Default=1000, Factory Default=1, -, Case {user default=1001}, Sub {b=1002}, a=1003");
    EXPECT_EQ (boxTexts().joinIntoString (", "),
               "User Default=1000, Factory Default=1, Case/user default=1001, Sub/b=1002, a=1003");
    ASSERT_EQ (bar->presetFiles.size(), 3u);
    EXPECT_EQ (bar->presetFiles[1].getFileName(), "b.mqpd");
    EXPECT_EQ (bar->presetFiles[2].getFileName(), "a.mqpd");

    // Without a presets folder just the two defaults remain.
    const auto folder = getPresetsFolder();
    const auto aside = folder.getSiblingFile ("Presets aside");
    ASSERT_TRUE (folder.moveFileTo (aside));
    bar->rebuildPresetList();
    EXPECT_EQ (describe (bar->presetMenuItems), "User Default=1000, Factory Default=1");
    EXPECT_TRUE (bar->presetFiles.empty());
    ASSERT_TRUE (aside.moveFileTo (folder));
}

TEST_F (TopBarTest, ChoosingAnEntryAppliesItAndStoresItForTheSlot)
{
    writePreset (processor, "Drums/Kick.mqpd", "lfGain", 6.0f);
    hostSet ("oversample", 2.0f); // kept by presets
    bar->rebuildPresetList();

    const auto* kick = findItem (bar->presetMenuItems, "Kick");
    ASSERT_NE (kick, nullptr);
    kick->onSelect();
    EXPECT_EQ (raw ("lfGain"), 6.0f);
    EXPECT_EQ (raw ("oversample"), 2.0f);
    EXPECT_EQ (processor.currentPresetId, 1001);
    EXPECT_EQ (processor.abSlots[0].presetId, 1001);
    EXPECT_EQ (processor.abSlots[0].presetName, "Drums/Kick") << "the slot keeps the name the box shows";
    EXPECT_EQ (bar->presetBox.getText(), "Drums/Kick");

    findItem (bar->presetMenuItems, "Factory Default")->onSelect();
    EXPECT_EQ (raw ("lfGain"), 0.0f);
    EXPECT_EQ (raw ("oversample"), 2.0f);
    EXPECT_EQ (processor.currentPresetId, 1);

    // The User Default file as it was written at start (default parameters).
    hostSet ("lfGain", 3.0f);
    findItem (bar->presetMenuItems, "User Default")->onSelect();
    EXPECT_EQ (raw ("lfGain"), 0.0f);
    EXPECT_EQ (processor.currentPresetId, 1000);

    // An id whose file went away loads nothing but is still stored.
    hostSet ("lfGain", 3.0f);
    getPresetsFolder().getChildFile ("Drums").deleteRecursively();
    bar->selectPreset (1001);
    EXPECT_EQ (raw ("lfGain"), 3.0f);
    EXPECT_EQ (processor.currentPresetId, 1001);
    bar->selectPreset (1500);
    EXPECT_EQ (raw ("lfGain"), 3.0f);
    EXPECT_EQ (processor.currentPresetId, 1500);
}

TEST_F (TopBarTest, ARebuiltListKeepsTheShownPresetUnderItsNewId)
{
    writePreset (processor, "m.mqpd", "lfGain", 2.0f);
    bar->rebuildPresetList();
    findItem (bar->presetMenuItems, "m")->onSelect();
    ASSERT_EQ (processor.currentPresetId, 1001);

    // A save adds a file that sorts before it.
    writePreset (processor, "c.mqpd");
    bar->rebuildPresetList();
    EXPECT_EQ (bar->presetBox.getText(), "m");
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1002);
    EXPECT_EQ (processor.currentPresetId, 1002);
    EXPECT_EQ (processor.abSlots[0].presetId, 1002);
    EXPECT_EQ (raw ("lfGain"), 2.0f) << "a rebuild applies nothing";

    // When the shown preset's file is gone, nothing is selected.
    getPresetsFolder().getChildFile ("m.mqpd").deleteFile();
    bar->rebuildPresetList();
    EXPECT_EQ (bar->presetBox.getSelectedId(), 0);
    EXPECT_TRUE (bar->presetBox.getText().isEmpty());
}

TEST_F (TopBarTest, KeyboardChoiceInTheBoxSelectsThePreset)
{
    writePreset (processor, "a.mqpd", "hfGain", -4.0f);
    bar->rebuildPresetList();

    // The box's own change (arrow keys) runs the same choice as the menu.
    bar->presetBox.setSelectedId (1001, juce::sendNotificationSync);
    EXPECT_EQ (raw ("hfGain"), -4.0f);
    EXPECT_EQ (processor.currentPresetId, 1001);
    EXPECT_EQ (processor.abSlots[0].presetName, "a");
}
